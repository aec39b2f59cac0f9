// "Paso a paso" on the lessons as they stand, with the site's builds of them, on a first visit,
// before any compile (the practice scenario, after it, then finds the compiler still to fetch).
// In filsum: the first step is main's; axe-core's rules
// hold at it (main's matrix not yet filled, its cells set apart); in the view, → goes one step
// on and ← one back, and in the matrix's box, which scrolls, → scrolls it and leaves the step as
// it is; "Seguir" runs on to the first read, and once the answer is typed the terminal no longer
// says that the program waits; inside SumarMatrix, main's matrix shows the typed values row by
// row, the cells never filled set apart, and CargarMatrix's and SumarMatrix's matriz point at
// main's; "Anterior" walks back to the step before, exactly; "Siguiente" into a read says at once
// that the program waits for an answer; the current line's code stands beside the controls; by
// the keys alone, "Salir del paso a paso" runs the program plainly, and so does "Ejecutar de
// nuevo" after a new step-by-step run, whose first step the terminal says is a stop; on a phone's
// screen the current line's code and "Siguiente" are in sight together at each step. In
// ciclorep the object shows vehiculo's peso and ruedas
// once iniciar has run; in radimet the static object is at zero before the read.
//
// In Chromium, whose driver alone opens a window of its own in the same browser (a new context,
// with its own cache) and emulates a phone with touch: "Paso a paso" on filsum on a true first
// visit has the page ask for nothing under compilador/ (as Playwright sees the page's requests),
// in a wide window and on a phone, where the practice
// tab is far below the terminal and the run started there brings the terminal into sight.
import { SITE } from "../../src/site-paths.js";
import { expectNoViolations } from "../support/axe.mjs";
import { COMPILE_TIMEOUT, originalFile, pressUntilFocused } from "../support/practice-tab.mjs";
import { cellsOf, startSteps, stepOn, stepState, stepUntil, waitFirstStep } from "../support/step-view.mjs";
import { nextStep, openProgram, screenText } from "../support/terminal-screen.mjs";

// A lesson as it stands is stepped through with the site's build of it, with no compile: its
// first step comes within two minutes in Chromium, within the first compile's time elsewhere.
const lessonTimeout = (engine) => (engine === "chromium" ? 120000 : COMPILE_TIMEOUT);

const stepNumber = (page) => page.evaluate(() => Number(document.querySelector("[data-paso]").dataset.paso ?? 0));
const untilStep = (page, step) =>
  page.waitForFunction((step) => Number(document.querySelector("[data-paso]").dataset.paso) === step, step, {
    timeout: 30000,
  });

// The step view by the keys alone, at the step it shows: → and ← in the view, then Tab into
// main's matrix, where → scrolls the matrix and leaves the step as it is.
async function byKeys(page, fail) {
  const first = await stepNumber(page);
  await page.evaluate(() => document.querySelector("[data-paso]").focus());
  await page.keyboard.press("ArrowRight");
  await untilStep(page, first + 1);
  await page.keyboard.press("ArrowLeft");
  await untilStep(page, first);
  const inMatrix = () => page.evaluate(() => document.activeElement?.dataset.variable === "matriz");
  for (let presses = 0; presses < 10 && !(await inMatrix()); presses++) await page.keyboard.press("Tab");
  if (!(await inMatrix())) fail("Tab from the step view does not reach main's matrix");
  const matrix = '[data-funcion="main"] [data-variable="matriz"]';
  await page.evaluate((matrix) => {
    document.querySelector(matrix).scrollLeft = 0;
  }, matrix);
  await page.keyboard.press("ArrowRight");
  await new Promise((wait) => setTimeout(wait, 300));
  if ((await stepNumber(page)) !== first)
    fail("→ in the matrix's box moves the step on, where it should scroll the matrix");
  const scrolled = await page.evaluate((matrix) => {
    const box = document.querySelector(matrix);
    return [box.scrollLeft, box.scrollWidth - box.clientWidth];
  }, matrix);
  if (scrolled[1] > 0 && scrolled[0] === 0)
    fail("→ in the matrix's box, which is wider than the view, does not scroll it");
}

