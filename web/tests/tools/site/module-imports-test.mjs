// What a module imports, as the site's build and the folders' test read it
// (tools/site/module-imports.mjs): on sources written here, each with the imports it holds and
// the comments, strings and regular expressions that only look like some; and on every module of
// the page's code, its tools and its tests, against the static imports that V8 itself finds.
//
//     node --experimental-vm-modules --test web/tests/tools/site/module-imports-test.mjs
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";
import { SourceTextModule } from "node:vm";
import { moduleImports } from "../../../tools/site/module-imports.mjs";

const web = fileURLToPath(new URL("../../../", import.meta.url));

// Each source with what it imports, as "kind specifier@line".
const CASES = [
  {
    name: "an import over several lines, an export from, and an import for its effect",
    source:
      'import {\n  a,\n  b,\n} from "./a.js";\nexport * from "../b.js";\nexport { c as d } from "./c.js";\nimport "./d.js";\n',
    imports: ["static ./a.js@4", "static ../b.js@5", "static ./c.js@6", "static ./d.js@7"],
  },
  {
    name: "a default and a namespace import, and a package of the import map",
    source: "import x, * as all from \"codemirror\";\nimport y from './y.js';\n",
    imports: ["static codemirror@1", "static ./y.js@2"],
  },
  {
    name: "imports in comments are none",
    source:
      '// import { a } from "./a.js";\n/* import("./b.js")\nimport c from "./c.js"; */\nconst x = 1; // import("./d.js")\n',
    imports: [],
  },
  {
    name: "a dynamic import of a literal path, with quotes of every kind and options",
    source: "import(\"./a.js\");\nconst b = await import('../b.js');\nimport(`./c.js`, { with: {} });\n",
    imports: ["dynamic ./a.js@1", "dynamic ../b.js@2", "dynamic ./c.js@3"],
  },
  {
    name: "a dynamic import of a computed path is not seen",
    // biome-ignore lint/suspicious/noTemplateCurlyInString: the source holds a template literal
    source: 'import(`${folder}/a.js`);\nimport(siteUrl("b.js").href);\nimport(name + ".js");\n',
    imports: [],
  },
  {
    name: "a Worker's script, by its address from the module; another address is none",
    source:
      'new Worker(new URL("./worker.js", import.meta.url), { type: "module" });\nnew URL("./page.js", location.href);\n',
    imports: ["address ./worker.js@1"],
  },
  {
    name: "a regular expression with slashes does not start a comment",
    source: 'const site = /^https?:\\/\\//;\nconst b = [/\\/*x/];\nimport("./a.js");\n',
    imports: ["dynamic ./a.js@3"],
  },
  {
    name: "a division is no regular expression: the comment after it is one",
    source: 'const half = total / 2; // import("./a.js")\nconst third = (total) / 3; /* import("./b.js") */\n',
    imports: [],
  },
  {
    name: "a string that holds comment marks",
    source: 'const glob = "src/**/*.js";\nconst url = "https://example.org/";\nimport("./a.js");\n',
    imports: ["dynamic ./a.js@3"],
  },
  {
    name: "a template literal whose substitutions hold braces, a string and another template",
    // biome-ignore lint/suspicious/noTemplateCurlyInString: the source holds a template literal
    source: 'const t = `${ { a: "}" }.a } /* ${`//`} `;\nimport("./a.js");\n',
    imports: ["dynamic ./a.js@2"],
  },
  {
    name: "a word that ends in import, and a method named import, are no imports",
    source: 'reimport("./a.js");\nloader.import("./b.js");\nconst exported = 1;\n',
    imports: [],
  },
];

for (const { name, source, imports } of CASES) {
  test(`module imports: ${name}`, () => {
    const found = moduleImports(source).map(({ kind, specifier, line }) => `${kind} ${specifier}@${line}`);
    assert.deepEqual(found, imports);
  });
}

// Every module of the page's code, its tools and its tests.
function modules(folder) {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return entry.name === "node_modules" ? [] : modules(path);
    return /\.m?js$/.test(entry.name) ? [path] : [];
  });
}

test("module imports: every static import of the page's modules is the one V8 finds", () => {
  const files = ["src", "tools", "tests"].flatMap((folder) => modules(join(web, folder)));
  assert.ok(files.length > 50, `only ${files.length} modules found under ${web}`);
  for (const file of files) {
    const text = readFileSync(file, "utf8");
    const v8 = new SourceTextModule(text, { identifier: file }).dependencySpecifiers;
    const found = moduleImports(text).filter(({ kind }) => kind === "static");
    assert.deepEqual(new Set(found.map(({ specifier }) => specifier)), new Set(v8), file);
  }
});
