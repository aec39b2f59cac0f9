// The built site's program pages ask at once (<link rel="modulepreload">) for exactly the modules
// that they load as they start (tools/site/pages.mjs): the page's module scripts and the
// terminal's library, which a module of theirs names, with all that these import statically, as
// V8 reads the site's own files; nothing that is imported only later, when asked, and each once.
//
//     node --experimental-vm-modules web/tests/tools/site/pages-test.mjs --site SITE
import assert from "node:assert/strict";
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { basename, dirname, join, normalize } from "node:path";
import { test } from "node:test";
import { parseArgs } from "node:util";
import { SourceTextModule } from "node:vm";
import { SITE } from "../../../src/site-paths.js";

const { values } = parseArgs({ options: { site: { type: "string" } }, strict: false });
const site = values.site;

const attributes = (tag) => Object.fromEntries([...tag.matchAll(/([\w-]+)="([^"]*)"/g)].map((m) => [m[1], m[2]]));
const tags = (html, name) => [...html.matchAll(new RegExp(`<${name}\\b[^>]*>`, "g"))].map((m) => attributes(m[0]));

// The modules that `entries` load before they run, themselves included, by their path in the site.
function staticClosure(entries) {
  const seen = new Set();
  const visit = (path) => {
    if (seen.has(path)) return;
    seen.add(path);
    assert.ok(existsSync(join(site, path)), `${path} is not in the site`);
    const text = readFileSync(join(site, path), "utf8");
    for (const specifier of new SourceTextModule(text, { identifier: path }).dependencySpecifiers) {
      assert.match(specifier, /^\.\.?\//, `${path} imports ${specifier} statically: the page cannot ask for it`);
      visit(normalize(join(dirname(path), specifier)));
    }
  };
  entries.forEach(visit);
  return seen;
}

const pages = readdirSync(site).filter((file) => file.endsWith(".html") && file !== "index.html");
assert.ok(pages.length, `no program's page in ${site}`);

for (const page of pages) {
  test(`${page} asks at once for the modules that it loads as it starts, and for no other`, () => {
    const html = readFileSync(join(site, page), "utf8");
    const asked = tags(html, "link")
      .filter((link) => link.rel === "modulepreload")
      .map((link) => link.href);
    assert.equal(new Set(asked).size, asked.length, `a module asked for twice: ${asked}`);
    const scripts = tags(html, "script")
      .filter((script) => script.type === "module" && script.src)
      .map((script) => script.src);
    assert.ok(scripts.length, "the page has no module script");
    const own = staticClosure(scripts);
    // A library that the page's modules import by an address they make: each must be named in
    // them, or the page asks for a file that nothing loads.
    const sources = [...own].map((path) => readFileSync(join(site, path), "utf8")).join("\n");
    const libraries = asked.filter((href) => href.startsWith(`${SITE.vendor}/`));
    for (const library of libraries) {
      assert.ok(
        sources.includes(`/${basename(library)}`),
        `${library} is asked for, but no module of the page names it`,
      );
    }
    assert.deepEqual(new Set(asked), staticClosure([...scripts, ...libraries]));
  });
}
