// Builds the static site that runs the programs in a browser, from the repository's own files:
//
//   node web/tools/build-site.mjs --out DIR --root REPOSITORY PROGRAM...
//
// For each program it writes a page of its own, NAME.html, with the sources of its folder
// (highlighted here, with highlight.js) and its guide, README.md (rendered here, with marked);
// its .wasm is in DIR/programas already. index.html lets the visitor choose a program. The
// page's own modules come from src/, in their folders, each feature's markup from the feature's
// markup.mjs; the terminal's from @xterm/xterm and @xterm/addon-fit. Nothing is fetched from
// elsewhere.
import { cpSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import GithubSlugger from "github-slugger";
import hljs from "highlight.js/lib/core";
import cpp from "highlight.js/lib/languages/cpp";
import { Marked } from "marked";
import { practiceMarkup } from "../src/practice/markup.mjs";
import { SITE } from "../src/site-paths.js";
import { stepsMarkup } from "../src/steps/markup.mjs";
import { terminalMarkup } from "../src/terminal/markup.mjs";

hljs.registerLanguage("cpp", cpp);

// One sentence per program on what it teaches, for the visitor who chooses.
const TEACHES = {
  ciclorep: "una clase derivada de otra: la ficha de un ciclomotor, grande o chico.",
  filsum: "un arreglo fijo pasado a funciones: la suma de cada fila de una matriz.",
  radimet: "un objeto estático de una clase: el área de un círculo y la longitud de su circunferencia.",
};

const web = join(dirname(fileURLToPath(import.meta.url)), "..");
const src = join(web, "src");
const { values, positionals: programs } = parseArgs({
  options: { out: { type: "string" }, root: { type: "string" } },
  allowPositionals: true,
});
// Where the site is published: the guides link to it, for those who read them elsewhere.
const { homepage } = JSON.parse(readFileSync(join(web, "package.json"), "utf8"));

const escapeHtml = (text) =>
  text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
// A code box scrolls sideways inside itself: it takes the focus, so that a keyboard scrolls it too.
const codeBox = (html) => `<pre tabindex="0"><code class="hljs">${html}</code></pre>\n`;
const highlighted = (code) => hljs.highlight(code, { language: "cpp" }).value;

// The guide's links lead to the files beside it, which the site keeps under fuentes/NAME/, and
// to another program's guide, which is that program's page. Its headings go one level down (the
// page's only h1 is the program's name) and carry the ids that the code host gives them, which
// the guide's own links name.
function guide(name, markdown) {
  const slugger = new GithubSlugger();
  const marked = new Marked({
    walkTokens(token) {
      // A link to the site itself, where the guide is read elsewhere, stays on this copy.
      if (token.type === "link" && token.href.startsWith(homepage)) {
        token.href = token.href.slice(homepage.length) || "index.html";
      } else if ((token.type === "link" || token.type === "image") && !/^[a-z]+:|^#/.test(token.href)) {
        const other = /^\.\.\/([a-z]+)\/README\.md(#.*)?$/.exec(token.href);
        token.href =
          other && programs.includes(other[1])
            ? `${other[1]}.html${other[2] ?? ""}`
            : `${SITE.sources}/${name}/${token.href}`;
      }
    },
    renderer: {
      code({ text, lang }) {
        return codeBox(lang === "cpp" ? highlighted(text) : escapeHtml(text));
      },
      heading({ tokens, depth }) {
        const level = Math.min(depth + 1, 6);
        const id = slugger.slug(this.parser.parseInline(tokens, this.parser.textRenderer));
        return `<h${level} id="${escapeHtml(id)}">${this.parser.parseInline(tokens)}</h${level}>\n`;
      },
    },
  });
  return marked.parse(markdown);
}

function sources(folder, name) {
  const files = readdirSync(folder).filter((file) => /\.(cpp|h)$/.test(file));
  // The file with main first, then the rest in name order.
  return files.sort((a, b) => (b === `${name}.cpp`) - (a === `${name}.cpp`) || a.localeCompare(b));
}

// The guide and the sources, in tabs as the WAI-ARIA tabs pattern has them.
function texts(name) {
  const folder = join(values.root, name);
  const tabs = [];
  let guideFile = null;
  try {
    guideFile = readFileSync(join(folder, "README.md"), "utf8");
  } catch {
    // A program without a guide shows only its code.
  }
  if (guideFile) {
    tabs.push({ label: "Guía", body: `<div class="guide">${guide(name, guideFile)}</div>` });
  }
  for (const file of sources(folder, name)) {
    const code = readFileSync(join(folder, file), "utf8");
    // The code box takes the focus itself: Tab goes from the tab straight to it.
    tabs.push({ label: `<code>${escapeHtml(file)}</code>`, body: codeBox(highlighted(code)), focusable: true });
  }
  if (guideFile) {
    const inline = new Marked();
    const body = practiceMarkup(name, {
      files: sources(folder, name),
      exercises: exercises(name),
      render: (markdown) => guide(name, markdown),
      renderInline: (markdown) => inline.parseInline(markdown),
      escapeHtml,
    });
    tabs.push({ label: "Practicar", body, action: "editar" });
  }
  const tab = (i) => `${name}-pestana-${i}`;
  const panel = (i) => `${name}-panel-${i}`;
  return `      <div class="texts">
        <div role="tablist" aria-label="La guía y el código de ${name}">
${tabs.map((t, i) => `          <button type="button" role="tab" id="${tab(i)}" aria-controls="${panel(i)}" aria-selected="${i === 0}" tabindex="${i ? -1 : 0}"${t.action ? ` data-accion="${t.action}"` : ""}>${t.label}</button>`).join("\n")}
        </div>
${tabs.map((t, i) => `        <div role="tabpanel" id="${panel(i)}" aria-labelledby="${tab(i)}"${t.focusable ? "" : ' tabindex="0"'}${i ? " hidden" : ""}>${t.body}</div>`).join("\n")}
      </div>`;
}

// A program's exercises, as the command line's checks have them: ejercicios/NAME.json, with
// each exercise's name, title and statement.
function exercises(name) {
  try {
    return JSON.parse(readFileSync(join(values.root, SITE.exercises, `${name}.json`), "utf8")).exercises;
  } catch {
    return [];
  }
}

const TITLE = "Ejemplos de consola en C++";
// In the page's header, "C++" is not broken between its signs on a narrow screen.
const TITLE_HTML = TITLE.replace("C++", '<span class="no-break">C++</span>');
const template = readFileSync(join(src, "page", "index.html"), "utf8");
const page = (fields) => template.replace(/\{\{(\w+)\}\}/g, (_, field) => fields[field]);

// One page per program, with only that program's guide and sources. Its .wasm is asked for at
// once, beside the page's scripts, so that it is compiled by the time the terminal is ready; the
// terminal's script, the largest and the slowest to take in, is asked for first.
function programPage(name) {
  const modules = [
    `${SITE.vendor}/addon-fit.mjs`,
    "page/page.js",
    "site-paths.js",
    "terminal/terminal.js",
    "terminal/line-discipline.js",
    "runtime/run-prebuilt.js",
    "runtime/wasi.js",
    "runtime/ending.js",
    "page/tabs.js",
  ];
  return page({
    title: `${name}: ${TITLE}`,
    head: [
      `    <script type="importmap">${JSON.stringify({ imports: importMap })}</script>`,
      `    <link rel="modulepreload" href="${SITE.vendor}/xterm.mjs" />`,
      `    <link rel="preload" href="${SITE.programs}/${name}.wasm" as="fetch" type="application/wasm" crossorigin />`,
      ...modules.map((file) => `    <link rel="modulepreload" href="${file}" />`),
      `    <link rel="stylesheet" href="${SITE.vendor}/xterm.css" />`,
    ].join("\n"),
    body: `    <header><a href="index.html">${TITLE_HTML}</a></header>
    <main class="program" data-programa="${name}">
      <h1><code>${name}</code></h1>
      <p>Enseña ${TEACHES[name] ?? ""}</p>
      <div class="side-by-side">
${terminalMarkup(name, stepsMarkup(name))}
        <!-- The terminal starts as soon as the script is there, while the rest is still read. -->
        <script type="module" async src="page/page.js"></script>
${texts(name)}
      </div>
    </main>`,
  });
}

// The chooser. The address index.html?programa=NAME, from before each program had a page of
// its own, leads to that page.
function chooserPage() {
  const choices = programs
    .map((name) => `          <li><a href="${name}.html"><code>${name}</code></a>: enseña ${TEACHES[name] ?? ""}</li>`)
    .join("\n");
  return page({
    title: TITLE,
    head: `    <script>
      const programa = new URLSearchParams(location.search).get("programa");
      if (${JSON.stringify(programs)}.includes(programa)) location.replace(\`\${programa}.html\`);
    </script>`,
    body: `    <header><h1><a href="index.html">${TITLE_HTML}</a></h1></header>
    <main>
      <section id="eleccion">
        <p>
          Tres programas pequeños, cada uno un ejemplo resuelto de una técnica de C++. Elige uno:
          verás su guía y su código al lado de una terminal donde se ejecuta el programa de verdad,
          sin instalar nada.
        </p>
        <ul class="programs">
${choices}
        </ul>
      </section>
    </main>
    <script type="module" async src="offline/offline.js"></script>`,
  });
}

// The editor's packages, each one ES module, and the import map that names them for the browser.
const EDITOR = [
  "codemirror",
  "@codemirror/state",
  "@codemirror/view",
  "@codemirror/language",
  "@codemirror/commands",
  "@codemirror/search",
  "@codemirror/autocomplete",
  "@codemirror/lint",
  "@codemirror/lang-cpp",
  "@codemirror/streamparser",
  "@lezer/common",
  "@lezer/highlight",
  "@lezer/lr",
  "@lezer/cpp",
  "style-mod",
  "w3c-keyname",
  "crelt",
  "@marijn/find-cluster-break",
];
const importMap = {};

const out = values.out;
// What an earlier build wrote of the page's own files goes: a module that is no more must not stay.
mkdirSync(out, { recursive: true });
for (const made of [SITE.sources, SITE.vendor, ...readdirSync(src)]) {
  rmSync(join(out, made), { recursive: true, force: true });
}
for (const file of readdirSync(out)) {
  if (/\.(js|css)$/.test(file)) rmSync(join(out, file));
}
mkdirSync(join(out, SITE.vendor, "editor"), { recursive: true });
// The page's modules, style and icons, in their folders; the templates, the markup and the step
// hook's C source stay behind. The service worker's source is written at the site's root with
// the build's files, once they are all there (pack-site.mjs).
cpSync(src, out, {
  recursive: true,
  filter: (path) =>
    statSync(path).isDirectory() || (/\.(js|css|svg|png)$/.test(path) && !path.endsWith("service-worker.js")),
});
// The web app's manifest: added to a phone's home screen, the site opens as an app of its own.
const icons = readdirSync(join(src, "page"))
  .map((file) => /^icono-(\d+)\.png$/.exec(file))
  .filter(Boolean)
  .map(([file, size]) => ({ src: `page/${file}`, sizes: `${size}x${size}`, type: "image/png" }));
const manifest = {
  name: TITLE,
  short_name: "C++ en consola",
  description: "Tres programas de consola en C++, con su guía, para ejecutarlos, cambiarlos y comprobarlos.",
  lang: "es",
  start_url: "index.html",
  scope: "./",
  display: "standalone",
  background_color: "#ffffff",
  theme_color: "#24292f",
  icons: [{ src: "page/icono.svg", sizes: "any", type: "image/svg+xml" }, ...icons],
};
writeFileSync(join(out, "manifest.webmanifest"), `${JSON.stringify(manifest, null, 2)}\n`);
// The editor, CodeMirror 6, as the ES modules that npm has, named in the pages' import map.
for (const module of EDITOR) {
  const folder = join(web, "node_modules", module);
  const manifest = JSON.parse(readFileSync(join(folder, "package.json"), "utf8"));
  const file = `${SITE.vendor}/editor/${module.replace("/", "__")}.js`;
  cpSync(join(folder, manifest.module ?? manifest.main), join(out, file));
  for (const licence of readdirSync(folder).filter((name) => /^licen[cs]e/i.test(name))) {
    cpSync(join(folder, licence), join(out, SITE.vendor, "editor", `${licence}.${module.replace("/", "__")}`));
  }
  importMap[module] = `./${file}`;
}
const vendor = (from, to) => cpSync(join(web, "node_modules", from), join(out, SITE.vendor, to));
vendor("@xterm/xterm/lib/xterm.mjs", "xterm.mjs");
vendor("@xterm/xterm/css/xterm.css", "xterm.css");
vendor("@xterm/xterm/LICENSE", "LICENSE.xterm");
vendor("@xterm/addon-fit/lib/addon-fit.mjs", "addon-fit.mjs");
vendor("@xterm/addon-fit/LICENSE", "LICENSE.addon-fit");

for (const name of programs) {
  // The files that the guide links to: the sources and the exercises' solutions.
  cpSync(join(values.root, name), join(out, SITE.sources, name), {
    recursive: true,
    filter: (path) => !/(README\.md|CMakeLists\.txt)$/.test(path),
  });
  writeFileSync(join(out, `${name}.html`), programPage(name));
}
writeFileSync(join(out, "index.html"), chooserPage());
console.log(`site written to ${out}`);
