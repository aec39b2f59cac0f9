// A learner's path through radimet's practice tab on a phone, by touch, none of its steps
// farther than a screen from the one before: the exercise's hint opened under its statement;
// "Compilar y ejecutar", in the tab's bar, at hand from the line edited; after a failed compile
// the first explanation's button in sight, whose tap puts the line to change in the middle of the
// screen; the fix, and "Comprobar" within a screen of the line, its headline and first failing
// case in sight under it; "Paso a paso" at hand, the current line's code and "Siguiente" in
// sight; "Salir del paso a paso" in sight, which runs the program plainly. Then filsum on a
// phone, by touch: "Fin de la entrada" by tap at the first prompt does what Ctrl-D
// does; "Ejecutar de nuevo" by tap starts again at the first prompt; a paste of 2, a tab, 3
// answers both sizes at once; lines edited before Enter (a line wider than the terminal taken
// back, a pasted tab taken back, a pasted tab across the row's end taken back) reach the program
// as the dialogue's first answer; a double tap, and two quick taps, make one run at its first
// prompt, with the focus in the terminal, which then follows the dialogue.
//
// Chromium alone: the phone's touch is emulated (taps, a touch screen), which only Chromium's
// driver does.
import { answerAt, typeDialogue } from "../support/dialogue.mjs";
import { originalFile, PRACTICE, untilNotBuilt, writeFile } from "../support/practice-tab.mjs";
import { expectScreen, expectScreenStart, typedAtFirstPrompt } from "../support/screen-expectations.mjs";
import { waitFirstStep } from "../support/step-view.mjs";
import { nextStep, paste, screenText, terminalColumns, untilEnded } from "../support/terminal-screen.mjs";

export const onlyIn = "chromium";

const RESTART = '[data-accion="reiniciar"]';
const END_INPUT = '[data-accion="fin-entrada"]';
const PHONE = { viewport: { width: 360, height: 740 }, hasTouch: true, isMobile: true };

// What has the focus: "terminal", a control's data-accion, a role or a tag name.
const focused = (page) =>
  page.evaluate(() => {
    const element = document.activeElement;
    if (element.closest(".xterm")) return "terminal";
    return element.dataset.accion ?? element.getAttribute("role") ?? element.tagName.toLowerCase();
  });

// How far the page must scroll to show the element `selector` whole, below the tab's bar where
// the bar stands at the top of the screen over it: 0 when it is in sight.
const scrollTo = (page, selector) =>
  page.evaluate((selector) => {
    const element = document.querySelector(selector);
    const box = element.getBoundingClientRect();
    const bar = document.querySelector("[data-practica] .practice-bar");
    const stuck = bar && !bar.contains(element) && bar.getBoundingClientRect().top <= 1;
    const top = stuck ? bar.getBoundingClientRect().bottom : 0;
    if (box.top < top) return top - box.top;
    return Math.max(box.bottom - window.innerHeight, 0);
  }, selector);

// Whether the element `selector` is in sight, whole, below the tab's bar.
const inSight = async (page, selector) => (await scrollTo(page, selector)) === 0;

async function practiceByTouch(aside, fail, root) {
  const page = await aside(PHONE);
  const pw = page.playwright;
  const { program, exercise } = PRACTICE;
  const main = `${program}.cpp`;
  const source = originalFile(root, program, main);
  await page.goto(`${program}.html`);
  await nextStep(page, 0);
  await pw.tap('[data-accion="editar"]');
  await page.waitForFunction((main) => document.querySelector(`[data-archivo="${main}"] .cm-content`), main, {
    timeout: 30000,
  });
  // The statement and its hint, opened by a tap.
  const hint = `[data-practica] [data-pista="${exercise}"]`;
  await pw.locator(`${hint} summary`).scrollIntoViewIfNeeded();
  await pw.tap(`${hint} summary`);
  if (!(await page.evaluate((hint) => document.querySelector(hint).open, hint))) fail("a tap does not open the hint");
  // The learner edits, and compiles from where the line is.
  await writeFile(page, main, source.replace("    void salidaDatos();\n};", "    void salidaDatos();\n}"));
  const steps = [
    ['"Compilar y ejecutar"', '[data-accion="compilar"]'],
    ["the first explanation's button", "[data-diagnosticos] li button"],
  ];
  for (const [what, selector] of steps) {
    if (what.startsWith("the first")) {
      await untilNotBuilt(page);
      await page.waitForFunction(() => document.activeElement?.closest("[data-diagnosticos]"), undefined, {
        timeout: 5000,
      });
    }
    if (!(await inSight(page, selector))) fail(`on a phone, ${what} is not in sight where the learner is`);
    await pw.tap(selector);
  }
  await new Promise((wait) => setTimeout(wait, 300));
  const line = await page.evaluate(() => {
    const box = document.activeElement?.closest(".cm-editor")?.querySelector(".cm-activeLine")?.getBoundingClientRect();
    return box && [box.top / window.innerHeight, box.bottom / window.innerHeight];
  });
  if (!line || line[0] < 0.2 || line[1] > 0.8) fail(`on a phone, the line to change is not in the middle: ${line}`);
  // The fix, then "Comprobar" within a screen: its headline and first failing case under it.
  await writeFile(page, main, source);
  const checkButton = `[data-accion="comprobar"][data-ejercicio="${exercise}"]`;
  const far = await scrollTo(page, checkButton);
  if (far > PHONE.viewport.height) fail(`on a phone, "Comprobar" is ${far} px from the line just fixed`);
  await pw.locator(checkButton).scrollIntoViewIfNeeded();
  await pw.tap(checkButton);
  const result = `[data-resultado="${exercise}"]`;
  await page.waitForFunction((result) => document.querySelector(result).dataset.estado === "mal", result, {
    timeout: 60000,
  });
  for (const part of [`${result} > p`, `${result} > .case-title`]) {
    if (!(await inSight(page, part))) fail(`on a phone, after "Comprobar", ${part} is not in sight`);
  }
  // "Paso a paso", at hand in the bar: the terminal and the step's controls come into sight.
  if (!(await inSight(page, '[data-accion="paso-a-paso"]'))) fail('on a phone, "Paso a paso" is not at hand');
  await pw.tap('[data-accion="paso-a-paso"]');
  await waitFirstStep(page);
  for (const part of ['[data-accion="siguiente"]', "[data-linea-actual]"]) {
    if (!(await inSight(page, part))) fail(`on a phone, at the first step, ${part} is not in sight`);
  }
  await pw.tap('[data-accion="siguiente"]');
  await page.waitForFunction(() => Number(document.querySelector("[data-paso]").dataset.paso) === 2, undefined, {
    timeout: 30000,
  });
  if (!(await inSight(page, '[data-accion="salir-pasos"]')))
    fail('on a phone, "Salir del paso a paso" is not in sight');
  await pw.tap('[data-accion="salir-pasos"]');
  await nextStep(page, 0);
  const out = await page.evaluate(() => ({
    view: !document.querySelector("[data-paso]").hidden,
    state: document.querySelector(".console").dataset.estado,
  }));
  const screen = await screenText(page);
  if (out.view || out.state !== "esperando" || !screen.startsWith("PROGRAMA QUE CALCULA")) {
    fail(`on a phone, "Salir del paso a paso" does not run radimet plainly: ${JSON.stringify(out)} ${screen}`);
  }
  await page.close();
}

