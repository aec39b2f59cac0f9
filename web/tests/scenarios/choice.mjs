// The page that offers the programs: the plain index.html offers every program, each with what
// it teaches and its exercises, on a page of its own, says what the practice tab does and shows
// the README's section for teachers, and shows no program before one is chosen; every link of
// every page leads to a file the site serves, and to the element that its # names (a guide's
// heading, for the guide's own links). On each program's page, each exercise of its exercise
// file (ejercicios/NAME.json) has its hint folded under its statement, the file's own words, and
// its solution folded, the lines that the patch takes out and puts in; the guide's solutions are
// shown so too, and no link leads to a patch but the one in a solution; filsum's statements leave
// out the wait for a key that the page never shows.
import { readFileSync } from "node:fs";
import { join } from "node:path";

// A Markdown text as the page shows it, its blanks as one: without the backquotes of its code.
const shown = (markdown) => markdown.replace(/`/g, "").replace(/\s+/g, " ").trim();

// What a patch takes out and puts in: its lines that start with "-" and "+", sign and file
// names aside.
function patchLines(patch) {
  const lines = patch.split("\n").filter((line) => !/^(---|\+\+\+) /.test(line));
  const changed = (sign) => lines.filter((line) => line.startsWith(sign)).map((line) => line.slice(1));
  return { out: changed("-"), in: changed("+") };
}

// What a program's page shows of its exercises: for each [data-pista] and [data-solucion] of the
// practice tab and of the guide, whether it is a closed <details>, its summary and its text, and
// the lines it marks; the statements' text, and the links to a patch outside a solution.
const exercisesShown = (page) =>
  page.evaluate(() => {
    const folds = (selector) =>
      [...document.querySelectorAll(selector)].map((fold) => ({
        name: fold.dataset.pista ?? fold.dataset.solucion,
        where: fold.closest("[data-practica]") ? "practice" : "guide",
        closed: fold.tagName === "DETAILS" && !fold.open,
        summary: fold.querySelector("summary")?.textContent.trim(),
        text: [...fold.childNodes]
          .filter((node) => node.nodeName !== "SUMMARY")
          .map((node) => node.textContent)
          .join(" ")
          .replace(/\s+/g, " ")
          .trim(),
        out: [...fold.querySelectorAll("del.line")].map((line) => line.textContent),
        in: [...fold.querySelectorAll("ins.line")].map((line) => line.textContent),
      }));
    return {
      hints: folds("[data-pista]"),
      solutions: folds("[data-solucion]"),
      statements: [...document.querySelectorAll("[data-practica] .exercise")].map((exercise) => exercise.textContent),
      rawPatches: [...document.querySelectorAll('a[href$=".patch"]')]
        .filter((link) => !link.closest("[data-solucion]"))
        .map((link) => link.getAttribute("href")),
    };
  });

// Each exercise of `name`'s file as its page shows it, each fault a line to `fail`.
async function checkExercises(page, root, name, fail) {
  const { exercises } = JSON.parse(readFileSync(join(root, "ejercicios", `${name}.json`), "utf8"));
  const seen = await exercisesShown(page);
  for (const { name: exercise, hint } of exercises) {
    const hints = seen.hints.filter((fold) => fold.name === exercise);
    // Under its own summary the hint starts a sentence, with a capital.
    const wanted = shown(hint.join("\n")).replace(/^(¿?)(\p{Ll})/u, (_, mark, letter) => mark + letter.toUpperCase());
    if (hints.length !== 1 || hints[0].where !== "practice") {
      fail(`${name}.html: ${exercise} has ${hints.length} hints, not one in the practice tab`);
    } else if (!hints[0].closed || hints[0].summary !== "Pista" || hints[0].text !== wanted) {
      fail(`${name}.html: ${exercise}'s hint is not the exercise file's, folded: ${JSON.stringify(hints[0])}`);
    }
    const lines = patchLines(readFileSync(join(root, name, "soluciones", `${exercise}.patch`), "utf8"));
    const solutions = seen.solutions.filter((fold) => fold.name === exercise);
    if (solutions.map((fold) => fold.where).join() !== "guide,practice") {
      fail(`${name}.html: ${exercise}'s solution is shown ${JSON.stringify(solutions.map((f) => f.where))}`);
    }
    for (const fold of solutions) {
      if (!fold.closed || fold.summary !== "Solución") fail(`${name}.html: ${exercise}'s solution is not folded`);
      if (JSON.stringify([fold.out, fold.in]) !== JSON.stringify([lines.out, lines.in])) {
        fail(
          `${name}.html, ${fold.where}: ${exercise}'s solution does not mark the lines that its patch changes: ` +
            `${JSON.stringify([fold.out, fold.in])}, where the patch has ${JSON.stringify([lines.out, lines.in])}`,
        );
      }
    }
  }
  if (seen.rawPatches.length) fail(`${name}.html links to a patch outside a solution: ${seen.rawPatches}`);
  if (seen.statements.some((text) => text.includes("Presione una tecla"))) {
    fail(`${name}.html: a statement in the practice tab shows the wait for a key that the page never shows`);
  }
}

