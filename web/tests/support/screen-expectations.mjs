// The terminal's screen held to what it should show; each difference goes to `fail(message)`,
// the message starting with `what`.
import { programOutput, screenDifference } from "./dialogue.mjs";
import { expandTabs, screenText, terminalColumns } from "./terminal-screen.mjs";

// The whole screen compared with the expected text.
export async function expectScreen(page, fail, what, expected) {
  const difference = screenDifference(expected, await screenText(page), await terminalColumns(page));
  if (difference) fail(`${what}: ${difference}`);
}

// The screen compared with the start of what it should show, up to where the program waits.
export async function expectScreenStart(page, fail, what, expected) {
  const actual = await screenText(page);
  const rows = actual.split("\n").length;
  const start = expected.split("\n").slice(0, rows);
  const last = expandTabs(actual.split("\n").at(-1));
  if (!expandTabs(start.at(-1) ?? "").startsWith(last)) {
    fail(
      `${what}: the program waits after ${JSON.stringify(last)}, expected within ${JSON.stringify(start.at(-1))}\nscreen:\n${actual}`,
    );
    return;
  }
  start[start.length - 1] = actual.split("\n").at(-1);
  const difference = screenDifference(start.join("\n"), actual, await terminalColumns(page));
  if (difference) fail(`${what}: ${difference}`);
}

// The screen when the person's input was all typed at the first prompt: that prompt, the input
// echoed, and the rest of what the site's .wasm of the program writes for it under Node's WASI
// (`runner`).
export const typedAtFirstPrompt = (site, runner, name, prompt, input) =>
  prompt + input + programOutput(site, runner, name, input).slice(prompt.length);
