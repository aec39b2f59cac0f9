// Each program's guide dialogue, as a person follows it on the page. For each program:
// index.html?programa=PROGRAM leads to PROGRAM.html; the dialogue that the program's guide shows
// is typed into the terminal key by key (the first answer with a wrong key taken back with
// Backspace) whenever the page says that the program waits; the terminal then shows that
// dialogue, and the page the exit status 0. "Ejecutar de nuevo" starts a new run at the first
// prompt, where Ctrl-D ends the input: the screen is then what the same .wasm writes under
// Node's WASI for an empty input. The answers pasted at once at the first prompt: the terminal
// echoes them at once, and the program takes them one by one, as on a console.
//
// The paste is an event made in the page, as the browser delivers one: not in Firefox, whose
// ClipboardEvent made by a script comes with its DataTransfer emptied, and whose driver has no
// clipboard to paste from.
import { answerAt, typeDialogue } from "../support/dialogue.mjs";
import { expectScreen } from "../support/screen-expectations.mjs";
import { ENDED, nextStep, paste, screenText, statusText, untilEnded } from "../support/terminal-screen.mjs";

export async function run({ engine, page, programs, fail, shot, dialogue: guide, underNode }) {
  for (const name of programs) {
    await page.goto(`index.html?programa=${name}`);
    const led = await page.evaluate(() => location.href);
    if (!led.endsWith(`/${name}.html`)) fail(`index.html?programa=${name} leads to ${led}`);
    await nextStep(page, 0);
    await page.click(".program .xterm");
    const dialogue = guide(name);
    const answers = await typeDialogue(page, fail, `${name}'s dialogue`, dialogue);
    await shot(page, name);

    // A new run shows the first prompt again; Ctrl-D there ends the input.
    await page.click('[data-accion="reiniciar"]');
    await nextStep(page, 0);
    const prompt = await screenText(page);
    try {
      answerAt(dialogue, prompt);
    } catch (error) {
      fail(`${name}: the new run does not start at the first prompt: ${error.message}`);
    }
    await page.keyboard.press("Control+d");
    await untilEnded(page);
    await expectScreen(page, fail, `${name}: Ctrl-D at the first prompt`, underNode(name, ""));
    const status = await statusText(page);
    if (status !== ENDED) fail(`${name}: after Ctrl-D the page says: ${status}`);
    if (!answers || engine === "firefox") continue;

    // The answers typed ahead, pasted at once at the first prompt.
    await page.click('[data-accion="reiniciar"]');
    await nextStep(page, 0);
    const lines = answers.filter((answer) => answer !== null).map((line) => `${line}\n`);
    await paste(page, lines.join(""));
    if (answers.includes(null)) await page.keyboard.press("Control+d");
    await untilEnded(page);
    const output = underNode(name, lines.join(""));
    if (!output.startsWith(prompt)) {
      fail(`${name}: the first prompt ${JSON.stringify(prompt)} is not how the program starts`);
    }
    const typedAhead = prompt + lines.join("") + output.slice(prompt.length);
    await expectScreen(page, fail, `${name}: answers typed ahead`, typedAhead);
  }
}