export async function run({ fail, site, wasi, root, underNode, dialogue: guide, aside }) {
  await practiceByTouch(aside, fail, root);
  const name = "filsum";
  const dialogue = guide(name);
  const page = await aside(PHONE);
  const pw = page.playwright;
  await page.goto(`${name}.html`);
  await nextStep(page, 0);
  await pw.tap(".program .xterm");
  const prompt = await screenText(page);
  const columns = await terminalColumns(page);

  // "Fin de la entrada" by tap at the first prompt: what Ctrl-D does there.
  await pw.tap(END_INPUT);
  await untilEnded(page);
  await expectScreen(page, fail, '"Fin de la entrada" at the first prompt', underNode(name, ""));

  // "Ejecutar de nuevo" by tap, then a paste with a tab answers both sizes at once.
  await pw.tap(RESTART);
  await nextStep(page, 0);
  await expectScreen(page, fail, '"Ejecutar de nuevo" by tap', prompt);
  await paste(page, "2\t3\n");
  await nextStep(page, 1);
  const pasted = await screenText(page);
  await expectScreenStart(page, fail, "a paste of 2, a tab, 3", typedAtFirstPrompt(site, wasi, name, prompt, "2\t3\n"));
  if (pasted.split("\n").length < 3) fail(`after a paste of 2, a tab, 3 the program still asks a size:\n${pasted}`);

  // Lines edited before Enter: each must reach the program as the dialogue's first answer, and
  // the screen show just that, as in the dialogue.
  const answer = answerAt(dialogue, prompt);
  const EDITS = [
    [
      "a line wider than the terminal, taken back",
      async () => {
        await page.keyboard.type(`${answer}${"x".repeat(columns + 5)}`);
        for (let i = 0; i < columns + 5; i++) await page.keyboard.press("Backspace");
      },
    ],
    [
      "a pasted tab, taken back",
      async () => {
        await paste(page, "7\t");
        await page.keyboard.press("Backspace");
        await page.keyboard.press("Backspace");
        await page.keyboard.type(answer);
      },
    ],
    [
      "a pasted tab across the row's end, taken back",
      async () => {
        const filler = "y".repeat(columns - prompt.length - answer.length - 3);
        await page.keyboard.type(answer + filler);
        await paste(page, "\t");
        for (let i = 0; i <= filler.length; i++) await page.keyboard.press("Backspace");
      },
    ],
  ];
  for (const [what, edit] of EDITS) {
    await pw.tap(RESTART);
    await nextStep(page, 0);
    await edit();
    await page.keyboard.press("Enter");
    await nextStep(page, 1);
    const screen = await screenText(page);
    try {
      answerAt(dialogue, screen);
      if (screen.split("\n").length !== 2) throw new Error(`${screen.split("\n").length} rows where 2 were due`);
    } catch (error) {
      fail(`${what}: ${error.message}\nscreen:\n${screen}`);
    }
  }

  // A double tap, and two starts in quick turn: one run, at its first prompt, with the focus.
  const STARTS = [
    ['a double click on "Ejecutar de nuevo"', () => pw.dblclick(RESTART)],
    [
      'two quick taps on "Ejecutar de nuevo"',
      async () => {
        await pw.tap(RESTART);
        await pw.waitForTimeout(50);
        await pw.tap(RESTART);
      },
    ],
  ];
  for (const [what, start] of STARTS) {
    await start();
    await nextStep(page, 0);
    await pw.waitForTimeout(300);
    await expectScreen(page, fail, what, prompt);
    const waits = await pw.locator(".console").getAttribute("data-esperas");
    if (waits !== "1") fail(`${what}: the program waited ${waits} times at its first prompt`);
    if ((await focused(page)) !== "terminal")
      fail(`${what}: the focus is on ${await focused(page)}, not in the terminal`);
    await typeDialogue(page, fail, `${what}, then the dialogue`, dialogue);
  }
}
