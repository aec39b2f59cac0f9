// Builds the static site that runs the programs in a browser, from the repository's own files:
//
//   node build-site.mjs --out DIR --root REPOSITORY PROGRAM...
//
// For each program it takes the sources of its folder (highlighted here, with highlight.js)
// and its guide, README.md (rendered here, with marked); its .wasm is in DIR/programas already.
// The page's own files come from src/, the terminal's from @xterm/xterm. Nothing is fetched
// from elsewhere.
import { cpSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import hljs from "highlight.js/lib/core";
import cpp from "highlight.js/lib/languages/cpp";
import { Marked } from "marked";

hljs.registerLanguage("cpp", cpp);

// One sentence per program on what it teaches, for the visitor who chooses.
const TEACHES = {
  ciclorep: "una clase derivada de otra: la ficha de un ciclomotor, grande o chico.",
  filsum: "un arreglo fijo pasado a funciones: la suma de cada fila de una matriz.",
  radimet: "un objeto estático de una clase: el área y la longitud de una circunferencia.",
};

const here = dirname(fileURLToPath(import.meta.url));
const { values, positionals } = parseArgs({
  options: { out: { type: "string" }, root: { type: "string" } },
  allowPositionals: true,
});
const programs = positionals;

const escape = (text) =>
  text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
const highlighted = (code) => hljs.highlight(code, { language: "cpp" }).value;

// The guide's links lead to the files beside it, which the site keeps under fuentes/NAME/.
function guide(name, markdown) {
  const marked = new Marked({
    walkTokens(token) {
      if ((token.type === "link" || token.type === "image") && !/^[a-z]+:|^#/.test(token.href)) {
        token.href = `fuentes/${name}/${token.href}`;
      }
    },
    renderer: {
      code({ text, lang }) {
        const body = lang === "cpp" ? highlighted(text) : escape(text);
        return `<pre><code class="hljs">${body}</code></pre>\n`;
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

function view(name) {
  const folder = join(values.root, name);
  const tabs = [];
  let guideFile = null;
  try {
    guideFile = readFileSync(join(folder, "README.md"), "utf8");
  } catch {
    // A program without a guide shows only its code.
  }
  if (guideFile) {
    tabs.push({ label: "Guía", body: `<div class="guia">${guide(name, guideFile)}</div>` });
  }
  for (const file of sources(folder, name)) {
    const code = readFileSync(join(folder, file), "utf8");
    tabs.push({
      label: `<code>${escape(file)}</code>`,
      body: `<pre><code class="hljs">${highlighted(code)}</code></pre>`,
    });
  }
  const id = (i) => `${name}-panel-${i}`;
  return `      <section class="programa" id="programa-${name}" hidden>
        <h2><code>${name}</code></h2>
        <p>Enseña ${TEACHES[name] ?? ""}</p>
        <div class="lado-a-lado">
          <div class="consola" data-estado="cargando">
            <div class="terminal"></div>
            <p class="estado" aria-live="polite">Cargando el programa…</p>
            <button class="de-nuevo" type="button" hidden>Ejecutar de nuevo</button>
          </div>
          <div class="textos">
            <div role="tablist">
${tabs.map((tab, i) => `              <button role="tab" aria-controls="${id(i)}" aria-selected="${i === 0}">${tab.label}</button>`).join("\n")}
            </div>
${tabs.map((tab, i) => `            <div role="tabpanel" id="${id(i)}"${i ? " hidden" : ""}>${tab.body}</div>`).join("\n")}
          </div>
        </div>
      </section>`;
}

const out = values.out;
for (const made of ["fuentes", "vendor"]) rmSync(join(out, made), { recursive: true, force: true });
mkdirSync(join(out, "vendor"), { recursive: true });
for (const file of ["page.js", "console.js", "wasi.js", "estilo.css"]) {
  cpSync(join(here, "src", file), join(out, file));
}
const xterm = join(here, "node_modules", "@xterm", "xterm");
cpSync(join(xterm, "lib", "xterm.mjs"), join(out, "vendor", "xterm.mjs"));
cpSync(join(xterm, "css", "xterm.css"), join(out, "vendor", "xterm.css"));
cpSync(join(xterm, "LICENSE"), join(out, "vendor", "LICENSE.xterm"));
const highlight = join(here, "node_modules", "highlight.js");
cpSync(join(highlight, "styles", "github.css"), join(out, "vendor", "highlight.css"));
cpSync(join(highlight, "LICENSE"), join(out, "vendor", "LICENSE.highlight.js"));

for (const name of programs) {
  // The files that the guide links to: the sources and the exercises' solutions.
  cpSync(join(values.root, name), join(out, "fuentes", name), {
    recursive: true,
    filter: (path) => !/(README\.md|CMakeLists\.txt)$/.test(path),
  });
}

const choices = programs
  .map((name) => `          <li><a href="?programa=${name}"><code>${name}</code></a>: enseña ${TEACHES[name] ?? ""}</li>`)
  .join("\n");
const page = readFileSync(join(here, "src", "index.html"), "utf8")
  .replace("{{eleccion}}", choices)
  .replace("{{programas}}", programs.map(view).join("\n"));
writeFileSync(join(out, "index.html"), page);
console.log(`site written to ${out}`);
