// Tests the built site in one browser engine, as a learner meets it there: the same scenarios
// for Chromium, Firefox and WebKit, one browser session for all of them, driven through the
// page's data-* controls and what a person sees (browser-page.mjs says how each engine is driven).
//
//   node engine-test.mjs --engine ENGINE --site DIR --root REPOSITORY --shots DIR
//
// ENGINE is chromium, firefox or webkit (webkit needs an X display: run it under xvfb-run).
// The scenarios, in turn:
//   dialogue   each program's guide dialogue typed into its page, key by key, whenever the page
//              says that the program waits: the screen shows that dialogue, the page says that
//              the program ended with status 0.
//   keyboard   the page takes no focus on load; Tab reaches the terminal; Esc leaves it for
//              "Ejecutar de nuevo", however the terminal got the focus, and the focus is drawn.
//   layout     at 360x740 and 1366x768, with any tab shown, the page never scrolls sideways;
//              the first prompt is in sight; the terminal box shows no native scrollbar strip
//              that scrolls nothing (or less than its own width).
//   practice   the "Practicar" tab of radimet: "Compilar y ejecutar" the program unchanged, whose
//              compiled program waits at its first prompt and finishes its dialogue; "Comprobar"
//              radimet-pi says "mal" with a report; the solution typed into the editor, "bien".
// After each, neither the driver nor the page's own record (watched-site.mjs) may show an error
// in the console, an uncaught error, an unhandled rejection or a request outside the site.
// Screenshots go to DIR/ENGINE-*.png; the times of the practice tab are printed.
import { execFileSync } from "node:child_process";
import { cpSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { parseArgs } from "node:util";
import { launchPage } from "./browser-page.mjs";
import { followDialogue, guideDialogue, screenDifference } from "./dialogue.mjs";
import { finish } from "./site-browser.mjs";
import { nextStep, screenText, terminalColumns } from "./terminal-screen.mjs";
import { serveWatchedSite } from "./watched-site.mjs";

const { values } = parseArgs({
  options: {
    engine: { type: "string" },
    site: { type: "string" },
    root: { type: "string" },
    shots: { type: "string" },
  },
});
const { engine } = values;
const PROGRAMS = ["ciclorep", "filsum", "radimet"];
const WIDE = { width: 1366, height: 768 };
const SIZES = [{ width: 360, height: 740 }, WIDE];
const ENDED = "El programa terminó con el estado 0.";
// The practice tab's program and exercise: the quickest to compile and check.
const PRACTICE = { program: "radimet", exercise: "radimet-pi" };
// The first compile fetches the compiler and compiles it, the slowest step by far: some 25 s in
// WebKit on two cores, and more beside other work.
const COMPILE_TIMEOUT = 300000;

const problems = [];
let scenario = "";
const fail = (message) => problems.push(`${engine}, ${scenario}: ${message}`);
const seconds = (since) => ((Date.now() - since) / 1000).toFixed(1);
const shot = (page, name) => page.screenshot({ path: join(values.shots, `${engine}-${name}.png`) });

async function expectScreen(page, what, expected) {
  const difference = screenDifference(expected, await screenText(page), await terminalColumns(page));
  if (difference) fail(`${what}: ${difference}`);
}

// What the page says of the program, under the terminal.
const statusText = (page) => page.evaluate(() => document.querySelector(".consola .estado").textContent.trim());

// What has the focus: "terminal", a control's data-accion, a role or a tag name, and whether
// the focus is drawn: an outline at least 2 px wide, for the terminal around its box.
const focus = (page) =>
  page.evaluate(() => {
    const element = document.activeElement ?? document.body;
    const ringed = element.closest(".terminal") ?? element;
    const style = getComputedStyle(ringed);
    return {
      on: element.closest(".terminal")
        ? "terminal"
        : (element.dataset.accion ?? element.getAttribute("role") ?? element.tagName.toLowerCase()),
      outline: `${style.outlineStyle} ${style.outlineWidth} ${style.outlineColor}`,
      drawn: style.outlineStyle !== "none" && parseFloat(style.outlineWidth) >= 2,
    };
  });

// A program's page, opened afresh, once the program waits at its first prompt.
async function openProgram(page, name) {
  await page.goto(`${name}.html`);
  await nextStep(page, 0);
}

async function dialogueScenario(page) {
  for (const name of PROGRAMS) {
    await openProgram(page, name);
    await page.click(".programa .xterm");
    const dialogue = guideDialogue(values.root, name);
    try {
      await followDialogue(page, dialogue);
    } catch (error) {
      fail(`${name}: the page leaves the dialogue: ${error.message}\nscreen:\n${await screenText(page)}`);
      continue;
    }
    await expectScreen(page, `${name}'s dialogue`, dialogue);
    const status = await statusText(page);
    if (status !== ENDED) fail(`${name}: at the end the page says: ${status}`);
    await shot(page, name);
  }
}

// The ways into the terminal, each from the page as it loads (a browser may draw the focus
// once the keyboard was used on the page, and not before), then Esc, which must lead to
// "Ejecutar de nuevo" with the focus drawn.
const WAYS_IN = [
  ["Tab from the top of the page", async (page) => {
    for (let presses = 0; presses < 6 && (await focus(page)).on !== "terminal"; presses++) {
      await page.keyboard.press("Tab");
    }
  }],
  ["a click in the terminal", (page) => page.click(".programa .xterm")],
  ['a click on "Ejecutar de nuevo"', (page) => page.click('[data-accion="reiniciar"]')],
];

async function keyboardScenario(page) {
  await page.setViewportSize(WIDE);
  for (const [way, goIn] of WAYS_IN) {
    await openProgram(page, "filsum");
    const onLoad = await focus(page);
    if (onLoad.on !== "body") fail(`the page takes the focus on load: it is on ${onLoad.on}`);
    await goIn(page);
    const inside = await focus(page);
    if (inside.on !== "terminal") {
      fail(`${way} leads to ${inside.on}, not into the terminal`);
      continue;
    }
    if (!inside.drawn) fail(`after ${way}, the terminal's focus is not drawn: outline ${inside.outline}`);
    await page.keyboard.press("Escape");
    const out = await focus(page);
    if (out.on !== "reiniciar") {
      fail(`Esc after ${way} leads to ${out.on}, not to "Ejecutar de nuevo"`);
    } else if (!out.drawn) {
      fail(`Esc after ${way}: the focus on "Ejecutar de nuevo" is not drawn: outline ${out.outline}`);
    }
  }
}

// Native scrollbars in the terminal box that a person sees and that scroll nothing, or less
// than their own width: each with its element, direction, size and colours. A strip that
// scrolls nothing has no thumb: drawn in the colour of the box behind it, it is not seen.
const strayScrollbars = (page) =>
  page.evaluate(() => {
    const box = document.querySelector(".terminal");
    const transparent = (colour) => colour === "transparent" || /^rgba\(.*, 0\)$/.test(colour);
    const background = (element) => {
      for (let at = element; at; at = at.parentElement) {
        const colour = getComputedStyle(at).backgroundColor;
        if (!transparent(colour)) return colour;
      }
      return "rgb(255, 255, 255)";
    };
    const found = [];
    for (const element of [box, ...box.querySelectorAll("*")]) {
      if (!(element instanceof HTMLElement) || !element.getClientRects().length) continue;
      const style = getComputedStyle(element);
      const px = (value) => parseFloat(value) || 0;
      const borders = {
        across: px(style.borderLeftWidth) + px(style.borderRightWidth),
        down: px(style.borderTopWidth) + px(style.borderBottomWidth),
      };
      // [direction, the strip's width, how far it scrolls]
      const strips = [
        [
          "vertical",
          element.offsetWidth - element.clientWidth - borders.across,
          element.scrollHeight - element.clientHeight,
        ],
        [
          "horizontal",
          element.offsetHeight - element.clientHeight - borders.down,
          element.scrollWidth - element.clientWidth,
        ],
      ];
      // scrollbar-color is "auto" or "THUMB TRACK".
      const track = style.scrollbarColor?.match(/(?:rgba?\([^)]*\)|#\w+|[a-z]+)/g)?.[1] ?? "auto";
      const behind = background(element);
      const name = `.${[...element.classList].join(".")}`;
      for (const [direction, width, range] of strips) {
        if (width > 0 && range < width && (range > 0 || track !== behind)) {
          found.push(
            `a ${direction} strip ${width} px wide on ${name}, which scrolls ${Math.max(range, 0)} px ` +
              `(scrollbar-color ${style.scrollbarColor ?? "auto"} on ${behind})`,
          );
        }
      }
    }
    return found;
  });

// The program's first row and its first prompt: in the window and in the terminal box.
const promptOutOfSight = (page) =>
  page.evaluate(() => {
    const rows = [...document.querySelectorAll(".xterm-rows > div")].filter((row) => row.textContent.trim());
    if (!rows.length) return ["the terminal shows nothing"];
    const textBox = (row) => {
      const range = document.createRange();
      range.selectNodeContents(row);
      return range.getBoundingClientRect();
    };
    const terminal = document.querySelector(".terminal").getBoundingClientRect();
    const window_ = { left: 0, top: 0, right: innerWidth, bottom: innerHeight };
    // Cells are fractions of a pixel wide: less than a pixel over the edge is rounding.
    const within = (rect, outer) =>
      rect.width > 0 && rect.left > outer.left - 1 && rect.right < outer.right + 1 &&
      rect.top > outer.top - 1 && rect.bottom < outer.bottom + 1;
    const out = [];
    const shown = [
      ["the program's first row", textBox(rows[0])],
      ["the first prompt", textBox(rows.at(-1))],
    ];
    for (const [what, rect] of shown) {
      if (!within(rect, window_) || !within(rect, terminal)) {
        const where = `in a ${innerWidth}x${innerHeight} window, the terminal at ${JSON.stringify(terminal)}`;
        out.push(`${what} is out of sight: ${JSON.stringify(rect)} ${where}`);
      }
    }
    return out;
  });

async function layoutScenario(page) {
  try {
    for (const size of SIZES) {
      const where = `at ${size.width}x${size.height}`;
      await page.setViewportSize(size);
      await openProgram(page, "radimet");
      await screenText(page); // the first prompt drawn
      for (const problem of await promptOutOfSight(page)) fail(`${where}: ${problem}`);
      for (const strip of await strayScrollbars(page)) fail(`${where}: the terminal box shows ${strip}`);
      await shot(page, `radimet-${size.width}x${size.height}`);
      const tabs = await page.evaluate(() => document.querySelectorAll('[role="tab"]').length);
      for (let tab = 0; tab < tabs; tab++) {
        await page.click(`[role="tab"]:nth-child(${tab + 1})`);
        // The practice tab is measured as a person sees it, with its editors.
        await page.waitForFunction(
          () => [...document.querySelectorAll('[role="tabpanel"]:not([hidden]) [data-archivo]')]
            .every((file) => file.querySelector(".cm-content")),
          undefined,
          { timeout: 30000 },
        );
        const seen = await page.evaluate(() => ({
          label: document.querySelector('[role="tab"][aria-selected="true"]').textContent,
          sideways: document.documentElement.scrollWidth - document.documentElement.clientWidth,
        }));
        if (seen.sideways > 0) fail(`${where}, tab "${seen.label}": the page scrolls sideways by ${seen.sideways} px`);
      }
    }
  } finally {
    await page.setViewportSize(WIDE);
  }
}

// The program's files that the exercise's solution changes, as git applies it: [file, text].
function solvedFiles(program, exercise) {
  const scratch = mkdtempSync(join(tmpdir(), "engine-test-"));
  try {
    cpSync(join(values.root, program), join(scratch, program), { recursive: true });
    execFileSync("git", ["apply", join(values.root, program, "soluciones", `${exercise}.patch`)], { cwd: scratch });
    const original = (file) => readFileSync(join(values.root, program, file), "utf8");
    const changed = (file) => readFileSync(join(scratch, program, file), "utf8");
    return readdirSync(join(values.root, program))
      .filter((file) => /\.(cpp|h)$/.test(file))
      .filter((file) => changed(file) !== original(file)).map((file) => [file, changed(file)]);
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

// What the page keeps of an editor for the learner, as the README says: in localStorage.
const kept = (page, program, file) => page.evaluate((key) => localStorage.getItem(key), `practica:${program}:${file}`);

// Clicks "Comprobar" and waits for its verdict; the verdict, the report's text and the time.
async function check(page, exercise) {
  const result = `[data-resultado="${exercise}"]`;
  const started = Date.now();
  await page.click(`[data-accion="comprobar"][data-ejercicio="${exercise}"]`);
  const verdict = (result) => ["bien", "mal"].includes(document.querySelector(result).dataset.estado);
  const waited = await page.waitForFunction(verdict, result, { timeout: COMPILE_TIMEOUT }).catch(() => false);
  const { state, text, reports, progress } = await page.evaluate((result) => {
    const box = document.querySelector(result);
    return {
      state: box.dataset.estado,
      text: box.innerText,
      reports: box.querySelectorAll("pre").length,
      progress: document.querySelector("[data-practica] .progreso")?.innerText,
    };
  }, result);
  if (!waited) {
    throw new Error(`"Comprobar" never ends: after ${COMPILE_TIMEOUT / 1000} s the result is ${state}, ` +
      `saying ${JSON.stringify(text)}, and the page says ${JSON.stringify(progress)}`);
  }
  return { state, text, reports, seconds: seconds(started) };
}

async function practiceScenario(page) {
  const { program, exercise } = PRACTICE;
  const main = `${program}.cpp`;
  await page.setViewportSize(WIDE);
  await openProgram(page, program);
  await page.click('[data-accion="editar"]');
  const editor = `[data-archivo="${main}"] .cm-content`;
  await page.waitForFunction((editor) => document.querySelector(editor), editor, { timeout: 30000 });
  if ((await kept(page, program, main)) !== null) fail(`the editor starts with a text kept from before`);

  // "Compilar y ejecutar": the compiled program takes the terminal's place. The page's states
  // are noted from the click on, so that the prebuilt program's wait does not count.
  await page.evaluate(() => {
    const box = document.querySelector(".consola");
    window.testStates = [];
    new MutationObserver(() => window.testStates.push(box.dataset.estado)).observe(box, {
      attributes: true,
      attributeFilter: ["data-estado"],
    });
  });
  const started = Date.now();
  await page.click('[data-accion="compilar"]');
  await page.waitForFunction(
    () => {
      const states = window.testStates;
      const run = states.indexOf("ejecutando");
      return run >= 0 && states.slice(run).some((state) => state === "esperando" || state === "terminado");
    },
    undefined,
    { timeout: COMPILE_TIMEOUT },
  );
  const compiled = await nextStep(page, 0);
  const reached = compiled.ended ? "the end of the compiled program's run" : "the compiled program's first prompt";
  console.log(`${engine}: first compile, the compiler fetched, to ${reached}: ${seconds(started)} s`);
  const dialogue = guideDialogue(values.root, program);
  if (compiled.ended) {
    const messages = await page.evaluate(() => document.querySelector("[data-diagnosticos]").innerText);
    fail(`the compiled program does not wait at its first prompt; the page says: ${await statusText(page)}\n` +
      `compiler's messages: ${messages}\nscreen:\n${await screenText(page)}`);
  } else {
    try {
      await followDialogue(page, dialogue);
      await expectScreen(page, "the compiled program's dialogue", dialogue);
      const status = await statusText(page);
      if (status !== ENDED) fail(`at the end of the compiled program's dialogue the page says: ${status}`);
    } catch (error) {
      fail(`the compiled program leaves the dialogue: ${error.message}\nscreen:\n${await screenText(page)}`);
    }
  }
  await shot(page, `${program}-compilado`);

  // "Comprobar" on the program as it is: "mal", with the report.
  let outcome = await check(page, exercise);
  console.log(`${engine}: check of ${exercise}, the program unchanged: ${outcome.seconds} s`);
  if (outcome.state !== "mal") fail(`the unchanged program's check says ${outcome.state}, not mal:\n${outcome.text}`);
  if (!/Pasan \d+ de \d+ casos\./.test(outcome.text) || !outcome.reports) {
    fail(`the failed check shows no report:\n${outcome.text}`);
  }

  // The solution typed into the editor, as a select-all and a paste: "bien".
  for (const [file, text] of solvedFiles(program, exercise)) {
    await page.click(`[data-archivo="${file}"] .cm-line`); // the editor's first line
    await page.keyboard.press("Control+a");
    await page.keyboard.insertText(text);
    if ((await kept(page, program, file)) !== text) {
      fail(`${file}: the editor does not hold the solution typed into it`);
    }
  }
  outcome = await check(page, exercise);
  console.log(`${engine}: recompile and check of ${exercise}, the solution: ${outcome.seconds} s`);
  if (outcome.state !== "bien") fail(`the solution's check says ${outcome.state}, not bien:\n${outcome.text}`);
  const result = `[data-resultado="${exercise}"]`;
  await page.evaluate((result) => document.querySelector(result).scrollIntoView({ block: "center" }), result);
  await shot(page, `${program}-practica`);
}

const SCENARIOS = [
  ["dialogue", dialogueScenario],
  ["keyboard", keyboardScenario],
  ["layout", layoutScenario],
  ["practice", practiceScenario],
];

async function main() {
  mkdirSync(values.shots, { recursive: true });
  const served = await serveWatchedSite(values.site);
  const started = Date.now();
  let page;
  try {
    page = await launchPage(engine, served.origin);
    for (const [name, run] of SCENARIOS) {
      scenario = name;
      const since = Date.now();
      try {
        await run(page);
      } catch (error) {
        fail(`stopped: ${error.stack}`);
      }
      for (const problem of await page.problems()) fail(problem);
      console.log(`${engine}: ${name}: ${seconds(since)} s`);
    }
  } catch (error) {
    fail(`stopped: ${error.stack}`);
  } finally {
    await page?.close();
    served.stop();
  }
  console.log(`${engine}: the whole run: ${seconds(started)} s`);
}

await main();
finish(problems, `every scenario in ${engine}`);
