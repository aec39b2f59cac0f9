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
// its own; and every link of every page leads to a file the site serves, and to the element
// that its # names.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { parseArgs } from "node:util";
import { answerAt, followDialogue, guideDialogue, programOutput, screenDifference } from "./support/dialogue.mjs";
import { finish, launchChromium, serveSite } from "./support/site-browser.mjs";
import { sitePrograms } from "./support/site-programs.mjs";
import { nextStep, screenText, terminalColumns, untilEnded } from "./support/terminal-screen.mjs";

const { values, positionals } = parseArgs({
  options: {
    site: { type: "string" },
    root: { type: "string" },
    shots: { type: "string" },
    wasi: { type: "string" },
  },
  allowPositionals: true,
});
const PROGRAMS = sitePrograms(values.site);
const [program] = positionals;

const problems = [];
const fail = (message) => problems.push(message);

// What the same .wasm writes under Node's WASI for this input.
const underNode = (input) => programOutput(values.site, values.wasi, program, input);

function compare(what, expected, actual, columns) {
  const difference = screenDifference(expected, actual, columns);
  if (difference) fail(`${what}: ${difference}`);
}

async function statusText(page) {
  return (await page.locator(".program:not([hidden]) .status").textContent()).trim();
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
        if (!sentence?.includes("enseña")) fail(`index.html says nothing of what ${name} teaches`);
      }
      if (await page.locator(".program:not([hidden])").count()) fail("a program is shown before one is chosen");

      // Every link of every page leads somewhere on the site: a file it serves, and on a page
      // the element that its # names (a guide's heading, for the guide's own links).
      for (const from of ["index.html", ...PROGRAMS.map((name) => `${name}.html`)]) {
        await page.goto(`${origin}/${from}`);
        const broken = await page.evaluate(async () => {
          const files = new Map();
          const found = [];
          for (const link of document.querySelectorAll("a[href]")) {
            const url = new URL(link.href);
            if (url.origin !== location.origin) continue;
            const file = `${url.origin}${url.pathname}`;
            if (!files.has(file)) {
              const response = await fetch(file);
              files.set(file, response.ok ? await response.text() : null);
            }
            const text = files.get(file);
            const id = decodeURIComponent(url.hash.slice(1));
            if (text === null) found.push(`${link.getAttribute("href")}: the site has no such file`);
            else if (id && !new DOMParser().parseFromString(text, "text/html").getElementById(id)) {
              found.push(`${link.getAttribute("href")}: the page has no element with that id`);
            }
          }
          return found;
        });
        for (const link of broken) fail(`${from} links to ${link}`);
      }
      return;
    }

    await page.goto(`${origin}/index.html?programa=${program}`);
    if (!page.url().endsWith(`/${program}.html`)) fail(`index.html?programa=${program} leads to ${page.url()}`);
    await page.locator(".program .xterm").click();
    const dialogue = guideDialogue(values.root, program);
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
    await page.evaluate(
      (text) => {
        // A paste: the terminal takes all the lines in one go, before the program reads any.
        const data = new DataTransfer();
        data.setData("text/plain", text);
        const target = document.querySelector(".program:not([hidden]) .xterm-helper-textarea");
        target.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true }));
      },
      lines.map((line) => `${line}\n`).join(""),
    );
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
finish(problems, program);