// A first visit in a window of its own (Chromium alone), "Paso a paso" on filsum as it stands:
// nothing under compilador/ is asked for. On a phone, where the practice tab is far below the
// terminal, the run started there brings the terminal into sight.
async function firstVisit(page, fail, phone) {
  const compiler = [];
  page.playwright.on("request", (request) => {
    if (request.url().includes(`/${SITE.compiler}/`)) compiler.push(request.url());
  });
  await openProgram(page, "filsum");
  await page.click('[data-accion="editar"]');
  if (phone) await page.playwright.locator('[data-accion="paso-a-paso"]').scrollIntoViewIfNeeded();
  await page.click('[data-accion="paso-a-paso"]');
  await waitFirstStep(page, lessonTimeout(page.engine));
  const where = phone ? "on a phone" : "at 1366x768";
  if (compiler.length) fail(`${where}, "Paso a paso" on the lesson as it stands fetches the compiler: ${compiler[0]}`);
  if (!phone) return;
  const terminal = await page.evaluate(() => {
    const { top, bottom } = document.querySelector(".program .terminal").getBoundingClientRect();
    return { top, bottom, height: window.innerHeight };
  });
  if (terminal.bottom < 0 || terminal.top > terminal.height) {
    fail(`on a phone, "Paso a paso" leaves the terminal out of sight: ${JSON.stringify(terminal)}`);
  }
}

// What the terminal shows and says, and whether the step view is there.
const terminalSeen = (page) =>
  page.evaluate(() => ({
    view: !document.querySelector("[data-paso]").hidden,
    state: document.querySelector(".console").dataset.estado,
    status: document.querySelector(".console .status").textContent,
    focus: Boolean(document.activeElement?.closest(".xterm")),
  }));

// The current line's code, beside the step's controls, where both are in sight: the line that
// the view names, as the file has it, and the controls and it on the screen.
async function lineBesideControls(page, fail, root, where) {
  const state = await stepState(page);
  const seen = await page.evaluate(() => {
    const line = document.querySelector("[data-linea-actual]").getBoundingClientRect();
    const next = document.querySelector('[data-accion="siguiente"]').getBoundingClientRect();
    return {
      text: document.querySelector("[data-linea-actual]").textContent,
      inSight: [line, next].every((box) => box.top >= 0 && box.bottom <= window.innerHeight && box.height > 0),
    };
  });
  const code = originalFile(root, "filsum", state.file).split("\n")[state.line - 1].trim();
  const wanted = `${state.file}, línea ${state.line}: ${code}`;
  if (seen.text !== wanted)
    fail(
      `${where}, step ${state.step}: beside the controls stands ${JSON.stringify(seen.text)}, not ${JSON.stringify(wanted)}`,
    );
  if (!seen.inSight) fail(`${where}, step ${state.step}: "Siguiente" and the line's code are not both in sight`);
}

