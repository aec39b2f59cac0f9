// The practice tab on each exercise given (--exercise), one after the other, as a learner goes
// from lesson to lesson: the first fetches the compiler, the next ones find it kept. For each:
// nothing under compilador/ is asked for before the first compile; the program as it is fails
// the exercise's check with the Spanish report, the result saying "ejecutando" first; a syntax
// error shows a message with its file and line; the solution typed into the editor passes the
// check while no task holds the page's main thread for more than 200 ms; the text survives a
// reload; an endless loop is judged within 10 s per case, and said to be stopped; "Restablecer"
// brings back the original files, also into a step-by-step run, whose steps start again and run
// to the lesson's first question; "Compilar y ejecutar" runs the originals in the terminal.
//
// Chromium alone: the page's main thread is measured by the browser's long tasks (the Long
// Tasks API), which only Chromium reports, and the requests are those that Playwright sees.
// An exercise's name starts with its program's: radimet-pi is radimet's.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { SITE } from "../../src/site-paths.js";
import {
  check,
  keptText,
  noteValues,
  originalFile,
  solvedFiles,
  watchTerminal,
  writeFile,
} from "../support/practice-tab.mjs";
import { screenText } from "../support/terminal-screen.mjs";

export const onlyIn = "chromium";

const MESSAGES = "[data-diagnosticos]";

// The longest task that held the page's main thread while `action` ran (the browser notes
// those of 50 ms or more): what the page itself did, whatever else the machine was doing.
async function longestTask(page, action) {
  await page.evaluate(() => {
    window.longTasks = [];
    window.taskWatcher = new PerformanceObserver((list) => {
      for (const task of list.getEntries()) window.longTasks.push(task.duration);
    });
    window.taskWatcher.observe({ type: "longtask" });
  });
  await action();
  return page.evaluate(() => {
    for (const task of window.taskWatcher.takeRecords()) window.longTasks.push(task.duration);
    window.taskWatcher.disconnect();
    return Math.max(0, ...window.longTasks);
  });
}

