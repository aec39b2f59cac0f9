// The dialogue that a program's guide shows, and a person following it on the page: what they
// type at each prompt, and how the screen compares with what was expected.
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { marked } from "marked";
import { SITE } from "../../src/site-paths.js";
import { ENDED, nextStep, screenLines, screenText, statusText, terminalColumns, visible } from "./terminal-screen.mjs";

// What the site's .wasm of a program writes under Node's WASI (the runner) for this input.
export function programOutput(site, runner, name, input) {
  const wasm = join(site, SITE.programs, `${name}.wasm`);
  return execFileSync(process.execPath, ["--no-warnings", runner, wasm], { input, encoding: "utf8" });
}

// On the page there is no window to keep open: filsum ends without its console's wait.
export const CONSOLE_WAIT = "Presione una tecla para continuar . . .";

// The dialogue block of the program's guide, as it shows on the page.
export function guideDialogue(root, name) {
  const tokens = marked.lexer(readFileSync(join(root, name, "README.md"), "utf8"));
  const at = tokens.findIndex(
    (token, i) =>
      token.type === "html" && token.text.trim() === `<!-- dialogo: ${name} -->` && tokens[i + 1]?.type === "code",
  );
  if (at < 0) throw new Error(`${name}/README.md shows no dialogue of ${name}`);
  return tokens[at + 1].text
    .split("\n")
    .filter((line) => line.trimEnd() !== CONSOLE_WAIT)
    .join("\n");
}

// What the person typed at this point of the dialogue: the rest of the screen's current line,
// or null when the dialogue is over.
export function answerAt(dialogue, screen) {
  const want = dialogue.trimEnd().split("\n");
  const got = screen.split("\n");
  const partial = got.pop();
  for (let i = 0; i < got.length; i++) {
    if (visible(got[i]) !== visible(want[i] ?? "")) {
      throw new Error(`line ${i + 1}: expected ${JSON.stringify(want[i])}, saw ${JSON.stringify(got[i])}`);
    }
  }
  if (got.length >= want.length) {
    if (!partial.trim()) return null;
    throw new Error(`the dialogue is over, but the program writes ${JSON.stringify(partial)} and waits`);
  }
  const line = want[got.length];
  if (line.startsWith(partial)) return line.slice(partial.length);
  if (partial.trimEnd() === line) return "";
  throw new Error(
    `line ${got.length + 1}: expected ${JSON.stringify(line)}, but the program waits after ${JSON.stringify(partial)}`,
  );
}

// Types the dialogue's answers whenever the program waits; returns them (null for Ctrl-D). The
// first answer starts with a wrong key taken back with Backspace, as a person may type it.
export async function followDialogue(page, dialogue) {
  const answers = [];
  let step = await nextStep(page, 0);
  while (!step.ended) {
    const answer = answerAt(dialogue, await screenText(page));
    answers.push(answer);
    if (answer === null) {
      await page.keyboard.press("Control+d");
    } else {
      if (answers.length === 1) {
        await page.keyboard.type("9");
        await page.keyboard.press("Backspace");
      }
      await page.keyboard.type(answer, { delay: 5 });
      await page.keyboard.press("Enter");
    }
    step = await nextStep(page, step.waits);
  }
  return answers;
}

// The first row where a screen differs from the expected text, or null when it does not.
export function screenDifference(expected, actual, columns) {
  const want = screenLines(expected, columns);
  const got = screenLines(actual, columns);
  const length = Math.max(want.length, got.length);
  for (let i = 0; i < length; i++) {
    if (want[i] !== got[i]) {
      return `line ${i + 1}: expected ${JSON.stringify(want[i])}, got ${JSON.stringify(got[i])}\nscreen:\n${actual}`;
    }
  }
  return null;
}

// The dialogue typed into the program waiting on the page, as followDialogue types it: the
// screen must then show the dialogue, and the page say that the program ended with status 0.
// Each problem goes to `fail(message)`, the message starting with `what`; the answers typed, or
// null when the page left the dialogue.
export async function typeDialogue(page, fail, what, dialogue) {
  let answers;
  try {
    answers = await followDialogue(page, dialogue);
  } catch (error) {
    fail(`${what}: the page leaves the dialogue: ${error.message}\nscreen:\n${await screenText(page)}`);
    return null;
  }
  const difference = screenDifference(dialogue, await screenText(page), await terminalColumns(page));
  if (difference) fail(`${what}: ${difference}`);
  const status = await statusText(page);
  if (status !== ENDED) fail(`${what}: at the end the page says: ${status}`);
  return answers;
}
