// The practice tab as the tests use it: an exercise's solution, the editors, what the page keeps
// of them, the page's states noted as they change, and "Comprobar". `page` is any page of
// browser-page.mjs.
import { execFileSync } from "node:child_process";
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

// The first compile fetches the compiler and compiles it, the slowest step by far: some 25 s in
// WebKit on two cores, and more beside other work.
export const COMPILE_TIMEOUT = 300000;

// The practice tab's program and exercise in every engine: the quickest to compile and check.
export const PRACTICE = { program: "radimet", exercise: "radimet-pi" };

// A program's file as the repository holds it.
export const originalFile = (root, program, file) => readFileSync(join(root, program, file), "utf8");

/** The program's files that the exercise's solution changes, as git applies it: [file, text]. */
export function solvedFiles(root, program, exercise) {
  const scratch = mkdtempSync(join(tmpdir(), "solved-files-"));
  try {
    cpSync(join(root, program), join(scratch, program), { recursive: true });
    execFileSync("git", ["apply", join(root, program, "soluciones", `${exercise}.patch`)], { cwd: scratch });
    const changed = (file) => readFileSync(join(scratch, program, file), "utf8");
    return readdirSync(join(root, program))
      .filter((file) => /\.(cpp|h)$/.test(file))
      .filter((file) => changed(file) !== originalFile(root, program, file))
      .map((file) => [file, changed(file)]);
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

// What the page keeps of an editor for the learner, as the README says: in localStorage.
export const keptText = (page, program, file) =>
  page.evaluate((key) => localStorage.getItem(key), `practice:${program}:${file}`);

// Replaces a file's whole text in its editor, as a learner's select-all and paste would.
export async function writeFile(page, file, text) {
  await page.click(`[data-archivo="${file}"] .cm-line`); // the editor's first line
  await page.keyboard.press("Control+a");
  await page.keyboard.insertText(text);
}

// The practice tab of the program's page shown, once its main file's editor is made.
export async function openPractice(page, program) {
  await page.click('[data-accion="editar"]');
  const editor = `[data-archivo="${program}.cpp"] .cm-content`;
  await page.waitForFunction((editor) => document.querySelector(editor), editor, { timeout: 30000 });
}

// Notes each value that `attribute` of the element `selector` takes from now on, in
// window[name]: a state may pass before the driver can look. With `attribute` null, the
// element's text is noted each time it changes.
export function noteValues(page, selector, attribute, name) {
  return page.evaluate(
    ({ selector, attribute, name }) => {
      const element = document.querySelector(selector);
      window.testWatchers ??= {};
      window.testWatchers[name]?.disconnect();
      window[name] = [];
      window.testWatchers[name] = new MutationObserver(() =>
        window[name].push(attribute ? element.getAttribute(attribute) : element.textContent),
      );
      window.testWatchers[name].observe(
        element,
        attribute
          ? { attributes: true, attributeFilter: [attribute] }
          : { childList: true, characterData: true, subtree: true },
      );
    },
    { selector, attribute, name },
  );
}

// The terminal's states from now on, in window.terminalStates.
export const watchTerminal = (page) => noteValues(page, ".console", "data-estado", "terminalStates");

// Waits, once watchTerminal was called, until a program ran and then waits for input or ended:
// the compiled program, which takes the place of the one before, whose wait does not count.
export const untilRunWaits = (page, timeout) =>
  page.waitForFunction(
    () => {
      const states = window.terminalStates;
      const run = states.indexOf("ejecutando");
      return run >= 0 && states.slice(run).some((state) => state === "esperando" || state === "terminado");
    },
    undefined,
    { timeout },
  );

// Clicks "Comprobar" for the exercise and waits, at most `timeout` ms, for its verdict; the
// result's states from the click on (a check may end before the driver can look), the verdict,
// the report's text, how many reports it shows, and the time in seconds.
export async function check(page, exercise, timeout) {
  const result = `[data-resultado="${exercise}"]`;
  await noteValues(page, result, "data-estado", "resultStates");
  const started = Date.now();
  await page.click(`[data-accion="comprobar"][data-ejercicio="${exercise}"]`);
  const waited = await page
    .waitForFunction(() => ["bien", "mal"].includes(window.resultStates.at(-1)), undefined, { timeout })
    .then(() => true)
    .catch(() => false);
  const seen = await page.evaluate((result) => {
    const box = document.querySelector(result);
    return {
      states: window.resultStates,
      state: box.dataset.estado,
      text: box.innerText,
      reports: box.querySelectorAll("pre").length,
      progress: document.querySelector("[data-practica] .progress")?.innerText,
    };
  }, result);
  if (!waited) {
    throw new Error(
      `"Comprobar" never ends: after ${timeout / 1000} s the result is ${seen.state}, ` +
        `saying ${JSON.stringify(seen.text)}, and the page says ${JSON.stringify(seen.progress)}`,
    );
  }
  return { ...seen, seconds: (Date.now() - started) / 1000 };
}