/** One exercise in the practice tab of its program's page; `first`, the first compile in the browser. */
async function practise({ page, root, site, fail }, exercise, first, compilerAsked) {
  const pw = page.playwright;
  const program = exercise.split("-")[0];
  const original = (file) => originalFile(root, program, file);
  const kept = (file) => keptText(page, program, file);
  // Replaces a file's whole text in its editor; the page must keep it as written.
  const write = async (file, text) => {
    await writeFile(page, file, text);
    if ((await kept(file)) !== text) fail(`${file}: the editor does not hold the text written into it`);
  };
  // "Comprobar", whose result must say "ejecutando" first after the click, then `wanted`.
  const checked = async (what, wanted, seconds) => {
    const outcome = await check(page, exercise, seconds * 1000);
    if (outcome.states[0] !== "ejecutando") {
      fail(`${what}: the result is ${outcome.states[0]} first after the click, not ejecutando`);
    }
    if (outcome.state !== wanted) fail(`${what}: the check says ${outcome.state}, not ${wanted}:\n${outcome.text}`);
    return outcome;
  };
  await page.goto(`${program}.html`);
  await page.click('[data-accion="editar"]');
  const main = `${program}.cpp`;
  await pw.locator(`[data-archivo="${main}"] .cm-content`).waitFor();
  if (first && compilerAsked.length) fail(`compilador/ asked for before any compile: ${compilerAsked[0]}`);

  // The program as it is: the check fails with the Spanish report.
  let outcome = await checked("the program as it is", "mal", 180);
  if (!/Pasan? \d+ de \d+ casos\./.test(outcome.text) || !outcome.text.includes("No pasa: ")) {
    fail(`the failed check shows no report:\n${outcome.text}`);
  }
  const compiler = first ? "the compiler fetched" : "the compiler kept";
  console.log(`${exercise}: first compile and check, ${compiler}: ${outcome.seconds.toFixed(1)} s`);

  // A syntax error: the message names the file and the line, and leads the editor there.
  const broken = original(main).replace("return 0;", "return 0");
  const line = original(main).slice(0, original(main).indexOf("return 0;")).split("\n").length;
  await write(main, broken);
  await page.click('[data-accion="compilar"]');
  await pw.waitForFunction((selector) => !document.querySelector(selector).textContent.includes("Todavía"), MESSAGES);
  await pw.waitForSelector(`${MESSAGES} button`, { timeout: 60000 });
  const button = await pw.locator(`${MESSAGES} button`).first().innerText();
  const message = await pw.locator(`${MESSAGES} .compiler-said`).first().innerText();
  if (button !== `Ir a la línea ${line} de ${main}` || !message.startsWith(`${main}, línea ${line}: `)) {
    fail(`the syntax error's message is "${message}", its button "${button}", not at ${main}, línea ${line}`);
  }

  // The solution typed in passes; the text survives a reload.
  const solved = Object.fromEntries(solvedFiles(root, program, exercise));
  if (!solved[main]) await write(main, original(main)); // undo the syntax error
  for (const [file, text] of Object.entries(solved)) await write(file, text);
  // The page stays responsive while the worker compiles and the cases run.
  await pw.waitForTimeout(1000); // the editor's highlighting of the new text, done when idle
  const stall = await longestTask(page, async () => {
    outcome = await checked("the solution", "bien", 60);
  });
  console.log(
    `${exercise}: recompile and check: ${outcome.seconds.toFixed(1)} s; longest task ${Math.round(stall)} ms`,
  );
  if (stall > 200) fail(`a task held the page for ${Math.round(stall)} ms while compiling and checking`);
  await pw.reload();
  for (const [file, text] of Object.entries(solved)) {
    if ((await kept(file)) !== text) fail(`${file}: the learner's text is gone after a reload`);
  }
  // The lesson's program at its first question, as the page opens with it.
  await pw.waitForFunction(() => document.querySelector(".console").dataset.estado === "esperando");
  // Spaces and empty lines at the end aside, which the two ways of running draw apart.
  const lineEnds = (screen) => screen.replace(/ +$/gm, "").trimEnd();
  const firstQuestion = lineEnds(await screenText(page));

  // An endless loop is stopped in each case, and said to be.
  await page.click('[data-accion="editar"]');
  await write(main, original(main).replace(/int main\(\) \{/, "int main() {\n    for (;;) {\n    }"));
  outcome = await checked("an endless loop", "mal", 120);
  const count = JSON.parse(readFileSync(join(site, SITE.exercises, `${program}.json`), "utf8")).exercises.find(
    (entry) => entry.name === exercise,
  ).cases.length;
  if (!outcome.text.includes("no terminó a tiempo"))
    fail(`the endless loop is not said to be stopped:\n${outcome.text}`);
  console.log(`${exercise}: an endless loop in ${count} cases: ${outcome.seconds.toFixed(1)} s, with the compile`);
  if (outcome.seconds > count * 10) fail(`the endless loop took ${outcome.seconds} s for ${count} cases`);

  // "Restablecer" brings back every original file. Clicked while the changed program is run step
  // by step, it starts the steps again on the originals: "Seguir" reaches the lesson's first
  // question, where the endless loop would never ask one.
  await page.click('[data-accion="paso-a-paso"]');
  await page.waitForFunction(() => Number(document.querySelector("[data-paso]").dataset.paso) >= 1, null, {
    timeout: 60000,
  });
  await noteValues(page, "[data-paso]", "data-paso", "stepsShown");
  await page.click('[data-accion="restablecer"]');
  for (const file of Object.keys(solved)) {
    if ((await kept(file)) !== null) fail(`${file}: "Restablecer" leaves the learner's text kept`);
  }
  const again = await page
    .waitForFunction(() => window.stepsShown.includes("") && window.stepsShown.at(-1) === "1", null, {
      timeout: 10000,
    })
    .then(() => true)
    .catch(() => false);
  if (again) {
    await watchTerminal(page);
    await page.click('[data-accion="seguir"]');
    await page.waitForFunction(() => window.terminalStates.includes("esperando"), null, { timeout: 30000 });
    const screen = lineEnds(await screenText(page));
    if (screen !== firstQuestion) {
      fail(`after "Restablecer", the steps do not run the lesson to its first question:\n${screen}`);
    }
  } else {
    fail(`"Restablecer" leaves the steps of the changed program: ${await page.evaluate(() => window.stepsShown)}`);
  }

  // "Compilar y ejecutar" runs the originals in the terminal. The terminal's states from the
  // click on: the program before waits already, and the compiled one takes its place once it
  // is built.
  await watchTerminal(page);
  await page.click('[data-accion="compilar"]');
  await page.waitForFunction(
    () => {
      const run = window.terminalStates.indexOf("ejecutando");
      return run >= 0 && window.terminalStates.slice(run).includes("esperando");
    },
    null,
    { timeout: 60000 },
  );
  const screen = await screenText(page);
  if (!screen.trim()) fail(`${exercise}: the compiled program shows nothing in the terminal`);
}

export async function run(session) {
  const { page, exercise: exercises } = session;
  if (!exercises.length) throw new Error("no --exercise given");
  await page.setViewportSize({ width: 1366, height: 900 });
  const compilerAsked = [];
  page.playwright.on("request", (request) => {
    if (request.url().includes(`/${SITE.compiler}/`)) compilerAsked.push(request.url());
  });
  // "Restablecer" asks first whether to; the learner says yes.
  page.playwright.on("dialog", (dialog) => dialog.accept());
  for (const [n, exercise] of exercises.entries()) await practise(session, exercise, n === 0, compilerAsked);
}
