// Tests the practice tab of a program's page in headless Chromium, as a learner uses it, for each
// exercise named, one after the other in one browser: the program as it is fails the exercise's
// check with the Spanish report, the solution typed into the editor passes it, a syntax error
// shows a message with its file and line, an endless loop is judged within a few seconds per
// case while the page stays responsive, the text survives a reload, "Restablecer" brings back
// the original, also into a step-by-step run, a compiled program runs in the terminal, and
// nothing under compilador/ is asked for before the first compile. The first exercise fetches the compiler; the next ones find it
// kept, as a learner's next lesson does.
//
//   node practice-test.mjs --site DIR --root REPOSITORY EXERCISE...
//
// An exercise's name starts with its program's: radimet-pi is radimet's.
import { execFileSync } from "node:child_process";
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { parseArgs } from "node:util";
import { SITE } from "../src/site-paths.js";
import { finish, launchChromium, serveSite } from "./support/site-browser.mjs";
import { screenText } from "./support/terminal-screen.mjs";

const { values, positionals } = parseArgs({
  options: { site: { type: "string" }, root: { type: "string" } },
  allowPositionals: true,
});
const MESSAGES = "[data-diagnosticos]";
const problems = [];
const fail = (message) => problems.push(message);

/** The program's files with the exercise's solution applied, as git applies it. */
function solvedFiles(program, exercise) {
  const scratch = mkdtempSync(join(tmpdir(), "practica-"));
  try {
    cpSync(join(values.root, program), join(scratch, program), { recursive: true });
    execFileSync("git", ["apply", join(values.root, program, "soluciones", `${exercise}.patch`)], { cwd: scratch });
    return Object.fromEntries(
      readdirSync(join(scratch, program))
        .filter((file) => /\.(cpp|h)$/.test(file))
        .map((file) => [file, readFileSync(join(scratch, program, file), "utf8")]),
    );
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}
const originalOf = (program) => (file) => readFileSync(join(values.root, program, file), "utf8");

// What the editor holds, as the page keeps it for the learner.
const keptOf = (program) => (page, file) =>
  page.evaluate((key) => localStorage.getItem(key), `practice:${program}:${file}`);

/** Replaces a file's whole text in its editor, as a learner's select-all and paste would. */
async function write(page, kept, file, text) {
  await page.locator(`[data-archivo="${file}"] .cm-content`).click();
  await page.keyboard.press("Control+a");
  await page.keyboard.insertText(text);
  if ((await kept(page, file)) !== text) fail(`${file}: the editor does not hold the text written into it`);
}

// Notes each value that `attribute` of the element `selector` takes from now on, in
// window[name]: a state may pass before the driver can look.
function noteValues(page, selector, attribute, name) {
  return page.evaluate(
    ({ selector, attribute, name }) => {
      const element = document.querySelector(selector);
      window.watchers ??= {};
      window.watchers[name]?.disconnect();
      window[name] = [];
      window.watchers[name] = new MutationObserver(() => window[name].push(element.getAttribute(attribute)));
      window.watchers[name].observe(element, { attributes: true, attributeFilter: [attribute] });
    },
    { selector, attribute, name },
  );
}

async function checkResult(page, exercise, what, wanted, seconds) {
  const result = `[data-resultado="${exercise}"]`;
  // The result's states, noted as they come: a check may end before the driver can look.
  await noteValues(page, result, "data-estado", "resultStates");
  const started = Date.now();
  await page.click(`[data-accion="comprobar"][data-ejercicio="${exercise}"]`);
  await page.waitForFunction(() => ["bien", "mal"].includes(window.resultStates.at(-1)), undefined, {
    timeout: seconds * 1000,
  });
  const states = await page.evaluate(() => window.resultStates);
  if (states[0] !== "ejecutando") fail(`${what}: the result is ${states[0]} first after the click, not ejecutando`);
  const got = await page.locator(result).getAttribute("data-estado");
  if (got !== wanted) fail(`${what}: the check says ${got}, not ${wanted}:\n${await page.locator(result).innerText()}`);
  return { text: await page.locator(result).innerText(), seconds: (Date.now() - started) / 1000 };
}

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

// The terminal's states from now on, in window.terminalStates.
const watchTerminal = (page) => noteValues(page, ".console", "data-estado", "terminalStates");

/** One exercise in the practice tab of its program's page; `first`, the first compile in the browser. */
async function practise(page, origin, exercise, first, compilerAsked) {
  const program = exercise.split("-")[0];
  const original = originalOf(program);
  const kept = keptOf(program);
  await page.goto(`${origin}/${program}.html`);
  await page.click('[data-accion="editar"]');
  const main = `${program}.cpp`;
  await page.locator(`[data-archivo="${main}"] .cm-content`).waitFor();
  if (first && compilerAsked.length) fail(`compilador/ asked for before any compile: ${compilerAsked[0]}`);

  // The program as it is: the check fails with the Spanish report.
  let outcome = await checkResult(page, exercise, "the program as it is", "mal", 180);
  if (!/Pasan? \d+ de \d+ casos\./.test(outcome.text) || !outcome.text.includes("No pasa: ")) {
    fail(`the failed check shows no report:\n${outcome.text}`);
  }
  const compiler = first ? "the compiler fetched" : "the compiler kept";
  console.log(`${exercise}: first compile and check, ${compiler}: ${outcome.seconds.toFixed(1)} s`);

  // A syntax error: the message names the file and the line, and leads the editor there.
  const broken = original(main).replace("return 0;", "return 0");
  const line = original(main).slice(0, original(main).indexOf("return 0;")).split("\n").length;
  await write(page, kept, main, broken);
  await page.click('[data-accion="compilar"]');
  await page.waitForFunction((selector) => !document.querySelector(selector).textContent.includes("Todavía"), MESSAGES);
  await page.waitForSelector(`${MESSAGES} button`, { timeout: 60000 });
  const message = await page.locator(`${MESSAGES} button`).first().innerText();
  if (!message.startsWith(`${main}, línea ${line}`))
    fail(`the syntax error's message is "${message}", not at ${main}, línea ${line}`);

  // The solution typed in passes; the text survives a reload.
  const solved = Object.fromEntries(
    Object.entries(solvedFiles(program, exercise)).filter(([file, text]) => text !== original(file)),
  );
  if (!solved[main]) await write(page, kept, main, original(main)); // undo the syntax error
  for (const [file, text] of Object.entries(solved)) await write(page, kept, file, text);
  // The page stays responsive while the worker compiles and the cases run.
  await page.waitForTimeout(1000); // the editor's highlighting of the new text, done when idle
  const stall = await longestTask(page, async () => {
    outcome = await checkResult(page, exercise, "the solution", "bien", 60);
  });
  console.log(
    `${exercise}: recompile and check: ${outcome.seconds.toFixed(1)} s; longest task ${Math.round(stall)} ms`,
  );
  if (stall > 200) fail(`a task held the page for ${Math.round(stall)} ms while compiling and checking`);
  await page.reload();
  for (const [file, text] of Object.entries(solved)) {
    if ((await kept(page, file)) !== text) fail(`${file}: the learner's text is gone after a reload`);
  }
  // The lesson's program at its first question, as the page opens with it.
  await page.waitForFunction(() => document.querySelector(".console").dataset.estado === "esperando");
  // Spaces and empty lines at the end aside, which the two ways of running draw apart.
  const lineEnds = (screen) => screen.replace(/ +$/gm, "").trimEnd();
  const firstQuestion = lineEnds(await screenText(page));

  // An endless loop is stopped in each case, and said to be.
  await page.click('[data-accion="editar"]');
  await write(page, kept, main, original(main).replace(/int main\(\) \{/, "int main() {\n    for (;;) {\n    }"));
  outcome = await checkResult(page, exercise, "an endless loop", "mal", 120);
  const count = JSON.parse(readFileSync(join(values.site, SITE.exercises, `${program}.json`), "utf8")).exercises.find(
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
    if ((await kept(page, file)) !== null) fail(`${file}: "Restablecer" leaves the learner's text kept`);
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

  // "Compilar y ejecutar" runs the originals in the terminal.
  // The terminal's states from the click on: the program before waits already, and the
  // compiled one takes its place once it is built.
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

async function main() {
  const served = await serveSite(values.site);
  const browser = await launchChromium();
  try {
    const context = await browser.newContext({ viewport: { width: 1366, height: 900 } });
    const page = await context.newPage();
    const compilerAsked = [];
    page.on("request", (request) => {
      if (request.url().includes(`/${SITE.compiler}/`)) compilerAsked.push(request.url());
      if (!request.url().startsWith(served.origin) && !request.url().startsWith("blob:")) {
        fail(`a request outside the site: ${request.url()}`);
      }
    });
    page.on("pageerror", (error) => fail(`an error in the page: ${error.message}`));
    page.on(
      "console",
      (message) => message.type() === "error" && fail(`the console shows an error: ${message.text()}`),
    );
    page.on("dialog", (dialog) => dialog.accept());
    for (const [n, exercise] of positionals.entries()) {
      await practise(page, served.origin, exercise, n === 0, compilerAsked);
    }
  } finally {
    await browser.close();
    served.stop();
  }
}

await main();
finish(problems, positionals.join(", "));
