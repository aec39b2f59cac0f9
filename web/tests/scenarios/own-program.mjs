// "Tu programa" as a learner meets it, the compiler loaded by the scenarios before: the page
// opened from the chooser with its first program and nothing running; a file added by its name
// (a bad name and a taken one refused, each said), renamed and another removed, each kept; a
// program of two files typed, compiled and run with its input typed in the terminal; the files
// there again after a reload; a change compiled by the keys alone, and stepped through to its
// end; nothing sideways at 360 px; «Compartir» making a link, then that link opened where the page
// keeps nothing of the learner's own files: the same files, nothing run; the same link opened
// on the learner's other work asks first, and refused changes nothing; a cut link says so and
// changes nothing. Then a lesson's practice tab shares its exercise's files, and its link opens
// that exercise with them.
import { START, START_FILE } from "../../src/own/start.js";
import {
  editorTexts,
  openPractice,
  pressUntilFocused,
  untilRunWaits,
  watchTerminal,
  writeFile,
} from "../support/practice-tab.mjs";
import { stepUntil, waitFirstStep } from "../support/step-view.mjs";
import { screenText, statusText } from "../support/terminal-screen.mjs";

const NOT_YET = "Todavía no hay nada en marcha";
const OPENED = "Se abrieron los archivos del enlace. No se ejecutaron";
const HEADER = `#pragma once

// La suma de 1 a n, sin bucles: n + (n - 1) + ... + 1.
int suma(int n) {
    return n <= 0 ? 0 : n + suma(n - 1);
}
`;
const MAIN = `#include <iostream>
#include "suma.h"

int main() {
    int n = 0;
    std::cout << "Hasta que numero sumo? ";
    std::cin >> n;
    std::cout << "La suma de 1 a " << n << " es " << suma(n) << ".\\n";
    return 0;
}
`;

const ownKeys = (page) =>
  page.evaluate(() =>
    Object.fromEntries(
      Object.keys(localStorage)
        .filter((key) => key.startsWith("own:"))
        .map((key) => [key, localStorage.getItem(key)]),
    ),
  );
const forgetOwn = (page) =>
  page.evaluate(() => {
    for (const key of Object.keys(localStorage)) if (key.startsWith("own:")) localStorage.removeItem(key);
  });
const until = (page, what, arg, timeout = 30000) => page.waitForFunction(what, arg, { timeout });
const editorsShow = (page, files) =>
  until(page, (files) => files.every((file) => document.querySelector(`[data-archivo="${file}"] .cm-content`)), files);
const said = (page, selector) => page.evaluate((selector) => document.querySelector(selector).textContent, selector);
const sameFiles = (a, b) => JSON.stringify(a) === JSON.stringify(b);
// A click on a control brought to the middle of the window first, clear of the tab's bar that
// stays at the top, as a learner scrolls to it.
async function press(page, selector) {
  await page.evaluate((selector) => document.querySelector(selector).scrollIntoView({ block: "center" }), selector);
  await page.click(selector);
}

// The name field: opened by its button, `name` typed over what it holds, then Enter.
async function typeName(page, name) {
  await until(page, () => document.activeElement?.matches("[data-nombre-archivo]"));
  await page.keyboard.press("Control+a");
  await page.keyboard.type(name);
  await page.keyboard.press("Enter");
}

