// A program that compiles and then goes wrong, as a learner meets it on radimet's practice tab,
// the compiler loaded: the object used through a pointer that points at nothing. Run in the
// terminal, it stops at its fault, the terminal says so in one line, and the explanation stands
// with the compiler's messages, at the line that names the pointer, its button taking the
// editor there; checked, its case fails with the same explanation in the exercise's result;
// step by step, its last step is the faulting one, marked, with the explanation beside its
// values. The lesson, run and checked before, raised none.
import {
  COMPILE_TIMEOUT,
  check,
  chooseExercise,
  openPractice,
  originalFile,
  untilRunWaits,
  watchTerminal,
  writeFile,
} from "../support/practice-tab.mjs";
import { startSteps, stepUntil, waitFirstStep } from "../support/step-view.mjs";
import { openProgram, statusText } from "../support/terminal-screen.mjs";

const EXERCISE = "radimet-pi";
const RULE = "null-pointer";
// The call that uses the pointer first, in the program below.
const LINE = 24;
const AT = `radimet.cpp, línea ${LINE}: `;
const FAULT_SAID = "Tu programa se detuvo por un error al ejecutarse: lee la explicación bajo el código.";

const mistaken = (lesson) =>
  lesson.replace("calcular calcular1;", "calcular *calcular1 = nullptr;").replace(/calcular1\./g, "calcular1->");

// The explanation in `within`: its rule, its line and its text, and the button beside it.
const explanationIn = (page, within) =>
  page.evaluate((within) => {
    const paragraph = document.querySelector(`${within} [data-explicacion]`);
    const button = paragraph?.parentElement.querySelector("button");
    return paragraph
      ? {
          rule: paragraph.dataset.explicacion,
          line: Number(paragraph.dataset.linea),
          text: paragraph.textContent,
          button: button?.textContent ?? null,
        }
      : null;
  }, within);

function expectExplained(seen, where, fail) {
  if (
    !seen ||
    seen.rule !== RULE ||
    seen.line !== LINE ||
    !seen.text.startsWith(AT) ||
    !seen.text.includes("calcular1")
  ) {
    fail(`${where}: the fault is not explained at ${AT}with the pointer's name: ${JSON.stringify(seen)}`);
  }
}

export async function run({ page, root, fail }) {
  await page.setViewportSize({ width: 1366, height: 768 });
  const lesson = originalFile(root, "radimet", "radimet.cpp");
  // Where the scenario before left the page, or else the tab opened.
  const here = await page.evaluate(
    () =>
      location.pathname.endsWith("/radimet.html") &&
      Boolean(document.querySelector('[data-archivo="radimet.cpp"] .cm-content')),
  );
  if (!here) {
    await openProgram(page, "radimet");
    await openPractice(page, "radimet");
  }
  await chooseExercise(page, EXERCISE);
  await writeFile(page, "radimet.cpp", mistaken(lesson));

  // The terminal's run: stopped at the fault, once it has its radius.
  await watchTerminal(page);
  await page.click('[data-accion="compilar"]');
  await untilRunWaits(page, COMPILE_TIMEOUT);
  await page.keyboard.type("3");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.querySelector(".console").dataset.estado === "terminado", undefined, {
    timeout: 30000,
  });
  const said = await statusText(page);
  if (!said.includes(FAULT_SAID)) fail(`the terminal does not say that the program stopped at a fault: ${said}`);
  await page
    .waitForFunction(() => document.querySelector("[data-diagnosticos] [data-explicacion]"), undefined, {
      timeout: 10000,
    })
    .catch(() => {});
  const run = await explanationIn(page, "[data-diagnosticos]");
  expectExplained(run, "the terminal's run", fail);
  if (run?.button !== `radimet.cpp, línea ${LINE}: error al ejecutarse`) fail(`no button to the line: ${run?.button}`);
  await page.click("[data-diagnosticos] li button");
  const cursor = await page.evaluate(() => {
    const line = document.querySelector('[data-archivo="radimet.cpp"] .cm-activeLine');
    return line?.textContent.trim() ?? null;
  });
  if (cursor !== "calcular1->entradaDatos();") fail(`the button does not take the editor to the line: ${cursor}`);

  // The check: the case with the fault fails, its explanation in the exercise's result.
  const checked = await check(page, EXERCISE, COMPILE_TIMEOUT);
  if (checked.state !== "mal") fail(`a program stopped at a fault checks ${checked.state}`);
  expectExplained(await explanationIn(page, `[data-resultado="${EXERCISE}"]`), "the check", fail);

  // Step by step, its radius typed when it asks: the last step is the faulting one, marked, with
  // its explanation beside its values.
  await startSteps(page, "radimet");
  await waitFirstStep(page);
  await stepUntil(page, fail, (state) => state.ended, ["3"], 60);
  const marked = await page
    .waitForFunction(
      () => document.querySelector("[data-paso][data-en-falla] [data-falla]:not([hidden]) [data-explicacion]"),
      undefined,
      { timeout: 10000 },
    )
    .then(() => true)
    .catch(() => false);
  const step = await page.evaluate(() => ({
    status: document.querySelector(".step-status").textContent,
    line: document.querySelector("[data-linea-actual]").textContent,
  }));
  if (
    !marked ||
    !/se detuvo aquí por un error al ejecutarse|Aquí el programa se detuvo por un error/i.test(step.status) ||
    !step.line.includes("radimet.cpp, línea 39")
  ) {
    fail(`the faulting step is not marked at its line with its explanation: ${JSON.stringify(step)}`);
  }
  expectExplained(await explanationIn(page, "[data-falla]"), "the faulting step", fail);
  await page.click('[data-accion="salir-pasos"]');

  await writeFile(page, "radimet.cpp", lesson);
}
