// The site's pages, from the page's template (src/page/index.html): one per program, with its
// terminal, its guide, its sources and its practice tab, each feature's markup from the
// feature's markup.mjs; the chooser, index.html; and the web app's manifest.
import { copyFileSync, existsSync, readdirSync, readFileSync } from "node:fs";
import { basename, join } from "node:path";
import { STATE_WORDS } from "../../src/learner/kept.js";
import { handInMarkup } from "../../src/learner/markup.mjs";
import { ownHelp, ownMarkup } from "../../src/own/markup.mjs";
import { practiceMarkup } from "../../src/practice/markup.mjs";
import { SITE } from "../../src/site-paths.js";
import { stepsMarkup } from "../../src/steps/markup.mjs";
import { teacherMarkup } from "../../src/teacher/markup.mjs";
import { terminalMarkup } from "../../src/terminal/markup.mjs";
import { codeBox, escapeHtml, guideHtml, highlighted, inlineHtml, textHtml } from "./guide-html.mjs";
import { staticClosure } from "./module-imports.mjs";
import { solutionHtml } from "./solution-html.mjs";
import { TERMINAL } from "./vendor.mjs";

// One sentence per program on what it teaches, for the visitor who chooses.
const TEACHES = {
  ciclorep: "una clase derivada de otra: la ficha de un ciclomotor, grande o chico.",
  filsum: "un arreglo fijo pasado a funciones: la suma de cada fila de una matriz.",
  radimet: "un objeto estático de una clase: el área de un círculo y la longitud de su circunferencia.",
};

const TITLE = "Ejemplos de consola en C++";
// In the page's header, "C++" is not broken between its signs on a narrow screen.
const TITLE_HTML = TITLE.replace("C++", '<span class="no-break">C++</span>');

// A program's page starts with its script, and its terminal with the terminal's library, which
// it imports by its address as soon as it starts.
const PAGE_SCRIPT = "page/page.js";
const PAGE_ENTRIES = [TERMINAL.module, TERMINAL.fit, PAGE_SCRIPT];
// The teacher's page: its script, and the one that keeps the site offline.
const TEACHER_SCRIPTS = ["teacher/teacher.js", "offline/offline.js"];
/** The teacher's page, at the site's root. */
export const TEACHER_PAGE = "docente.html";
// "Tu programa": the learner's own files, its script and its name as a program's (argv[0]).
const OWN_SCRIPT = "own/own.js";
/** "Tu programa"'s page, at the site's root. */
export const OWN_PAGE = "programa.html";
const OWN_NAME = "programa";

/**
 * The pages of the site built from the repository at `root`, with the page's modules in `src`
 * and in the site being built, `site`: `programs` are the programs' names, `importMap` the
 * editor's modules by package name.
 */