export async function run({ engine, page, fail, shot, seconds }) {
  await page.setViewportSize({ width: 1366, height: 768 });
  await page.goto("index.html");
  await forgetOwn(page);
  await page.click('a[href="programa.html"]');
  await editorsShow(page, [START_FILE]);
  if (!sameFiles(await editorTexts(page), { [START_FILE]: START }))
    fail("the page does not start with its first program");
  await until(page, () => document.querySelector(".console").dataset.estado === "terminado");
  if (!(await statusText(page)).startsWith(NOT_YET))
    fail(`the terminal ran something by itself: ${await statusText(page)}`);

  // A file added: a bad name and a taken one are said, and the field stays; then a good one.
  await press(page, '[data-accion="nuevo-archivo"]');
  for (const [name, words] of [
    ["mi archivo.txt", "Ese nombre no sirve"],
    [START_FILE, "Ya hay un archivo con ese nombre"],
  ]) {
    await typeName(page, name);
    const message = await said(page, "[data-nombre-mensaje]");
    if (!message.startsWith(words)) fail(`the name ${name} is not refused so: ${message}`);
  }
  await typeName(page, "calculo.h");
  await editorsShow(page, ["calculo.h"]);
  // Renamed, by its own button: the text goes with it, the old name is forgotten.
  await press(page, '[data-archivo="calculo.h"] [data-accion="renombrar"]');
  await typeName(page, "suma.h");
  await editorsShow(page, ["suma.h"]);
  // Another added and removed, once the page has asked.
  await press(page, '[data-accion="nuevo-archivo"]');
  await typeName(page, "borrar.cpp");
  await editorsShow(page, ["borrar.cpp"]);
  await page.evaluate(() => {
    window.confirm = (question) => {
      window.asked = question;
      return true;
    };
  });
  await press(page, '[data-archivo="borrar.cpp"] [data-accion="eliminar"]');
  const asked = await page.evaluate(() => window.asked);
  if (asked !== "¿Eliminar borrar.cpp? Se pierde su texto.") fail(`removing a file asked ${JSON.stringify(asked)}`);
  const names = await page.evaluate(() =>
    [...document.querySelectorAll("[data-archivo]")].map((s) => s.dataset.archivo),
  );
  const kept = await ownKeys(page);
  if (
    !sameFiles(names, [START_FILE, "suma.h"]) ||
    kept["own:files"] !== JSON.stringify([START_FILE, "suma.h"]) ||
    kept["own:file:suma.h"] !== "#pragma once\n" ||
    "own:file:calculo.h" in kept ||
    "own:file:borrar.cpp" in kept
  ) {
    fail(`added, renamed and removed, the files are ${JSON.stringify(names)}, kept ${JSON.stringify(kept)}`);
  }

  // The program typed, compiled and run, its input typed in the terminal.
  await writeFile(page, "suma.h", HEADER);
  await writeFile(page, START_FILE, MAIN);
  await watchTerminal(page);
  await press(page, '[data-accion="compilar"]');
  await untilRunWaits(page, 300000);
  await page.keyboard.type("4");
  await page.keyboard.press("Enter");
  await until(page, () => document.querySelector(".console").dataset.estado === "terminado");
  const screen = await screenText(page);
  if (!screen.includes("Hasta que numero sumo? 4\nLa suma de 1 a 4 es 10.")) fail(`the run shows: ${screen}`);
  await shot(page, "tu-programa");

  // Kept across a reload.
  await page.goto("programa.html");
  await editorsShow(page, [START_FILE, "suma.h"]);
  const files = { [START_FILE]: MAIN, "suma.h": HEADER };
  if (!sameFiles(await editorTexts(page), files)) fail(`after a reload: ${JSON.stringify(await editorTexts(page))}`);
  // By the keys alone, from the editor: a change compiled with Shift+Tab back to «Compilar y
  // ejecutar» and Enter, its compile timed as the practice tab's are; then «Paso a paso», Tab
  // on to it and Enter, stepped to its end with the answer typed when it asks.
  await writeFile(page, START_FILE, MAIN.replace("sumo? ", "sumo?  "));
  await watchTerminal(page);
  if (!(await pressUntilFocused(page, "Shift+Tab", '[data-accion="compilar"]', 40))) {
    fail("Shift+Tab from the editor never reaches «Compilar y ejecutar»");
  }
  const compiling = Date.now();
  await page.keyboard.press("Enter");
  await untilRunWaits(page, 300000);
  console.log(`${engine}: «Tu programa»: recompile of two files to the first prompt: ${seconds(compiling)} s`);
  if (!(await pressUntilFocused(page, "Tab", '[data-accion="paso-a-paso"]', 40))) {
    fail("Tab never reaches «Paso a paso»");
  }
  await page.keyboard.press("Enter");
  await waitFirstStep(page);
  const ended = await stepUntil(page, fail, (state) => state.ended, ["4"], 200).catch((error) => {
    fail(`«Paso a paso» on «Tu programa»: ${error.message}`);
    return null;
  });
  const stepped = await screenText(page);
  if (ended && !stepped.includes("La suma de 1 a 4 es 10.")) fail(`step by step, the run shows: ${stepped}`);
  await page.click('[data-accion="salir-pasos"]');
  await writeFile(page, START_FILE, MAIN);

  // Answers typed ahead, all at once, as a quick typist types them: each read takes the next.
  await writeFile(
    page,
    START_FILE,
    '#include <iostream>\n\nint main() {\n    int a = 0, b = 0, c = 0;\n    std::cin >> a;\n    std::cin >> b;\n    std::cin >> c;\n    std::cout << "suma " << a + b + c << "\\n";\n}\n',
  );
  await watchTerminal(page);
  await press(page, '[data-accion="compilar"]');
  await untilRunWaits(page, 300000);
  for (const answer of ["1", "2", "3"]) {
    await page.keyboard.type(answer);
    await page.keyboard.press("Enter");
  }
  await until(page, () => document.querySelector(".console").dataset.estado === "terminado").catch(() => {});
  const ahead = await screenText(page);
  if (!ahead.includes("suma 6")) fail(`answers typed ahead are lost: the run shows ${ahead}`);
  await writeFile(page, START_FILE, MAIN);

  // On a phone's screen, with its two files and the name's field open, nothing goes sideways.
  await page.setViewportSize({ width: 360, height: 740 });
  await press(page, '[data-accion="nuevo-archivo"]');
  const sideways = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  if (sideways > 0) fail(`at 360 px the page scrolls ${sideways} px sideways`);
  await shot(page, "tu-programa-360");
  await page.keyboard.press("Escape");
  await page.setViewportSize({ width: 1366, height: 768 });

  // «Compartir»: the link, shown.
  await press(page, '[data-accion="compartir"]');
  await until(page, () => document.querySelector("[data-enlace]").value);
  const link = await page.evaluate(() => document.querySelector("[data-enlace]").value);
  const sharedSaid = await said(page, "[data-enlace-mensaje]");
  if (!/^Enlace copiado\.|^Copia el enlace de arriba\./.test(sharedSaid)) fail(`«Compartir» says: ${sharedSaid}`);
  const path = link.slice(link.indexOf("/programa.html") + 1);
  if (!path.startsWith("programa.html#archivos=")) fail(`the link is not to the page's files: ${link}`);

  // Opened where the page keeps no files of the learner's: the same files, nothing run.
  await page.goto("index.html");
  await forgetOwn(page);
  await page.goto(path);
  await until(page, (words) => document.querySelector("[data-enlace-mensaje]").textContent.startsWith(words), OPENED);
  if (!sameFiles(await editorTexts(page), files)) fail(`the link opened ${JSON.stringify(await editorTexts(page))}`);
  const opened = await page.evaluate(() => ({
    hash: location.hash,
    progress: document.querySelector(".progress").textContent,
    state: document.querySelector(".console").dataset.estado,
  }));
  if (opened.hash || opened.progress || !(await statusText(page)).startsWith(NOT_YET)) {
    fail(`the link's files were run, or its fragment stayed: ${JSON.stringify(opened)}, ${await statusText(page)}`);
  }
  if ((await ownKeys(page))["own:file:suma.h"] !== HEADER) fail("the link's files are not kept as typed ones");

  // The learner's other work: the link asks first, and refused, changes nothing.
  const other = "int main() {\n    return 0;\n}\n";
  await writeFile(page, START_FILE, other);
  await page.evaluate(
    (fragment) => {
      window.asked = null;
      window.confirm = (question) => {
        window.asked = question;
        return false;
      };
      location.hash = fragment;
    },
    path.slice(path.indexOf("#")),
  );
  await until(
    page,
    () => window.asked && document.querySelector("[data-enlace-mensaje]").textContent.startsWith("No se abrieron"),
  );
  const mine = { [START_FILE]: other, "suma.h": HEADER };
  if (!sameFiles(await editorTexts(page), mine)) fail("a link refused changed the learner's files");

  // A cut link: said, nothing changed.
  await page.goto("index.html");
  await page.goto(path.slice(0, -30));
  await editorsShow(page, [START_FILE]);
  await until(page, () => document.querySelector("[data-enlace-mensaje]").textContent.includes("cortado o alterado"));
  if (!sameFiles(await editorTexts(page), mine)) fail("a cut link changed the learner's files");
  await forgetOwn(page);

  // A lesson's practice tab shares the files of the exercise chosen; the link opens it there.
  await page.goto("radimet.html");
  await openPractice(page, "radimet");
  const exercise = await page.evaluate(
    () => document.querySelector('[data-accion="elegir"][aria-pressed="true"]').dataset.ejercicio,
  );
  const lesson = await editorTexts(page);
  const changed = { ...lesson, "radimet.cpp": `// Compartido.\n${lesson["radimet.cpp"]}` };
  await writeFile(page, "radimet.cpp", changed["radimet.cpp"]);
  await press(page, '[data-accion="compartir"]');
  await until(page, () => document.querySelector("[data-enlace]").value);
  const lessonLink = await page.evaluate(() => document.querySelector("[data-enlace]").value);
  const lessonPath = lessonLink.slice(lessonLink.indexOf("/radimet.html") + 1);
  await writeFile(page, "radimet.cpp", lesson["radimet.cpp"]);
  await page.goto("index.html");
  await page.goto(lessonPath);
  await until(page, (words) => document.querySelector("[data-enlace-mensaje]")?.textContent.startsWith(words), OPENED);
  const there = await page.evaluate(() => ({
    tab: document.querySelector('[data-accion="editar"]').getAttribute("aria-selected"),
    exercise: document.querySelector('[data-accion="elegir"][aria-pressed="true"]').dataset.ejercicio,
  }));
  if (there.tab !== "true" || there.exercise !== exercise || !sameFiles(await editorTexts(page), changed)) {
    fail(
      `the lesson's link opened ${JSON.stringify(there)} with ${JSON.stringify(await editorTexts(page)).slice(0, 200)}`,
    );
  }
  await writeFile(page, "radimet.cpp", lesson["radimet.cpp"]);
}