// The way out of "Paso a paso", by the keys alone, in filsum: "Salir del paso a paso" runs the
// program plainly, which asks its first question and takes the answer; after a new step-by-step
// run, "Ejecutar de nuevo", with the guide's tab shown, runs it plainly too. On a phone's screen,
// the current line's code stands beside the controls, both in sight, at each step.
async function wayOut(page, fail, root) {
  await lineBesideControls(page, fail, root, "at 1366x768");
  await page.evaluate(() => document.querySelector('[data-accion="siguiente"]').focus());
  if (!(await pressUntilFocused(page, "Tab", '[data-accion="salir-pasos"]', 4))) {
    fail('Tab from "Siguiente" does not reach "Salir del paso a paso"');
  }
  await page.keyboard.press("Enter");
  await nextStep(page, 0);
  const plain = async (what) => {
    const seen = await terminalSeen(page);
    const screen = await screenText(page);
    if (seen.view || seen.state !== "esperando" || !seen.focus || screen !== "Filas : ") {
      fail(
        `${what} does not run filsum plainly, the terminal's: ${JSON.stringify(seen)}, screen ${JSON.stringify(screen)}`,
      );
      return;
    }
    await page.keyboard.type("2");
    await page.keyboard.press("Enter");
    await nextStep(page, 1);
    const asked = await screenText(page);
    if (asked !== "Filas : 2\nColumnas : ") fail(`after ${what}, an answer shows: ${JSON.stringify(asked)}`);
  };
  await plain('"Salir del paso a paso"');
  await startSteps(page, "filsum");
  await waitFirstStep(page);
  // At its first step the program stops, as the terminal says, not running on.
  const stepping = "El programa avanza paso a paso: «Siguiente» o «Seguir» lo llevan adelante.";
  const said = await page
    .waitForFunction((text) => document.querySelector(".console .status").textContent === text, stepping, {
      timeout: 5000,
    })
    .then(() => true)
    .catch(() => false);
  if (!said) fail(`at the first step the terminal says: ${(await terminalSeen(page)).status}`);
  await page.evaluate(() => document.querySelector('[role="tab"][aria-selected="true"]').focus());
  await page.keyboard.press("Home");
  await page.evaluate(() => document.querySelector('[data-accion="reiniciar"]').focus());
  await page.keyboard.press("Enter");
  await nextStep(page, 0);
  await plain('"Ejecutar de nuevo" after a step-by-step run, from the guide\'s tab');

  await page.setViewportSize({ width: 360, height: 740 });
  await page.click('[data-accion="editar"]');
  await startSteps(page, "filsum");
  await waitFirstStep(page);
  for (let step = 0; step < 3; step++) {
    await lineBesideControls(page, fail, root, "at 360x740");
    await page.evaluate(() => document.querySelector("[data-paso]").focus({ preventScroll: true }));
    await page.keyboard.press("ArrowRight");
    await untilStep(page, step + 2);
  }
  await page.setViewportSize({ width: 1366, height: 768 });
}

