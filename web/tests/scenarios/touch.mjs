// filsum on a phone, by touch: "Fin de la entrada" by tap at the first prompt does what Ctrl-D
// does; "Ejecutar de nuevo" by tap starts again at the first prompt; a paste of 2, a tab, 3
// answers both sizes at once; lines edited before Enter (a line wider than the terminal taken
// back, a pasted tab taken back, a pasted tab across the row's end taken back) reach the program
// as the dialogue's first answer; a double tap, and two quick taps, make one run at its first
// prompt, with the focus in the terminal, which then follows the dialogue.
//
// Chromium alone: the phone's touch is emulated (taps, a touch screen), which only Chromium's
// driver does.
import { answerAt, typeDialogue } from "../support/dialogue.mjs";
import { expectScreen, expectScreenStart, typedAtFirstPrompt } from "../support/screen-expectations.mjs";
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

export async function run({ fail, site, wasi, underNode, dialogue: guide, aside }) {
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
