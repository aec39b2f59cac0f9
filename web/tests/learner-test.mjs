// Tests the built site in headless Chromium as its learners meet it: on the screens they have,
// with the keyboard alone, with a screen reader, by touch.
//
//   node learner-test.mjs --site DIR --root REPOSITORY --shots DIR --wasi RUNNER SCENARIO
//
// SCENARIO is one of:
//   axe       axe-core's WCAG 2.1 A and AA rules on the chooser and on every tab of every
//             program's page, on a wide and a narrow window: no violation.
//   layout    at 360×740 (touch), 1024×768 and 1366×768: no sideways scroll of the page, with
//             any tab shown; the terminal and the texts never overlap, wherever the page is
//             scrolled; the first prompt and both controls in sight. Screenshots go to DIR. A
//             window made narrow while the program runs: the terminal fits it again.
//   keyboard  the keyboard alone: Tab reaches every control and shows where the focus is; Tab,
//             Shift+Tab and Esc leave the terminal; the tabs follow the arrow keys; a whole dialogue,
//             a restart, a held Enter on "Ejecutar de nuevo" and the end of the input.
//   reader    Chromium's accessibility tree: one level-1 heading, Spanish names for the
//             terminal's input and the controls, and the whole dialogue after it is done.
//   touch     on a phone: "Fin de la entrada" and "Ejecutar de nuevo" by tap, a pasted tab,
//             Backspace over a wrapped line, a double tap and two quick starts make one run.
//   steps     "Paso a paso" on filsum by the keys alone, and axe-core's rules on it, with nothing
//             of the compiler fetched for the lesson as it stands; on a phone, the terminal
//             brought into sight when the step view starts.
import { mkdirSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";
import { parseArgs } from "node:util";
import { SITE } from "../src/site-paths.js";
import { answerAt, followDialogue, guideDialogue, programOutput, screenDifference } from "./support/dialogue.mjs";
import { finish, launchChromium, serveSite } from "./support/site-browser.mjs";
import { sitePrograms } from "./support/site-programs.mjs";
import { expandTabs, nextStep, screenText, terminalColumns, untilEnded } from "./support/terminal-screen.mjs";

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
const [scenario] = positionals;
const PHONE = { name: "360x740", viewport: { width: 360, height: 740 }, hasTouch: true, isMobile: true };
const SIZES = [
  PHONE,
  { name: "1024x768", viewport: { width: 1024, height: 768 } },
  { name: "1366x768", viewport: { width: 1366, height: 768 } },
];
const RESTART = '[data-accion="reiniciar"]';
const END_INPUT = '[data-accion="fin-entrada"]';

const problems = [];
const fail = (message) => problems.push(message);
const underNode = (name, input) => programOutput(values.site, values.wasi, name, input);

let served;
let browser;

// A new browser window of the given kind, watched for errors and requests to other origins.
async function open(kind, path) {
  const context = await browser.newContext(kind);
  const page = await context.newPage();
  page.on("console", (message) => {
    if (message.type() === "error") fail(`${path}: the browser's console shows an error: ${message.text()}`);
  });
  page.on("pageerror", (error) => fail(`${path}: the page raised an error: ${error.message}`));
  page.on("request", (request) => {
    const url = request.url();
    if (!url.startsWith(`${served.origin}/`) && !url.startsWith("data:")) fail(`${path}: the page asks for ${url}`);
  });
  await page.goto(`${served.origin}/${path}`);
  return { context, page };
}

// A program's page, once the program waits at its first prompt.
async function openProgram(kind, name) {
  const opened = await open(kind, `${name}.html`);
  await nextStep(opened.page, 0);
  return opened;
}

const check = (what, difference) => difference && fail(`${what}: ${difference}`);

// The screen compared with what it should show.
async function expectScreen(page, what, expected) {
  check(what, screenDifference(expected, await screenText(page), await terminalColumns(page)));
}

// The screen when the person's input was all typed at the first prompt: that prompt, the input
// echoed, and the rest of what the program writes for it.
const typedAtFirstPrompt = (name, prompt, input) => prompt + input + underNode(name, input).slice(prompt.length);

// The screen compared with the start of what it should show, up to where the program waits.
async function expectScreenStart(page, what, expected) {
  const actual = await screenText(page);
  const rows = actual.split("\n").length;
  const lines = expected.split("\n");
  const start = lines.slice(0, rows);
  const last = expandTabs(actual.split("\n").at(-1));
  if (!expandTabs(start.at(-1) ?? "").startsWith(last)) {
    return check(
      what,
      `the program waits after ${JSON.stringify(last)}, expected within ${JSON.stringify(start.at(-1))}\nscreen:\n${actual}`,
    );
  }
  start[start.length - 1] = actual.split("\n").at(-1);
  check(what, screenDifference(start.join("\n"), actual, await terminalColumns(page)));
}

// What has the focus: "terminal", a control's data-accion, a role or a tag name.
const focused = (page) =>
  page.evaluate(() => {
    const element = document.activeElement;
    if (element.closest(".xterm")) return "terminal";
    return element.dataset.accion ?? element.getAttribute("role") ?? element.tagName.toLowerCase();
  });
// Presses the key until the focus is on `wanted`, at most `limit` times; whether it got there.
const pressUntil = async (page, key, wanted, limit) => {
  for (let i = 0; i < limit; i++) {
    if ((await focused(page)) === wanted) return true;
    await page.keyboard.press(key);
  }
  return (await focused(page)) === wanted;
};

// A paste into the terminal, as the browser delivers one.
const paste = (page, text) =>
  page.evaluate((text) => {
    const data = new DataTransfer();
    data.setData("text/plain", text);
    const target = document.querySelector(".program .xterm-helper-textarea");
    target.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true }));
  }, text);