export async function run({ engine, page, root, fail, shot, seconds, aside }) {
  await page.setViewportSize({ width: 1366, height: 768 });
  // filsum: the matrix that main holds, filled through CargarMatrix's pointer, read by SumarMatrix.
  const started = await startSteps(page, "filsum");
  await waitFirstStep(page, lessonTimeout(page.engine));
  console.log(
    `${engine}: "Paso a paso" in filsum as it stands, with the site's build, to its first step: ${seconds(started)} s`,
  );
  await page.waitForFunction(() => document.querySelector("[data-paso] table"), undefined, { timeout: 30000 });
  let state = await stepState(page);
  if (!state.shown || state.step !== 1 || state.file !== "filsum.cpp" || state.frames[0]?.name !== "main") {
    fail(`the first step is not main's, in filsum.cpp: ${JSON.stringify(state)}`);
  }
  await expectNoViolations(page, fail, 'filsum.html at 1366x768, "Paso a paso" at its first step');
  await byKeys(page, fail);

  const answers = ["2", "3", "1", "2", "3", "4", "5", "6"];
  // "Seguir" runs on to the first read, where the program waits for typing; once the answer is
  // typed, the view goes on and the state under the terminal no longer says that it waits.
  await page.click('[data-accion="seguir"]');
  try {
    await page.waitForFunction(() => document.querySelector(".console").dataset.estado === "esperando", undefined, {
      timeout: 30000,
    });
  } catch {
    fail(`"Seguir" does not run on to filsum's first read: ${JSON.stringify(await stepState(page)).slice(0, 600)}`);
  }
  state = await stepOn(page, answers, fail);
  const after = await page.evaluate(() => document.querySelector(".console .status").textContent);
  if (!state.waits && after.startsWith("El programa espera")) {
    fail(`once the answer is taken and the view has gone on, the terminal still says: ${after}`);
  }
  const timed = [];
  const stepOnTimed = async () => {
    const since = performance.now();
    const after = await stepOn(page, [], fail);
    timed.push(performance.now() - since);
    return after;
  };
  state = await stepUntil(page, fail, (s) => s.frames.some((f) => f.name === "CargarMatrix"), answers);
  if (!state.frames.find((f) => f.name === "CargarMatrix").variables.matriz?.includes("→ main: matriz")) {
    fail(`CargarMatrix's matriz does not say it points at main's: ${JSON.stringify(state.frames)}`);
  }
  state = await stepUntil(page, fail, (s) => s.frames.at(-1)?.name === "SumarMatrix" && s.frames.length === 2, answers);
  for (let n = 0; n < 5 && !state.ended; n++) state = await stepOnTimed();
  state = await stepUntil(page, fail, (s) => s.frames.at(-1)?.name === "SumarMatrix", answers);
  const names = state.frames.map((f) => f.name).join(" > ");
  if (names !== "main > SumarMatrix") fail(`inside SumarMatrix the stack is ${names}, not main > SumarMatrix`);
  const cells = await cellsOf(page, "main", "matriz");
  const rows = cells.slice(0, 2).map((row) => row.slice(0, 3).map((cell) => cell.text));
  if (
    JSON.stringify(rows) !==
    JSON.stringify([
      ["1", "2", "3"],
      ["4", "5", "6"],
    ])
  ) {
    fail(`inside SumarMatrix, main's matrix does not show the typed values row by row: ${JSON.stringify(rows)}`);
  }
  if (cells.length !== 10 || cells.some((row) => row.length !== 10)) {
    fail(`main's matrix is not 10 by 10: ${cells.length} rows`);
  }
  const filled = cells.flatMap((row, i) => row.map((cell, j) => [i < 2 && j < 3, cell.left]));
  if (filled.some(([used, left]) => used === left)) {
    fail("the cells that filsum filled are not the ones set apart from those it never filled");
  }
  if (!state.frames[1].variables.matriz?.includes("→ main: matriz"))
    fail("SumarMatrix's matriz does not point at main's");
  // "Anterior" and "Siguiente": the step before, then this one again, exactly.
  const here = await stepState(page);
  await page.click('[data-accion="anterior"]');
  await untilStep(page, here.step - 1);
  const back = await stepState(page);
  if (back.step !== here.step - 1) fail(`"Anterior" goes to step ${back.step}, not ${here.step - 1}`);
  await page.click('[data-accion="siguiente"]');
  await untilStep(page, here.step);
  const again = await stepState(page);
  if (JSON.stringify(again) !== JSON.stringify(here)) {
    fail(
      `after "Anterior" and "Siguiente" the step is not the same:\n${JSON.stringify(here)}\n${JSON.stringify(again)}`,
    );
  }
  const median = (list) => list.sort((a, b) => a - b)[Math.floor(list.length / 2)]?.toFixed(0);
  const inPage = await page.evaluate(() => performance.getEntriesByName("step").map((entry) => entry.duration));
  console.log(
    `${engine}: a step of filsum's, from the click to the view: ${median(inPage)} ms in the page ` +
      `(median of ${inPage.length}), ${median(timed)} ms seen by the driver`,
  );
  await shot(page, "filsum-paso-a-paso");
  await wayOut(page, fail, root);

  // ciclorep: the object with its base class's part, once iniciar has run.
  await startSteps(page, "ciclorep");
  await waitFirstStep(page, lessonTimeout(page.engine));
  state = await stepUntil(
    page,
    fail,
    (s) => s.frames.length === 1 && s.step > 1 && (s.frames[0].variables.ciclomotor ?? "").includes("peso = 96.5"),
    ["c", ""],
  );
  const object = state.frames[0].variables.ciclomotor;
  if (
    !/^motocicleta \{ vehiculo \{ peso = 96\.5, ruedas = 2 \}, pasajeros = 2, combustible = 20, tipo = /.test(object)
  ) {
    fail(`after iniciar, ciclomotor is not shown with its vehiculo part: ${object}`);
  }

  // radimet: the static object, at zero before the read.
  await startSteps(page, "radimet");
  await waitFirstStep(page, lessonTimeout(page.engine));
  state = await stepState(page);
  const static_ = state.globals.calcular1 ?? "";
  if (!/radio = 0, area = 0, longitud = 0/.test(static_)) fail(`before the read, calcular1 is not at zero: ${static_}`);
  if (state.frames.some((frame) => "calcular1" in frame.variables)) fail("calcular1 is shown as a local, not apart");

  if (engine === "chromium") {
    for (const options of [
      { viewport: { width: 1366, height: 768 } },
      { viewport: { width: 360, height: 740 }, hasTouch: true, isMobile: true },
    ]) {
      const other = await aside(options);
      await firstVisit(other, fail, options.isMobile);
      await other.close();
    }
  }
}