export function sitePages({ root, src, site, programs, importMap }) {
  const template = readFileSync(join(src, "page", "index.html"), "utf8");
  const page = (fields) => template.replace(/\{\{(\w+)\}\}/g, (_, field) => fields[field]);
  // An exercise's solution, PROGRAM/soluciones/EXERCISE.patch, shown as the places it changes;
  // none where the program has no such patch.
  const solution = (name) => (exercise) => {
    const patch = join(root, name, "soluciones", `${exercise}.patch`);
    if (!existsSync(patch)) return null;
    return solutionHtml(exercise, readFileSync(patch, "utf8"), `${SITE.sources}/${name}/soluciones/${exercise}.patch`);
  };
  const guide = (name, markdown) => guideHtml(name, markdown, { programs, solution: solution(name) });

  // A program's exercises, as the command line's checks have them: ejercicios/NAME.json, with
  // each exercise's name, title, statement and hint.
  function exercises(name) {
    try {
      return JSON.parse(readFileSync(join(root, SITE.exercises, `${name}.json`), "utf8")).exercises;
    } catch {
      return [];
    }
  }

  // The guide and the sources, in tabs as the WAI-ARIA tabs pattern has them.
  function texts(name) {
    const folder = join(root, name);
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
      const body = practiceMarkup(name, {
        files: sources(folder, name),
        exercises: exercises(name),
        render: (markdown) => guide(name, markdown),
        renderInline: inlineHtml,
        escapeHtml,
        solution: solution(name),
        handIn: handInMarkup(name, "h3"),
      });
      tabs.push({ label: "Practicar", body, action: "editar" });
    }
    return tabList(name, tabs, `La guía y el código de ${name}`);
  }

  // Tabs as the WAI-ARIA tabs pattern has them, with the line that says what the arrows do.
  function tabList(name, tabs, label) {
    const tab = (i) => `${name}-pestana-${i}`;
    const panel = (i) => `${name}-panel-${i}`;
    const button = (t, i) =>
      `          <button type="button" role="tab" id="${tab(i)}" aria-controls="${panel(i)}"` +
      ` aria-selected="${i === 0}" tabindex="${i ? -1 : 0}"${t.action ? ` data-accion="${t.action}"` : ""}>` +
      `${t.label}</button>`;
    const tabPanel = (t, i) =>
      `        <div role="tabpanel" id="${panel(i)}" aria-labelledby="${tab(i)}"` +
      `${t.focusable ? "" : ' tabindex="0"'}${i ? " hidden" : ""}>${t.body}</div>`;
    return `      <div class="texts">
        <p class="tabs-help" id="${name}-pestanas-ayuda">Con el teclado, las flechas ← y → pasan de una pestaña
        a otra.</p>
        <div role="tablist" aria-label="${label}" aria-describedby="${name}-pestanas-ayuda">
${tabs.map(button).join("\n")}
        </div>
${tabs.map(tabPanel).join("\n")}
      </div>`;
  }

  // A program's page asks at once for every module that it loads as it starts: its script and
  // the terminal's library, with what they import (not what they import later, when asked).
  const [terminalModule, ...modules] = staticClosure(site, PAGE_ENTRIES);

  // One page per program, with only that program's guide and sources. Its .wasm is asked for at
  // once, beside the page's scripts, so that it is compiled by the time the terminal is ready; the
  // terminal's script, the largest and the slowest to take in, is asked for first.
  function programPage(name) {
    return page({
      title: `${name}: ${TITLE}`,
      head: [
        `    <script type="importmap">${JSON.stringify({ imports: importMap })}</script>`,
        `    <link rel="modulepreload" href="${terminalModule}" />`,
        `    <link rel="preload" href="${SITE.programs}/${name}.wasm" as="fetch" type="application/wasm" crossorigin />`,
        ...modules.map((file) => `    <link rel="modulepreload" href="${file}" />`),
        `    <link rel="stylesheet" href="${TERMINAL.style}" />`,
      ].join("\n"),
      body: `    <header><a href="index.html">${TITLE_HTML}</a></header>
    <main class="program" data-programa="${name}">
      <h1><code>${name}</code></h1>
      <p>Enseña ${TEACHES[name] ?? ""}</p>
      <div class="side-by-side">
${terminalMarkup(name, stepsMarkup(name))}
        <!-- The terminal starts as soon as the script is there, while the rest is still read. -->
        <script type="module" async src="${PAGE_SCRIPT}"></script>
${texts(name)}
      </div>
    </main>`,
    });
  }

  // "Tu programa": the practice tab's editors and controls on the learner's own files, beside
  // the terminal, and a tab that says how the page is used.
  function ownPage() {
    const [xterm, ...own] = staticClosure(site, [TERMINAL.module, TERMINAL.fit, OWN_SCRIPT]);
    const tabs = [
      { label: "Tus archivos", body: ownMarkup(OWN_NAME), action: "editar" },
      { label: "Cómo se usa", body: ownHelp },
    ];
    return page({
      title: `Tu programa: ${TITLE}`,
      head: [
        `    <script type="importmap">${JSON.stringify({ imports: importMap })}</script>`,
        `    <link rel="modulepreload" href="${xterm}" />`,
        ...own.map((file) => `    <link rel="modulepreload" href="${file}" />`),
        `    <link rel="stylesheet" href="${TERMINAL.style}" />`,
      ].join("\n"),
      body: `    <header><a href="index.html">${TITLE_HTML}</a></header>
    <main class="program" data-programa="${OWN_NAME}">
      <h1>Tu programa</h1>
      <p>Un programa tuyo en C++, con sus archivos, que se compila y se ejecuta aquí mismo.</p>
      <div class="side-by-side">
${terminalMarkup(OWN_NAME, stepsMarkup(OWN_NAME))}
        <script type="module" async src="${OWN_SCRIPT}"></script>
${tabList(OWN_NAME, tabs, "Tu programa")}
      </div>
    </main>`,
    });
  }

  // The README's section for teachers, which names the repository's files: a picture is brought
  // into the site, beside the pages, and a link to a file that the site does not serve stays as
  // its text.
  function teachersSection() {
    return textHtml(readmeSection(readFileSync(join(root, "README.md"), "utf8"), TEACHERS))
      .replace(/<img src="([^":]+)"/g, (_, path) => {
        copyFileSync(join(root, path), join(site, basename(path)));
        return `<img src="${basename(path)}"`;
      })
      .replace(/<a href="([^":#"]+)(#[^"]*)?">(.*?)<\/a>/g, (whole, path, _, text) =>
        existsSync(join(site, path)) ? whole : text,
      );
  }

  // The chooser: each program with what it teaches and its exercises, each with its state as the
  // learner's checks left it (learner/chooser.js), the practice tab, the hand-in's form, and
  // what the project's README says to teachers. The address index.html?programa=NAME, from
  // before each program had a page of its own, leads to that page.
  function chooserPage() {
    const choices = programs
      .map((name) => {
        const states = exercises(name)
          .map(
            ({ name: exercise, title }) =>
              `              <li data-progreso="${exercise}" data-estado="pendiente"><code>${exercise}</code>, «${inlineHtml(title)}»: ` +
              `<span data-estado-texto>${STATE_WORDS.pendiente}</span></li>`,
          )
          .join("\n");
        const list = states
          ? ` Sus ejercicios:\n            <ul class="exercise-states">\n${states}\n            </ul>\n          `
          : "";
        return `          <li><a href="${name}.html"><code>${name}</code></a>: enseña ${TEACHES[name] ?? ""}${list}</li>`;
      })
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
        <p>
          Cada guía termina con sus ejercicios. En la pestaña «Practicar» de cada programa puedes
          cambiarlo, compilarlo, comprobar un ejercicio y seguirlo paso a paso, también sin
          instalar nada. Junto a cada ejercicio, lo que dijo tu última comprobación en este
          navegador.
        </p>
        <p>
          <a href="${OWN_PAGE}">Tu programa</a>: escribe un programa tuyo, con los archivos que quieras.
          Puedes compilarlo, ejecutarlo y seguirlo paso a paso del mismo modo. «Compartir» hace un enlace
          con tus archivos.
        </p>
        ${handInMarkup("inicio")}
      </section>
      <section id="docentes" aria-labelledby="docentes-titulo">
        <h2 id="docentes-titulo">${escapeHtml(TEACHERS)}</h2>
        <p>
          <a href="${TEACHER_PAGE}">Revisar las entregas de la clase</a>: comprueba de nuevo, en tu
          navegador, los ejercicios que te entregan tus estudiantes, y exporta sus notas para Moodle.
        </p>
${teachersSection()}
      </section>
    </main>
    <script type="module" async src="learner/chooser.js"></script>
    <script type="module" async src="offline/offline.js"></script>`,
    });
  }

  // The teacher's page, which asks at once for every module that it loads as it starts.
  function teacherPage() {
    const lessonFiles = Object.fromEntries(programs.map((name) => [name, sources(join(root, name), name)]));
    return page({
      title: `Revisar las entregas de la clase: ${TITLE}`,
      head: staticClosure(site, TEACHER_SCRIPTS)
        .map((file) => `    <link rel="modulepreload" href="${file}" />`)
        .join("\n"),
      body: `    <header><a href="index.html">${TITLE_HTML}</a></header>
${teacherMarkup({ programs, lessonFiles })}
${TEACHER_SCRIPTS.map((script) => `    <script type="module" async src="${script}"></script>`).join("\n")}`,
    });
  }

  /** { file: text } of every page, by its name at the site's root. */
  return {
    "index.html": chooserPage(),
    [TEACHER_PAGE]: teacherPage(),
    [OWN_PAGE]: ownPage(),
    ...Object.fromEntries(programs.map((name) => [`${name}.html`, programPage(name)])),
  };
}

// The section of the project's README for teachers, which the chooser shows.
const TEACHERS = "Para docentes: la página en clase";

/** The text of `markdown`'s section "## heading", up to the next one, out of its block quote. */
export function readmeSection(markdown, heading) {
  const lines = markdown.split("\n");
  const start = lines.indexOf(`## ${heading}`);
  if (start < 0) throw new Error(`the README has no section "${heading}"`);
  const end = lines.findIndex((line, i) => i > start && line.startsWith("## "));
  return lines
    .slice(start + 1, end < 0 ? undefined : end)
    .map((line) => line.replace(/^> ?/, ""))
    .join("\n");
}

function sources(folder, name) {
  const files = readdirSync(folder).filter((file) => /\.(cpp|h)$/.test(file));
  // The file with main first, then the rest in name order.
  return files.sort((a, b) => (b === `${name}.cpp`) - (a === `${name}.cpp`) || a.localeCompare(b));
}

/**
 * The web app's manifest, with the icons `icons` (their file names below page/): added to a
 * phone's home screen, the site opens as an app of its own.
 */
export function webManifest(icons) {
  const sized = icons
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
    icons: [{ src: "page/icono.svg", sizes: "any", type: "image/svg+xml" }, ...sized],
  };
  return `${JSON.stringify(manifest, null, 2)}\n`;
}
