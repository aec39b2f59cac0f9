// Tests the built site in headless Chromium, as a person uses it:
//
//   node page-test.mjs --site DIR --root REPOSITORY --shots DIR --wasi RUNNER PROGRAM
//   node page-test.mjs --site DIR --root REPOSITORY choice
//
// For PROGRAM: open index.html?programa=PROGRAM (which leads to PROGRAM.html), click the
// terminal and type the dialogue that the
// program's guide shows, key by key, whenever the page says that the program waits; the
// terminal must then show that dialogue, and the page the exit status 0. "Ejecutar de nuevo"
// must start a new run at the first prompt, where Ctrl-D ends the input: the screen must then be
// what the same .wasm writes under Node's WASI (RUNNER) for an empty input. The browser's
// console must show no error and the page must ask nothing of another origin. A screenshot of
// the dialogue goes to DIR/PROGRAM.png.
// choice: the plain index.html offers every program, each with what it teaches, on a page of
// its own.
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { parseArgs } from "node:util";
import { marked } from "marked";
import { launchChromium, serveSite } from "./site-browser.mjs";
import { nextStep, screenLines, screenText, terminalColumns, untilEnded, visible } from "./terminal-screen.mjs";

const { values, positionals } = parseArgs({
  options: {
    site: { type: "string" },
    root: { type: "string" },
    shots: { type: "string" },
    wasi: { type: "string" },
  },
  allowPositionals: true,
});
const [program] = positionals;
const PROGRAMS = ["ciclorep", "filsum", "radimet"];
// On the page there is no window to keep open: filsum ends without its console's wait.
const CONSOLE_WAIT = "Presione una tecla para continuar . . .";

const problems = [];
const fail = (message) => problems.push(message);

// The dialogue block of the program's guide, as it shows on the page.
function guideDialogue(name) {
  const tokens = marked.lexer(readFileSync(join(values.root, name, "README.md"), "utf8"));
  const at = tokens.findIndex(
    (token, i) => token.type === "html" && token.text.trim() === `<!-- dialogo: ${name} -->` &&
      tokens[i + 1]?.type === "code",
  );
  if (at < 0) throw new Error(`${name}/README.md shows no dialogue of ${name}`);
  return tokens[at + 1].text.split("\n").filter((line) => line.trimEnd() !== CONSOLE_WAIT).join("\n");
}

// What the person typed at this point of the dialogue: the rest of the screen's current line,
// or null when the dialogue is over.
function answerAt(dialogue, screen) {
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
  throw new Error(`line ${got.length + 1}: expected ${JSON.stringify(line)}, but the program waits after ${JSON.stringify(partial)}`);
}

