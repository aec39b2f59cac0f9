// Finishes the built site for the network and for use offline, once everything else is in it:
//
//   node web/tools/pack-site.mjs --site SITE --compiler COMPILER
//
// It copies the page's compiler (COMPILER, as cut-compiler.mjs wrote it) into the site's compiler
// folder, its two big files gzipped (NAME.gz), which the page unpacks itself: a plain static
// server compresses nothing. It writes there download.json, the bytes that the page fetches of
// the compiler the first time, as the site serves them. Then it names this build: version.json
// holds a hash of every file of the site and each file's own hash, and the service worker
// (src/offline/service-worker.js) is written at the site's root with them, so that any change
// of the site is a new service worker, which replaces what the browser kept of the build before.
import { createHash } from "node:crypto";
import { cpSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { join, relative, sep } from "node:path";
import { parseArgs } from "node:util";
import { gzipSync } from "node:zlib";
import { cacheName, OFFLINE_FILES, ON_DEMAND, PACKED, VERSION_FILE } from "../src/offline/files.js";
import { SITE } from "../src/site-paths.js";

const { values } = parseArgs({ options: { site: { type: "string" }, compiler: { type: "string" } } });
const site = values.site;
const compiler = join(site, SITE.compiler);

rmSync(compiler, { recursive: true, force: true });
mkdirSync(compiler, { recursive: true });
for (const file of readdirSync(values.compiler)) {
  if (PACKED.includes(file)) {
    writeFileSync(join(compiler, `${file}.gz`), gzipSync(readFileSync(join(values.compiler, file)), { level: 9 }));
  } else {
    cpSync(join(values.compiler, file), join(compiler, file));
  }
}
// What the page fetches of the compiler the first time, in bytes: its progress is told against
// this. And each packed file's size, served and unpacked: a server that says that a .gz file is
// gzip-encoded has the browser unpack it, and the page then counts the bytes unpacked.
const fetched = readdirSync(compiler).filter((file) => /^llvm.*\.(wasm|tar)(\.gz)?$/.test(file));
const bytes = fetched.reduce((sum, file) => sum + statSync(join(compiler, file)).size, 0);
const packed = Object.fromEntries(
  PACKED.map((file) => [
    file,
    { served: statSync(join(compiler, `${file}.gz`)).size, size: statSync(join(values.compiler, file)).size },
  ]),
);
writeFileSync(join(compiler, "download.json"), `${JSON.stringify({ bytes, packed })}\n`);

// Every file of the site, but what this tool writes last, by its path below the site's root.
const written = new Set([VERSION_FILE, OFFLINE_FILES.worker]);
function filesOf(folder) {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    return entry.isDirectory() ? filesOf(path) : [relative(site, path).split(sep).join("/")];
  });
}
const hashes = {};
for (const file of filesOf(site).sort()) {
  if (!written.has(file))
    hashes[file] = createHash("sha256")
      .update(readFileSync(join(site, file)))
      .digest("hex");
}
// The service worker's source, which is part of the build too.
const source = readFileSync(new URL("../src/offline/service-worker.js", import.meta.url), "utf8");
const version = createHash("sha256").update(JSON.stringify(hashes)).update(source).digest("hex").slice(0, 16);
writeFileSync(join(site, VERSION_FILE), `${JSON.stringify({ version, files: hashes })}\n`);

// The service worker: its source, after the build's name and its files.
const build = {
  version,
  files: hashes,
  packed: PACKED.map((file) => `${SITE.compiler}/${file}`),
  onDemand: ON_DEMAND,
};
const header =
  "// Written by web/tools/pack-site.mjs from src/offline/service-worker.js: this build's name and files.\n" +
  `self.siteBuild = { ...${JSON.stringify(build)}, cacheName: ${cacheName} };\n\n`;
writeFileSync(join(site, OFFLINE_FILES.worker), header + source);
console.log(
  `site packed in ${site}: version ${version}, ${Object.keys(hashes).length} files, ` +
    `the compiler's first download ${(bytes / 1e6).toFixed(1)} MB`,
);
