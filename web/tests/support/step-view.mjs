// The step-by-step view as the tests read and drive it. `page` is any page of browser-page.mjs.

import { COMPILE_TIMEOUT, writeFile } from "./practice-tab.mjs";
import { openProgram } from "./terminal-screen.mjs";

// The view as tests read it: the step's number, line and file, whether the program waits for
// typing, each frame with its variables' text, the globals' text, what the view says.
export const stepState = (page) =>
  page.evaluate(() => {
    const root = document.querySelector("[data-paso]");
    const texts = (box) =>
      Object.fromEntries([...box.querySelectorAll("[data-variable]")].map((v) => [v.dataset.variable, v.textContent]));
    return {
      shown: !root.hidden,
      step: Number(root.dataset.paso ?? 0),
      line: Number(root.dataset.linea ?? 0),
      file: root.dataset.archivoActual ?? null,
      waits: document.querySelector(".console").dataset.estado === "esperando",
      ended: document.querySelector(".console").dataset.estado === "terminado",
      frames: [...root.querySelectorAll("[data-pila] [data-funcion]")].map((frame) => ({
        name: frame.dataset.funcion,
        variables: Object.fromEntries(
          [...frame.querySelectorAll(":scope > dl > [data-variable]")].map((v) => [v.dataset.variable, v.textContent]),
        ),
      })),
      globals: texts(root.querySelector("[data-globales]")),
      said: root.querySelector(".step-status").textContent,
    };
  });

// "Paso a paso" clicked in the practice tab of `program`, once `files` are written into its
// editors: resolves to the moment of the click.
export async function startSteps(page, program, files = {}) {
  const main = `[data-archivo="${program}.cpp"] .cm-content`;
  // On the page the scenario is on, when it is the program's, its practice tab shown: a learner
  // stays there, and each page opened warms the compiler again.
  const here = await page.evaluate(
    ({ program, main }) =>
      location.pathname.endsWith(`/${program}.html`) &&
      document.querySelector('[data-accion="editar"]').getAttribute("aria-selected") === "true" &&
      Boolean(document.querySelector(main)),
    { program, main },
  );
  if (!here) {
    await openProgram(page, program);
    await page.click('[data-accion="editar"]');
    await page.waitForFunction((main) => document.querySelector(main), main, { timeout: 30000 });
  }
  for (const [file, text] of Object.entries(files)) await writeFile(page, file, text);
  const started = Date.now();
  await page.click('[data-accion="paso-a-paso"]');
  return started;
}

// Waits for the view's first step: the program compiled for it first, when it was changed.
export const waitFirstStep = (page, timeout = COMPILE_TIMEOUT) =>
  page.waitForFunction(() => Number(document.querySelector("[data-paso]").dataset.paso ?? 0) >= 1, undefined, {
    timeout,
  });

const WAITS_SAID = "El programa espera tu respuesta: escríbela en la terminal y presiona Enter.";

// One press of "Siguiente", or the next answer typed when the program waits for one; resolves
// once the page shows something new. A press that takes the program to a read, where the view
// does not say at once that the program waits for an answer, goes to `fail(message)`.
export async function stepOn(page, answers, fail) {
  const before = await stepState(page);
  if (before.waits && answers.length) {
    await page.click(".program .xterm");
    await page.keyboard.type(answers.shift());
    await page.keyboard.press("Enter");
  } else {
    await page.click('[data-accion="siguiente"]');
  }
  await page.waitForFunction(
    ({ step, waits }) => {
      const root = document.querySelector("[data-paso]");
      const box = document.querySelector(".console");
      return (
        Number(root.dataset.paso) !== step ||
        (box.dataset.estado === "esperando") !== waits ||
        box.dataset.estado === "terminado"
      );
    },
    { step: before.step, waits: before.waits },
    { timeout: 30000 },
  );
  const after = await stepState(page);
  // A press that takes the program to a read shows no new step: the view says why at once.
  if (!before.waits && after.waits && after.step === before.step) {
    const said = await page
      .waitForFunction((text) => document.querySelector(".step-status").textContent === text, WAITS_SAID, {
        timeout: 5000,
      })
      .then(() => true)
      .catch(() => false);
    if (!said) fail(`"Siguiente" into a read at step ${after.step} leaves the view saying: ${after.said}`);
  }
  return after;
}

// Steps on until `reached(state)`, typing `answers` as the program asks; the state there.
export async function stepUntil(page, fail, reached, answers = [], most = 300) {
  let state = await stepState(page);
  for (let n = 0; n < most && !reached(state); n++) {
    if (state.ended) break;
    state = await stepOn(page, answers, fail);
  }
  if (!reached(state)) throw new Error(`never reached: the view shows ${JSON.stringify(state).slice(0, 600)}`);
  return state;
}

// The cells of a variable's table in a frame, row by row: each cell's text, and whether it is
// set apart as never filled.
export const cellsOf = (page, frame, variable) =>
  page.evaluate(
    ({ frame, variable }) => {
      const box = document.querySelector(`[data-pila] [data-funcion="${frame}"] [data-variable="${variable}"]`);
      return [...(box?.querySelectorAll("table tr") ?? [])].map((row) =>
        [...row.querySelectorAll("td")].map((cell) => ({
          text: cell.textContent,
          left: cell.classList.contains("unfilled"),
        })),
      );
    },
    { frame, variable },
  );