// Types the dialogue's answers whenever the program waits; returns them (null for Ctrl-D). The
// first answer starts with a wrong key taken back with Backspace, as a person may type it.
async function followDialogue(page, dialogue) {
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

// What the same .wasm writes under Node's WASI for this input.
function underNode(input) {
  const wasm = join(values.site, "programas", `${program}.wasm`);
  return execFileSync(process.execPath, ["--no-warnings", values.wasi, wasm], { input, encoding: "utf8" });
}

function compare(what, expected, actual, columns) {
  const want = screenLines(expected, columns);
  const got = screenLines(actual, columns);
  const length = Math.max(want.length, got.length);
  for (let i = 0; i < length; i++) {
    if (want[i] !== got[i]) {
      fail(`${what}: line ${i + 1}: expected ${JSON.stringify(want[i])}, got ${JSON.stringify(got[i])}\nscreen:\n${actual}`);
      return;
    }
  }
}

async function statusText(page) {
  return (await page.locator(".programa:not([hidden]) .estado").textContent()).trim();
}

async function main() {
  const served = await serveSite(values.site);
  const origin = served.origin;
  const browser = await launchChromium();
  try {
    const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
    page.on("console", (message) => {
      if (message.type() === "error") fail(`the browser's console shows an error: ${message.text()}`);
    });
    page.on("pageerror", (error) => fail(`the page raised an error: ${error.message}`));
    page.on("request", (request) => {
      const url = request.url();
      if (!url.startsWith(`${origin}/`) && !url.startsWith("data:")) fail(`the page asks for ${url}`);
    });

    if (program === "choice") {
      await page.goto(`${origin}/index.html`);
      const choices = await page.locator("#eleccion li").allTextContents();
      for (const name of PROGRAMS) {
        const link = page.locator(`#eleccion a[href="${name}.html"]`);
        if ((await link.count()) !== 1) fail(`index.html offers no link to ${name}`);
        const sentence = choices.find((choice) => choice.startsWith(name));
        if (!sentence || !sentence.includes("enseña")) fail(`index.html says nothing of what ${name} teaches`);
      }
      if (await page.locator(".programa:not([hidden])").count()) fail("a program is shown before one is chosen");
      return;
    }

    await page.goto(`${origin}/index.html?programa=${program}`);
    if (!page.url().endsWith(`/${program}.html`)) fail(`index.html?programa=${program} leads to ${page.url()}`);
    await page.locator(".programa .xterm").click();
    const dialogue = guideDialogue(program);
    let answers = [];
    try {
      answers = await followDialogue(page, dialogue);
    } catch (error) {
      fail(`the page leaves the dialogue: ${error.message}\nscreen:\n${await screenText(page)}`);
    }
    compare("the dialogue", dialogue, await screenText(page), await terminalColumns(page));
    const ended = await statusText(page);
    if (ended !== "El programa terminó con el estado 0.") fail(`at the end the page says: ${ended}`);
    mkdirSync(values.shots, { recursive: true });
    await page.screenshot({ path: join(values.shots, `${program}.png`), fullPage: true });

    // A new run shows the first prompt again; Ctrl-D there ends the input.
    await page.click(`[data-accion="reiniciar"]`);
    await nextStep(page, 0);
    const first = await screenText(page);
    try {
      answerAt(dialogue, first);
    } catch (error) {
      fail(`the new run does not start at the first prompt: ${error.message}`);
    }
    await page.keyboard.press("Control+d");
    await untilEnded(page);
    compare("Ctrl-D at the first prompt", underNode(""), await screenText(page), await terminalColumns(page));
    const status = await statusText(page);
    if (status !== "El programa terminó con el estado 0.") fail(`after Ctrl-D the page says: ${status}`);

    // The answers typed ahead, pasted at once at the first prompt: the terminal echoes them at
    // once, and the program takes them one by one, as on a console.
    await page.click(`[data-accion="reiniciar"]`);
    await nextStep(page, 0);
    const lines = answers.filter((answer) => answer !== null);
    const prompt = await screenText(page);
    await page.evaluate((text) => {
      // A paste: the terminal takes all the lines in one go, before the program reads any.
      const data = new DataTransfer();
      data.setData("text/plain", text);
      const target = document.querySelector(".programa:not([hidden]) .xterm-helper-textarea");
      target.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true }));
    }, lines.map((line) => `${line}\n`).join(""));
    if (answers.includes(null)) await page.keyboard.press("Control+d");
    await untilEnded(page);
    const output = underNode(lines.map((line) => `${line}\n`).join(""));
    if (!output.startsWith(prompt)) fail(`the first prompt ${JSON.stringify(prompt)} is not how the program starts`);
    const typedAhead = prompt + lines.map((line) => `${line}\n`).join("") + output.slice(prompt.length);
    compare("answers typed ahead", typedAhead, await screenText(page), await terminalColumns(page));
  } finally {
    await browser.close();
    served.stop();
  }
}

await main();
if (problems.length) {
  for (const problem of problems) console.log(`FAIL: ${problem}`);
  process.exitCode = 1;
} else {
  console.log(`ok: ${program}`);
}