export async function run({ page, programs, root, fail }) {
  await page.goto("index.html");
  const offered = await page.evaluate(() => ({
    links: [...document.querySelectorAll("#eleccion a[href]")].map((link) => link.getAttribute("href")),
    choices: [...document.querySelectorAll("#eleccion li")].map((item) => item.textContent.replace(/\s+/g, " ")),
    text: document.querySelector("#eleccion").textContent,
    teachers: document.querySelector("#docentes h2")?.textContent,
    teacherPage: document.querySelector('#docentes a[href="docente.html"]') !== null,
    ids: [...document.querySelectorAll("[id]")].map((element) => element.id),
    shown: document.querySelectorAll(".program:not([hidden])").length,
  }));
  const twice = offered.ids.filter((id, i) => offered.ids.indexOf(id) !== i);
  if (twice.length) fail(`index.html gives ids to more than one element: ${twice.join(", ")}`);
  if (!offered.teacherPage) fail("the teachers' section of index.html does not lead to docente.html");
  for (const name of programs) {
    if (offered.links.filter((href) => href === `${name}.html`).length !== 1)
      fail(`index.html offers no link to ${name}`);
    const sentence = offered.choices.find((choice) => choice.startsWith(name));
    if (!sentence?.includes("enseña")) fail(`index.html says nothing of what ${name} teaches`);
    const { exercises } = JSON.parse(readFileSync(join(root, "ejercicios", `${name}.json`), "utf8"));
    for (const { title } of exercises) {
      if (!sentence?.includes(`«${shown(title)}»`)) fail(`index.html does not name ${name}'s exercise «${title}»`);
    }
  }
  if (!offered.text.includes("«Practicar»")) fail("index.html says nothing of the practice tab");
  if (offered.teachers !== "Para docentes: la página en clase") {
    fail(`index.html has no section for teachers: ${offered.teachers}`);
  }
  if (offered.shown) fail("a program is shown before one is chosen");

  for (const from of ["index.html", ...programs.map((name) => `${name}.html`)]) {
    await page.goto(from);
    const broken = await page.evaluate(async () => {
      const files = new Map();
      const found = [];
      for (const link of document.querySelectorAll("a[href]")) {
        const url = new URL(link.href);
        if (url.origin !== location.origin) continue;
        const file = `${url.origin}${url.pathname}`;
        if (!files.has(file)) {
          const response = await fetch(file);
          files.set(file, response.ok ? await response.text() : null);
        }
        const text = files.get(file);
        const id = decodeURIComponent(url.hash.slice(1));
        if (text === null) found.push(`${link.getAttribute("href")}: the site has no such file`);
        else if (id && !new DOMParser().parseFromString(text, "text/html").getElementById(id)) {
          found.push(`${link.getAttribute("href")}: the page has no element with that id`);
        }
      }
      return found;
    });
    for (const link of broken) fail(`${from} links to ${link}`);
    if (from !== "index.html") await checkExercises(page, root, from.replace(".html", ""), fail);
  }
}
