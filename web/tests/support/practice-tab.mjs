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

// What the page keeps of an editor for the learner, as the README says: in localStorage, for the
// exercise whose files the editors hold (or `exercise`).
export const keptText = (page, program, file, exercise = null) =>
  page.evaluate(
    ({ program, file, exercise }) =>
      localStorage.getItem(`practice:${program}:${exercise ?? localStorage.getItem(`practice:${program}`)}:${file}`),
    { program, file, exercise },
  );

// The editors' texts as they stand, { file: text }, whether kept or not: each editor's document,
// read through the page's own editor module.
export const editorTexts = (page) =>
  page.evaluate(async () => {
    const { EditorView } = await import("@codemirror/view");
    return Object.fromEntries(
      [...document.querySelectorAll("[data-practica] [data-archivo]")].map((section) => [
        section.dataset.archivo,
        EditorView.findFromDOM(section.querySelector(".cm-editor")).state.doc.toString(),
      ]),
    );
  });

// Replaces a file's whole text in its editor, as a learner's select-all and paste would: a click
// in the middle of the editor, brought there first, clear of the tab's bar at the top.
export async function writeFile(page, file, text) {
  const editor = `[data-archivo="${file}"] .cm-editor`;
  await page.waitForFunction((editor) => document.querySelector(editor), editor, { timeout: 30000 });
  await page.evaluate((editor) => document.querySelector(editor).scrollIntoView({ block: "center" }), editor);
  await page.click(`[data-archivo="${file}"] .cm-scroller`);
  await page.keyboard.press("Control+a");
  await page.keyboard.insertText(text);
}

// Presses `key` until the focus is on the element `selector`, at most `limit` times; whether it
// got there.
export async function pressUntilFocused(page, key, selector, limit = 12) {
  const there = () => page.evaluate((selector) => document.activeElement?.matches(selector) ?? false, selector);
  for (let i = 0; i < limit && !(await there()); i++) await page.keyboard.press(key);
  return there();
}

// "Compilar y ejecutar" by the keys alone, from an editor: Shift+Tab back to it, then Enter.
export async function compileByKeys(page, fail) {
  if (!(await pressUntilFocused(page, "Shift+Tab", '[data-accion="compilar"]'))) {
    fail('Shift+Tab from the editor does not reach "Compilar y ejecutar"');
  }
  await page.keyboard.press("Enter");
}

// Waits until the practice tab says that the program does not build.
export const untilNotBuilt = (page) =>
  page.waitForFunction(
    () => /no compila/.test(document.querySelector("[data-practica] .progress").textContent),
    undefined,
    { timeout: COMPILE_TIMEOUT },
  );

// Where the page stands after a failed compile: what has the focus, where its message is on the
// screen, the lines marked in the gutters ({ file, line }), the editor's cursor line and where it
// is, in the editor's box and on the screen, the height of the tab's bar over it.
export const failedBuildSeen = (page) =>
  page.evaluate(() => {
    const focus = document.activeElement;
    const item = focus?.closest("[data-diagnosticos] li");
    const bar = document.querySelector("[data-practica] .practice-bar").getBoundingClientRect();
    const marked = [];
    for (const editor of document.querySelectorAll("[data-practica] [data-archivo]")) {
      const numbers = [...editor.querySelectorAll(".cm-lineNumbers .cm-gutterElement")];
      for (const marker of editor.querySelectorAll(".cm-lint-marker-error")) {
        const top = marker.closest(".cm-gutterElement").getBoundingClientRect().top;
        const number = numbers.find((each) => Math.abs(each.getBoundingClientRect().top - top) < 2);
        marked.push({ file: editor.dataset.archivo, line: Number(number?.textContent) });
      }
    }
    // The editor that has the focus, and its cursor's line.
    const cursor = focus?.closest("[data-practica] .cm-editor")?.querySelector(".cm-activeLine");
    const box = cursor?.closest(".cm-scroller").getBoundingClientRect();
    const line = cursor?.getBoundingClientRect();
    const focused = focus?.getBoundingClientRect();
    return {
      focus: focus?.textContent,
      focusIsButton: focus?.tagName === "BUTTON",
      focusOnScreen: focused ? [focused.top, focused.bottom] : null,
      message: item ? [item.getBoundingClientRect().top, item.getBoundingClientRect().bottom] : null,
      marked,
      cursorFile: cursor?.closest("[data-archivo]")?.dataset.archivo ?? null,
      cursorLine: Number(cursor?.closest(".cm-editor")?.querySelector(".cm-activeLineGutter")?.textContent ?? 0),
      inBox: line && box ? [(line.top - box.top) / box.height, (line.bottom - box.top) / box.height] : null,
      onScreen: line ? [line.top, line.bottom] : null,
      barBottom: bar.bottom,
      height: window.innerHeight,
    };
  });

// The practice tab of the program's page shown, once its main file's editor is made.
export async function openPractice(page, program) {
  await page.click('[data-accion="editar"]');
  const editor = `[data-archivo="${program}.cpp"] .cm-content`;
  await page.waitForFunction((editor) => document.querySelector(editor), editor, { timeout: 30000 });
}

// The editors made to hold `exercise`'s files, as its button in the practice tab does.
export async function chooseExercise(page, exercise) {
  const button = `[data-accion="elegir"][data-ejercicio="${exercise}"]`;
  // In the middle of the screen, clear of the tab's bar at its top.
  await page.evaluate((button) => document.querySelector(button).scrollIntoView({ block: "center" }), button);
  await page.click(button);
  await page.waitForFunction(
    (button) => document.querySelector(button).getAttribute("aria-pressed") === "true",
    button,
    {
      timeout: 10000,
    },
  );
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
// result's states and texts from the click on (a check may end before the driver can look), the
// verdict, the report's text, how many reports it shows, its parts (the headline, the first
// failed case's title and the sentence of its stop, each folded case's summary, whether it is
// open and its stop's sentence), and the time in seconds.
export async function check(page, exercise, timeout) {
  const result = `[data-resultado="${exercise}"]`;
  await noteValues(page, result, "data-estado", "resultStates");
  await noteValues(page, result, null, "resultTexts");
  const started = Date.now();
  await page.click(`[data-accion="comprobar"][data-ejercicio="${exercise}"]`);
  const waited = await page
    .waitForFunction(() => ["bien", "mal"].includes(window.resultStates.at(-1)), undefined, { timeout })
    .then(() => true)
    .catch(() => false);
  const seen = await page.evaluate((result) => {
    const box = document.querySelector(result);
    const stop = (within) => within?.querySelector(":scope > .stopped")?.textContent ?? null;
    return {
      states: window.resultStates,
      said: window.resultTexts,
      state: box.dataset.estado,
      text: box.innerText,
      reports: box.querySelectorAll("pre").length,
      headline: box.querySelector(":scope > p")?.textContent,
      whole: box.querySelector(":scope > .case-title")?.textContent ?? null,
      wholeStop: stop(box),
      folded: [...box.querySelectorAll(":scope > details")].map((fold) => ({
        summary: fold.querySelector("summary").textContent,
        open: fold.open,
        stop: stop(fold),
      })),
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
