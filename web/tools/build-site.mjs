// Builds the static site that runs the programs in a browser, from the repository's own files:
//
//   node web/tools/build-site.mjs --out DIR --root REPOSITORY PROGRAM...
//
// For each program it writes a page of its own, NAME.html, with the sources of its folder and
// its guide, README.md (site/pages.mjs, site/guide-html.mjs); its .wasm is in DIR/programas
// already. index.html lets the visitor choose a program. The page's own modules come from src/,
// in their folders; the terminal and the editor from node_modules (site/vendor.mjs). Nothing is
// fetched from elsewhere.
import { cpSync, mkdirSync, readdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { SITE } from "../src/site-paths.js";
import { sitePages, webManifest } from "./site/pages.mjs";
import { copyVendor } from "./site/vendor.mjs";

const web = join(dirname(fileURLToPath(import.meta.url)), "..");
const src = join(web, "src");
const { values, positionals: programs } = parseArgs({
  options: { out: { type: "string" }, root: { type: "string" } },
  allowPositionals: true,
});
// Where the site is published: the guides link to it, for those who read them elsewhere.

const out = values.out;
// What an earlier build wrote of the page's own files goes: a module that is no more must not stay.
mkdirSync(out, { recursive: true });
for (const made of [SITE.sources, SITE.vendor, ...readdirSync(src)]) {
  rmSync(join(out, made), { recursive: true, force: true });
}
for (const file of readdirSync(out)) {
  if (/\.(js|css)$/.test(file)) rmSync(join(out, file));
}
// The page's modules, style and icons, in their folders; the templates, the markup and the step
// hook's C source stay behind. The service worker's source is written at the site's root with
// the build's files, once they are all there (pack-site.mjs).
cpSync(src, out, {
  recursive: true,
  filter: (path) =>
    statSync(path).isDirectory() || (/\.(js|css|svg|png)$/.test(path) && !path.endsWith("service-worker.js")),
});
writeFileSync(join(out, "manifest.webmanifest"), webManifest(readdirSync(join(src, "page"))));
const importMap = copyVendor(join(web, "node_modules"), out);

for (const name of programs) {
  // The files that the guide links to: the sources and the exercises' solutions.
  cpSync(join(values.root, name), join(out, SITE.sources, name), {
    recursive: true,
    filter: (path) => !/(README\.md|CMakeLists\.txt)$/.test(path),
  });
}
const pages = sitePages({ root: values.root, src, site: out, programs, importMap });
for (const [file, html] of Object.entries(pages)) writeFileSync(join(out, file), html);
console.log(`site written to ${out}`);
