// Builds the static site that runs the programs in a browser, from the repository's own files:
//
//   node build-site.mjs --out DIR --root REPOSITORY PROGRAM...
//
// For each program it writes a page of its own, NAME.html, with the sources of its folder
// (highlighted here, with highlight.js) and its guide, README.md (rendered here, with marked);
// its .wasm is in DIR/programas already. index.html lets the visitor choose a program. The
// page's own files come from src/, the terminal's from @xterm/xterm and @xterm/addon-fit.
// Nothing is fetched from elsewhere.
import { cpSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import GithubSlugger from "github-slugger";
import hljs from "highlight.js/lib/core";
import cpp from "highlight.js/lib/languages/cpp";
import { Marked } from "marked";

hljs.registerLanguage("cpp", cpp);

// One sentence per program on what it teaches, for the visitor who chooses.
const TEACHES = {
  ciclorep: "una clase derivada de otra: la ficha de un ciclomotor, grande o chico.",
  filsum: "un arreglo fijo pasado a funciones: la suma de cada fila de una matriz.",
  radimet: "un objeto estático de una clase: el área de un círculo y la longitud de su circunferencia.",
};

const here = dirname(fileURLToPath(import.meta.url));
const { values, positionals } = parseArgs({
  options: { out: { type: "string" }, root: { type: "string" } },
  allowPositionals: true,
});
const programs = positionals;
// Where the site is published: the guides link to it, for those who read them elsewhere.
const { homepage } = JSON.parse(readFileSync(join(here, "package.json"), "utf8"));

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
          other && programs.includes(other[1]) ? `${other[1]}.html${other[2] ?? ""}` : `fuentes/${name}/${token.href}`;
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

// The terminal, its controls and the state of the program; the page's script brings it to life.
// Below them, the step-by-step view, shown while the practice tab's "Paso a paso" runs.
function console_(name) {
  return `      <div class="consola" data-estado="cargando">
        <div class="terminal" role="region" aria-label="La terminal de ${name}"></div>
        <div class="mandos">
          <button type="button" data-accion="reiniciar" disabled>Ejecutar de nuevo</button>
          <button type="button" data-accion="fin-entrada" disabled>Fin de la entrada (Ctrl-D)</button>
        </div>
        <p class="estado" aria-live="polite">Cargando el programa…</p>
${stepView(name)}
      </div>`;
}

function stepView(name) {
  return `        <section class="paso" data-paso hidden tabindex="0" aria-labelledby="${name}-paso">
          <h2 id="${name}-paso">Paso a paso</h2>
          <div class="mandos">
            <button type="button" data-accion="anterior">Anterior</button>
            <button type="button" data-accion="siguiente">Siguiente</button>
            <button type="button" data-accion="seguir">Seguir</button>
          </div>
          <p class="paso-estado" aria-live="polite"></p>
          <p class="paso-ayuda">Con el foco aquí, la flecha derecha da el paso siguiente y la izquierda vuelve al
          anterior. Con el foco en una tabla, las flechas la desplazan. «Seguir» ejecuta sin parar hasta el final o
          hasta la próxima lectura.</p>
          <h3>La pila de llamadas</h3>
          <p class="paso-pila-ayuda">Primero <code>main</code>; debajo, cada función que está en marcha, con sus variables.</p>
          <ol class="pila" data-pila></ol>
          <section class="globales" data-globales>
            <h3>Variables globales y estáticas</h3>
          </section>
          <p class="paso-basura" hidden>Las celdas en gris todavía no recibieron un valor de tu programa: guardan lo
          que quedó en esa memoria de antes. Un arreglo local no se limpia al crearse; por eso el programa
          lee cada celda antes de usarla.</p>
        </section>`;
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
    tabs.push({ label: "Guía", body: `<div class="guia">${guide(name, guideFile)}</div>` });
  }
  for (const file of sources(folder, name)) {
    const code = readFileSync(join(folder, file), "utf8");
    // The code box takes the focus itself: Tab goes from the tab straight to it.
    tabs.push({ label: `<code>${escapeHtml(file)}</code>`, body: codeBox(highlighted(code)), focusable: true });
  }
  if (guideFile) tabs.push({ label: "Practicar", body: practice(name), action: "editar" });
  const tab = (i) => `${name}-pestana-${i}`;
  const panel = (i) => `${name}-panel-${i}`;
  return `      <div class="textos">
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
    return JSON.parse(readFileSync(join(values.root, "ejercicios", `${name}.json`), "utf8")).exercises;
  } catch {
    return [];
  }
}

// The practice tab: the program's own files in editors (the page's workshop brings them to
// life), the controls, the compiler's messages, and the guide's exercises with a check each.
function practice(name) {
  const folder = join(values.root, name);
  const inline = new Marked();
  const files = sources(folder, name)
    .map(
      (file) => `          <section class="archivo" data-archivo="${escapeHtml(file)}">
            <h3 id="${name}-archivo-${escapeHtml(file.replace(".", "-"))}"><code>${escapeHtml(file)}</code></h3>
            <div class="editor"></div>
          </section>`,
    )
    .join("\n");
  const checks = exercises(name)
    .map(
      ({ name: exercise, title, statement }) => `          <section class="ejercicio">
            <h4><code>${exercise}</code>: ${inline.parseInline(title)}</h4>
            ${guide(name, statement.join("\n"))}
            <button type="button" data-accion="comprobar" data-ejercicio="${exercise}">Comprobar</button>
            <div class="resultado" data-resultado="${exercise}" aria-live="polite"></div>
          </section>`,
    )
    .join("\n");
  return `<div class="practica" data-practica="${name}">
          <p>Aquí puedes cambiar el programa sin instalar nada: edita sus archivos, compila y
          ejecuta el programa en la terminal, o comprueba un ejercicio. Lo que escribes se guarda
          en este navegador. La primera compilación tarda más: antes hay que traer el
          compilador.</p>
          <p>«Paso a paso» ejecuta el programa tal como está en los editores y se detiene antes de
          cada línea: verás la línea marcada en el código y, bajo la terminal, las funciones en
          marcha con sus variables, tal como están en la memoria.</p>
          <div class="mandos">
            <button type="button" data-accion="compilar">Compilar y ejecutar</button>
            <button type="button" data-accion="paso-a-paso">Paso a paso</button>
            <button type="button" data-accion="restablecer">Restablecer</button>
            <button type="button" data-accion="descargar">Descargar</button>
          </div>
          <p class="progreso" aria-live="polite"></p>
${files}
          <h3>Mensajes del compilador</h3>
          <ul class="diagnosticos" data-diagnosticos aria-live="polite"><li>Todavía no has compilado.</li></ul>
          <h3>Ejercicios</h3>
          <p>Cada ejercicio parte del programa original. Antes de empezar otro, «Restablecer» deja
          los archivos como eran.</p>
${checks}
        </div>`;
}

const TITLE = "Ejemplos de consola en C++";
// In the page's header, "C++" is not broken between its signs on a narrow screen.
const TITLE_HTML = TITLE.replace("C++", '<span class="sin-corte">C++</span>');
const template = readFileSync(join(here, "src", "index.html"), "utf8");
const page = (fields) => template.replace(/\{\{(\w+)\}\}/g, (_, field) => fields[field]);

// One page per program, with only that program's guide and sources. Its .wasm is asked for at
// once, beside the page's scripts, so that it is compiled by the time the terminal is ready; the
// terminal's script, the largest and the slowest to take in, is asked for first.
function programPage(name) {
  const modules = [
    "vendor/addon-fit.mjs",
    "page.js",
    "terminal.js",
    "line-discipline.js",
    "run-prebuilt.js",
    "wasi.js",
    "tabs.js",
  ];
  return page({
    titulo: `${name}: ${TITLE}`,
    cabeza: [
      `    <script type="importmap">${JSON.stringify({ imports: importMap })}</script>`,
      `    <link rel="modulepreload" href="vendor/xterm.mjs" />`,
      `    <link rel="preload" href="programas/${name}.wasm" as="fetch" type="application/wasm" crossorigin />`,
      ...modules.map((file) => `    <link rel="modulepreload" href="${file}" />`),
      `    <link rel="stylesheet" href="vendor/xterm.css" />`,
    ].join("\n"),
    cuerpo: `    <header><a href="index.html">${TITLE_HTML}</a></header>
    <main class="programa" data-programa="${name}">
      <h1><code>${name}</code></h1>
      <p>Enseña ${TEACHES[name] ?? ""}</p>
      <div class="lado-a-lado">
${console_(name)}
        <!-- The terminal starts as soon as the script is there, while the rest is still read. -->
        <script type="module" async src="page.js"></script>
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
    titulo: TITLE,
    cabeza: `    <script>
      const programa = new URLSearchParams(location.search).get("programa");
      if (${JSON.stringify(programs)}.includes(programa)) location.replace(\`\${programa}.html\`);
    </script>`,
    cuerpo: `    <header><h1><a href="index.html">${TITLE_HTML}</a></h1></header>
    <main>
      <section id="eleccion">
        <p>
          Tres programas pequeños, cada uno un ejemplo resuelto de una técnica de C++. Elige uno:
          verás su guía y su código al lado de una terminal donde se ejecuta el programa de verdad,
          sin instalar nada.
        </p>
        <ul class="programas">
${choices}
        </ul>
      </section>
    </main>`,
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
for (const made of ["fuentes", "vendor"]) rmSync(join(out, made), { recursive: true, force: true });
mkdirSync(out, { recursive: true });
for (const file of readdirSync(out)) {
  if (/\.(js|css)$/.test(file)) rmSync(join(out, file)); // a module of the page that is no more
}
mkdirSync(join(out, "vendor"), { recursive: true });
// The page's modules and style; the template and the step hook's C source stay behind.
for (const file of readdirSync(join(here, "src"))) {
  if (/\.(js|css)$/.test(file)) cpSync(join(here, "src", file), join(out, file));
}
// The editor, CodeMirror 6, as the ES modules that npm has, named in the pages' import map.
for (const module of EDITOR) {
  const folder = join(here, "node_modules", module);
  const manifest = JSON.parse(readFileSync(join(folder, "package.json"), "utf8"));
  const file = `vendor/editor/${module.replace("/", "__")}.js`;
  mkdirSync(join(out, "vendor", "editor"), { recursive: true });
  cpSync(join(folder, manifest.module ?? manifest.main), join(out, file));
  for (const licence of readdirSync(folder).filter((name) => /^licen[cs]e/i.test(name))) {
    cpSync(join(folder, licence), join(out, "vendor", "editor", `${licence}.${module.replace("/", "__")}`));
  }
  importMap[module] = `./${file}`;
}
const xterm = join(here, "node_modules", "@xterm", "xterm");
cpSync(join(xterm, "lib", "xterm.mjs"), join(out, "vendor", "xterm.mjs"));
cpSync(join(xterm, "css", "xterm.css"), join(out, "vendor", "xterm.css"));
cpSync(join(xterm, "LICENSE"), join(out, "vendor", "LICENSE.xterm"));
const fit = join(here, "node_modules", "@xterm", "addon-fit");
cpSync(join(fit, "lib", "addon-fit.mjs"), join(out, "vendor", "addon-fit.mjs"));
cpSync(join(fit, "LICENSE"), join(out, "vendor", "LICENSE.addon-fit"));

for (const name of programs) {
  // The files that the guide links to: the sources and the exercises' solutions.
  cpSync(join(values.root, name), join(out, "fuentes", name), {
    recursive: true,
    filter: (path) => !/(README\.md|CMakeLists\.txt)$/.test(path),
  });
  writeFileSync(join(out, `${name}.html`), programPage(name));
}
writeFileSync(join(out, "index.html"), chooserPage());
console.log(`site written to ${out}`);