// axe-core's WCAG 2.1 A and AA rules on the page as it stands: each violation fails.
async function violations(page, where) {
  if (!(await page.evaluate(() => "axe" in window))) {
    const axe = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");
    await page.addScriptTag({ content: axe });
  }
  const found = await page.evaluate(() =>
    window.axe
      .run(document, { runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"] } })
      .then((result) =>
        result.violations.map(
          (v) =>
            `${v.id} (${v.help}): ${v.nodes
              .slice(0, 3)
              .map((n) => n.target.join(" "))
              .join("; ")}`,
        ),
      ),
  );
  for (const violation of found) fail(`${where}: ${violation}`);
}

async function axeScenario() {
  for (const kind of [SIZES[2], PHONE]) {
    const chooser = await open(kind, "index.html");
    await violations(chooser.page, `the chooser at ${kind.name}`);
    await chooser.context.close();
    for (const name of PROGRAMS) {
      const { context, page } = await openProgram(kind, name);
      const tabs = page.getByRole("tab");
      for (let i = 0; i < (await tabs.count()); i++) {
        await tabs.nth(i).click();
        // The practice tab makes its editors when it is first shown: they are judged once made.
        await page.waitForFunction(() =>
          [...document.querySelectorAll("[role=tabpanel]:not([hidden]) [data-archivo]")].every((file) =>
            file.querySelector(".cm-editor .cm-content[contenteditable=true]"),
          ),
        );
        await violations(page, `${name}.html at ${kind.name}, tab "${await tabs.nth(i).textContent()}"`);
      }
      await context.close();
    }
  }
}

// The step-by-step view of filsum, by the keys alone: no violation at its first step (main's
// matrix not yet filled, its cells set apart); → in the view goes one step on, ← one back; in
// the matrix's box, which scrolls, the arrows scroll it and leave the step as it is.
async function stepsScenario() {
  const { context, page } = await openProgram(SIZES[2], "filsum");
  // The lesson as it stands is stepped through with the site's own build: on a first visit,
  // nothing of the compiler is fetched for it.
  const compilerAsked = [];
  page.on("request", (request) => request.url().includes(`/${SITE.compiler}/`) && compilerAsked.push(request.url()));
  await page.click('[data-accion="editar"]');
  await page.click('[data-accion="paso-a-paso"]');
  const stepNumber = () => page.evaluate(() => Number(document.querySelector("[data-paso]").dataset.paso ?? 0));
  await page.waitForFunction(
    () =>
      Number(document.querySelector("[data-paso]").dataset.paso ?? 0) >= 1 &&
      document.querySelector("[data-paso] table"),
    undefined,
    { timeout: 120000 },
  );
  await violations(page, `filsum.html at ${SIZES[2].name}, "Paso a paso" at its first step`);
  if (compilerAsked.length) fail(`"Paso a paso" on the lesson as it stands fetches the compiler: ${compilerAsked[0]}`);
  const first = await stepNumber();
  await page.focus("[data-paso]");
  await page.keyboard.press("ArrowRight");
  await page.waitForFunction((step) => Number(document.querySelector("[data-paso]").dataset.paso) === step + 1, first);
  await page.keyboard.press("ArrowLeft");
  await page.waitForFunction((step) => Number(document.querySelector("[data-paso]").dataset.paso) === step, first);
  const matrix = page.locator('[data-funcion="main"] [data-variable="matriz"]');
  const inMatrix = () => page.evaluate(() => document.activeElement?.dataset.variable === "matriz");
  for (let presses = 0; presses < 10 && !(await inMatrix()); presses++) await page.keyboard.press("Tab");
  if (!(await inMatrix())) fail("Tab from the step view does not reach main's matrix");
  await matrix.evaluate((box) => {
    box.scrollLeft = 0;
  });
  await page.keyboard.press("ArrowRight");
  await page.waitForTimeout(300);
  if ((await stepNumber()) !== first)
    fail("→ in the matrix's box moves the step on, where it should scroll the matrix");
  const scrolled = await matrix.evaluate((box) => [box.scrollLeft, box.scrollWidth - box.clientWidth]);
  if (scrolled[1] > 0 && scrolled[0] === 0)
    fail("→ in the matrix's box, which is wider than the view, does not scroll it");
  await context.close();

  // On a phone the practice tab is far below the terminal: a run started there brings the
  // terminal into sight.
  const phone = await openProgram(PHONE, "filsum");
  await phone.page.click('[data-accion="editar"]');
  await phone.page.locator('[data-accion="paso-a-paso"]').scrollIntoViewIfNeeded();
  await phone.page.click('[data-accion="paso-a-paso"]');
  await phone.page.waitForFunction(
    () => Number(document.querySelector("[data-paso]").dataset.paso ?? 0) >= 1,
    undefined,
    {
      timeout: 120000,
    },
  );
  const terminal = await phone.page.evaluate(() => {
    const { top, bottom } = document.querySelector(".program .terminal").getBoundingClientRect();
    return { top, bottom, height: window.innerHeight };
  });
  if (terminal.bottom < 0 || terminal.top > terminal.height) {
    fail(`on a phone, "Paso a paso" leaves the terminal out of sight: ${JSON.stringify(terminal)}`);
  }
  await phone.context.close();
}

// Whether two boxes share any area.
const overlap = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

async function layoutScenario() {
  mkdirSync(values.shots, { recursive: true });
  for (const size of SIZES) {
    const chooser = await open(size, "index.html");
    const sideways = await chooser.page.evaluate(
      () => document.documentElement.scrollWidth - document.documentElement.clientWidth,
    );
    if (sideways > 0) fail(`the chooser at ${size.name} scrolls sideways by ${sideways} px`);
    await chooser.page.screenshot({ path: join(values.shots, `eleccion-${size.name}.png`) });
    await chooser.context.close();
    for (const name of PROGRAMS) {
      const where = `${name}.html at ${size.name}`;
      const { context, page } = await openProgram(size, name);
      await screenText(page); // the first prompt drawn
      const view = await page.evaluate(
        ([restart, endInput]) => {
          const box = (element) => element.getBoundingClientRect().toJSON();
          // The first prompt: the last row with text, the program's first row.
          const rows = [...document.querySelectorAll(".xterm-rows > div")].filter((row) => row.textContent.trim());
          const text = (row) => {
            const range = document.createRange();
            range.selectNodeContents(row);
            return range.getBoundingClientRect().toJSON();
          };
          return {
            width: innerWidth,
            height: innerHeight,
            terminal: box(document.querySelector(".terminal")),
            firstRow: text(rows[0]),
            prompt: text(rows.at(-1)),
            controls: [restart, endInput].map((selector) => box(document.querySelector(selector))),
          };
        },
        [RESTART, END_INPUT],
      );
      const inSight = (rect, within) =>
        rect.width > 0 &&
        rect.x >= within.x - 0.5 &&
        rect.x + rect.width <= within.x + within.width + 0.5 &&
        rect.y >= within.y - 0.5 &&
        rect.y + rect.height <= within.y + within.height + 0.5;
      const window_ = { x: 0, y: 0, width: view.width, height: view.height };
      for (const [what, rect] of [
        ["the program's first row", view.firstRow],
        ["the first prompt", view.prompt],
      ]) {
        if (!inSight(rect, window_) || !inSight(rect, view.terminal)) {
          fail(
            `${where}: ${what} is out of sight: ${JSON.stringify(rect)} in a terminal at ${JSON.stringify(view.terminal)}`,
          );
        }
      }
      for (const control of view.controls) {
        if (control.width === 0 || control.x < 0 || control.x + control.width > view.width) {
          fail(`${where}: a control is not in sight across the window: ${JSON.stringify(control)}`);
        }
      }
      await page.screenshot({ path: join(values.shots, `${name}-${size.name}.png`) });

      // Every tab shown, the page scrolled from top to bottom: never sideways, never overlapping.
      const tabs = page.getByRole("tab");
      for (let i = 0; i < (await tabs.count()); i++) {
        await tabs.nth(i).click();
        const label = await tabs.nth(i).textContent();
        const height = await page.evaluate(() => document.documentElement.scrollHeight);
        for (let y = 0; y <= height; y += Math.floor(view.height / 2)) {
          const seen = await page.evaluate((y) => {
            scrollTo(0, y);
            const box = (selector) => document.querySelector(selector).getBoundingClientRect().toJSON();
            return {
              sideways: document.documentElement.scrollWidth - document.documentElement.clientWidth,
              console: box(".console"),
              texts: box(".texts"),
            };
          }, y);
          if (seen.sideways > 0) fail(`${where}, tab "${label}": the page scrolls sideways by ${seen.sideways} px`);
          if (overlap(seen.console, seen.texts)) {
            fail(`${where}, tab "${label}", scrolled to ${y}: the terminal and the texts overlap`);
            break;
          }
        }
      }
      await context.close();
    }
  }

  // A window made narrow while the program runs: the terminal fits again and keeps its text.
  const { context, page } = await openProgram(SIZES[2], "filsum");
  await page.locator(".program .xterm").click();
  await page.keyboard.type("2\n");
  await nextStep(page, 1);
  const before = await screenText(page);
  const wide = await terminalColumns(page);
  await page.setViewportSize(PHONE.viewport);
  await page.waitForTimeout(300);
  const narrow = await terminalColumns(page);
  const sideways = await page.evaluate(
    () => document.documentElement.scrollWidth - document.documentElement.clientWidth,
  );
  const terminal = await page.evaluate(() => {
    const box = document.querySelector(".terminal");
    return { box: box.clientWidth, inside: box.scrollWidth };
  });
  if (!(narrow < wide) || sideways > 0)
    fail(
      `made narrow, the page scrolls sideways by ${sideways} px and the terminal goes from ${wide} to ${narrow} columns`,
    );
  if (narrow > 40 && terminal.inside > terminal.box)
    fail(`made narrow, the terminal of ${narrow} columns is wider than its box: ${JSON.stringify(terminal)}`);
  await expectScreen(page, "the screen made narrow", before);
  await context.close();
}

// Every element that Tab reaches on the page, in order, from the top.
async function tabOrder(page) {
  const order = [];
  await page.evaluate(() => document.activeElement?.blur());
  for (let i = 0; i < 80; i++) {
    await page.keyboard.press("Tab");
    const at = await page.evaluate(() => {
      const element = document.activeElement;
      if (!element || element === document.body) return null;
      // The focus ring: on the element itself, or for the terminal, around its box.
      const ringed = element.closest(".terminal") ?? element;
      const style = getComputedStyle(ringed);
      if (!element.dataset.orden) element.dataset.orden = String(document.querySelectorAll("[data-orden]").length);
      return {
        id: element.dataset.orden,
        what: element.closest(".xterm")
          ? "terminal"
          : (element.dataset.accion ?? element.getAttribute("role") ?? element.tagName.toLowerCase()),
        text: element.textContent.trim().slice(0, 40),
        ring: style.outlineStyle !== "none" && parseFloat(style.outlineWidth) >= 2,
      };
    });
    if (!at || order.some((seen) => seen.id === at.id)) break;
    order.push(at);
  }
  return order;
}

async function keyboardScenario() {
  const name = "filsum";
  const dialogue = guideDialogue(values.root, name);
  const { context, page } = await openProgram(SIZES[2], name);
  if ((await focused(page)) === "terminal") fail("the page puts the focus in the terminal on load");

  // Everything that can be used is reached by Tab, and shows that it has the focus.
  const order = await tabOrder(page);
  for (const reached of order) {
    if (!reached.ring) fail(`the focus on ${reached.what} "${reached.text}" is not visible`);
  }
  const kinds = order.map((reached) => reached.what);
  for (const wanted of ["terminal", "reiniciar", "fin-entrada", "tab", "tabpanel", "a"]) {
    if (!kinds.includes(wanted)) fail(`Tab never reaches the ${wanted}: it goes through ${kinds.join(", ")}`);
  }
  if (kinds.filter((kind) => kind === "tab").length !== 1) fail(`the tabs are not one tab stop: ${kinds.join(", ")}`);
  const visibleCodeBoxes = await page.locator('[role="tabpanel"]:not([hidden]) pre').count();
  if (kinds.filter((kind) => kind === "pre").length !== visibleCodeBoxes) {
    fail(`Tab reaches ${kinds.filter((kind) => kind === "pre").length} of the ${visibleCodeBoxes} code boxes shown`);
  }

  // Tab, Shift+Tab and Esc take the focus out of the terminal, each its way.
  for (const [key, next] of [
    ["Tab", "reiniciar"],
    ["Shift+Tab", null],
    ["Escape", "reiniciar"],
  ]) {
    await page.locator(".program .xterm").click();
    await page.keyboard.press(key);
    const now = await focused(page);
    if (now === "terminal" || (next && now !== next))
      fail(`${key} in the terminal leads to ${now}, not out to ${next ?? "what comes before"}`);
  }

  // The tabs: the arrow keys, Home and End move the selection, and the panel follows.
  await page.getByRole("tab").first().focus();
  const tabCount = await page.getByRole("tab").count();
  for (const [key, index] of [
    ["ArrowRight", 1 % tabCount],
    ["End", tabCount - 1],
    ["Home", 0],
    ["ArrowLeft", tabCount - 1],
    ["ArrowRight", 0],
  ]) {
    await page.keyboard.press(key);
    const seen = await page.evaluate(() => {
      const tabs = [...document.querySelectorAll('[role="tab"]')];
      const selected = tabs.findIndex((tab) => tab.getAttribute("aria-selected") === "true");
      const panels = [...document.querySelectorAll('[role="tabpanel"]')];
      return {
        selected,
        focus: tabs.indexOf(document.activeElement),
        stops: tabs.filter((tab) => tab.tabIndex === 0).length,
        shown: panels
          .filter((panel) => !panel.hidden)
          .map((panel) => document.getElementById(panel.getAttribute("aria-labelledby")) === tabs[selected]),
      };
    });
    if (seen.selected !== index || seen.focus !== index || seen.stops !== 1 || seen.shown.join() !== "true") {
      fail(
        `${key} on the tabs: expected tab ${index} selected, focused and labelling the one panel shown, got ${JSON.stringify(seen)}`,
      );
    }
  }

  // From a tab of code, Tab leads straight into its code box, where the arrow keys scroll.
  await page.keyboard.press("ArrowRight");
  await page.keyboard.press("Tab");
  const box = await page.evaluate(() => {
    const element = document.activeElement;
    return { tag: element.tagName.toLowerCase(), shown: !element.closest("[hidden]") };
  });
  if (box.tag !== "pre" || !box.shown) fail(`Tab from a tab of code leads to ${JSON.stringify(box)}, not its code box`);

  // A whole dialogue with keys alone: Tab into the terminal from the control before it.
  await page.locator(RESTART).focus();
  await page.keyboard.press("Shift+Tab");
  if ((await focused(page)) !== "terminal") fail(`Shift+Tab from "Ejecutar de nuevo" leads to ${await focused(page)}`);
  const prompt = await screenText(page);
  try {
    await followDialogue(page, dialogue);
    await expectScreen(page, "the dialogue typed with keys alone", dialogue);
  } catch (error) {
    fail(`the dialogue with keys alone: ${error.message}\nscreen:\n${await screenText(page)}`);
  }

  // A restart with keys alone, Enter held down on the button: one run, at the first prompt,
  // where the typing goes, and "Fin de la entrada" by key ends it.
  await page.keyboard.press("Tab");
  if ((await focused(page)) !== "reiniciar") fail(`Tab after the dialogue leads to ${await focused(page)}`);
  await page.keyboard.down("Enter");
  for (let i = 0; i < 3; i++) await page.keyboard.down("Enter"); // the key's repeats
  await page.keyboard.up("Enter");
  await nextStep(page, 0);
  await page.waitForTimeout(300);
  await expectScreen(page, 'a held Enter on "Ejecutar de nuevo"', prompt);
  if ((await focused(page)) !== "terminal")
    fail(`after "Ejecutar de nuevo" by key the focus is on ${await focused(page)}`);
  await page.keyboard.type("2");
  if (!(await pressUntil(page, "Tab", "fin-entrada", 3)))
    fail('Tab from the terminal does not reach "Fin de la entrada"');
  // As Ctrl-D: the first sends the line as it is, the second, at a line with nothing, ends.
  await page.keyboard.press("Enter");
  await nextStep(page, 1);
  await page.keyboard.press("Enter");
  await untilEnded(page);
  await expectScreen(page, '"Fin de la entrada" by key after typing 2', typedAtFirstPrompt(name, prompt, "2"));
  await context.close();
}

async function readerScenario() {
  const chooser = await open(SIZES[2], "index.html");
  const tree = async (page) => {
    const cdp = await page.context().newCDPSession(page);
    const { nodes } = await cdp.send("Accessibility.getFullAXTree");
    await cdp.detach();
    const property = (node, key) => node.properties?.find((p) => p.name === key)?.value.value;
    return nodes
      .filter((node) => !node.ignored)
      .map((node) => ({ role: node.role?.value, name: node.name?.value ?? "", level: property(node, "level") }));
  };
  const levelOne = (nodes) => nodes.filter((node) => node.role === "heading" && node.level === 1).length;
  const onChooser = levelOne(await tree(chooser.page));
  if (onChooser !== 1) fail(`the chooser has ${onChooser} level-1 headings`);
  await chooser.context.close();

  for (const name of PROGRAMS) {
    const dialogue = guideDialogue(values.root, name);
    const { context, page } = await openProgram(SIZES[2], name);
    let nodes = await tree(page);
    if (levelOne(nodes) !== 1) fail(`${name}.html has ${levelOne(nodes)} level-1 headings`);
    const input = nodes.find((node) => node.role === "textbox");
    if (!input?.name.startsWith("Entrada de la terminal"))
      fail(`${name}.html: the terminal's input is named ${JSON.stringify(input?.name)}`);
    for (const label of ["Ejecutar de nuevo", "Fin de la entrada (Ctrl-D)"]) {
      if (!nodes.some((node) => node.role === "button" && node.name === label))
        fail(`${name}.html: no button named "${label}"`);
    }
    await page.locator(".program .xterm").click();
    await followDialogue(page, dialogue);
    // Every line of the dialogue, prompts, answers and results, reaches the tree.
    const wanted = dialogue
      .split("\n")
      .map((line) => expandTabs(line).trim())
      .filter(Boolean);
    let missing = wanted;
    for (let tries = 0; tries < 30 && missing.length; tries++) {
      await page.waitForTimeout(200);
      nodes = await tree(page);
      const texts = nodes.map((node) => node.name.replace(/\u00a0/g, " ").trim());
      missing = wanted.filter((line) => !texts.some((text) => text === line || text.startsWith(`${line} `)));
    }
    if (missing.length) fail(`${name}.html: the accessibility tree lacks ${JSON.stringify(missing)}`);
    await context.close();
  }
}

async function touchScenario() {
  const name = "filsum";
  const dialogue = guideDialogue(values.root, name);
  const { context, page } = await openProgram(PHONE, name);
  await page.tap(".program .xterm");
  const prompt = await screenText(page);
  const columns = await terminalColumns(page);

  // "Fin de la entrada" by tap at the first prompt: what Ctrl-D does there.
  await page.tap(END_INPUT);
  await untilEnded(page);
  await expectScreen(page, '"Fin de la entrada" at the first prompt', underNode(name, ""));

  // "Ejecutar de nuevo" by tap, then a paste with a tab answers both sizes at once.
  await page.tap(RESTART);
  await nextStep(page, 0);
  await expectScreen(page, '"Ejecutar de nuevo" by tap', prompt);
  await paste(page, "2\t3\n");
  await nextStep(page, 1);
  const pasted = await screenText(page);
  await expectScreenStart(page, "a paste of 2, a tab, 3", typedAtFirstPrompt(name, prompt, "2\t3\n"));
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
    await page.tap(RESTART);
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
    ['a double click on "Ejecutar de nuevo"', () => page.dblclick(RESTART)],
    [
      'two quick taps on "Ejecutar de nuevo"',
      async () => {
        await page.tap(RESTART);
        await page.waitForTimeout(50);
        await page.tap(RESTART);
      },
    ],
  ];
  for (const [what, start] of STARTS) {
    await start();
    await nextStep(page, 0);
    await page.waitForTimeout(300);
    await expectScreen(page, what, prompt);
    const waits = await page.locator(".console").getAttribute("data-esperas");
    if (waits !== "1") fail(`${what}: the program waited ${waits} times at its first prompt`);
    if ((await focused(page)) !== "terminal")
      fail(`${what}: the focus is on ${await focused(page)}, not in the terminal`);
    try {
      await followDialogue(page, dialogue);
      await expectScreen(page, `${what}, then the dialogue`, dialogue);
    } catch (error) {
      fail(`${what}, then the dialogue: ${error.message}\nscreen:\n${await screenText(page)}`);
    }
  }
  await context.close();
}

const SCENARIOS = {
  axe: axeScenario,
  layout: layoutScenario,
  keyboard: keyboardScenario,
  reader: readerScenario,
  touch: touchScenario,
  steps: stepsScenario,
};

async function main() {
  if (!SCENARIOS[scenario]) throw new Error(`no scenario ${scenario}: one of ${Object.keys(SCENARIOS).join(", ")}`);
  served = await serveSite(values.site);
  browser = await launchChromium();
  try {
    await SCENARIOS[scenario]();
  } catch (error) {
    fail(`the ${scenario} scenario stopped: ${error.stack}`);
  } finally {
    await browser.close();
    served.stop();
  }
}

await main();
finish(problems, scenario);
