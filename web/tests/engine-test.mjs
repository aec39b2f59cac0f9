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
//   practice   the "Practicar" tab of radimet: with the server off, before the compiler came, a
//              compile says in Spanish that it needs the network once; then, the server on,
//              "Compilar y ejecutar" the program unchanged, whose compiled program waits at
//              its first prompt and finishes its dialogue; "Comprobar"
//              radimet-pi says "mal" with a report; the solution typed into the editor, "bien";
//              a class without its semicolon explained at its brace, where its button leads.
//   compiled steps  "Paso a paso" on programs changed, compiled for it in the page: an endless
//              loop stops at the step limit; a compile error shows the compiler's messages and
//              no step.
//   steps      "Paso a paso" on the lessons as they stand, with the site's builds of them, on a
//              first visit, before any compile (the practice scenario, next, then finds the
//              compiler still to fetch): in filsum, inside SumarMatrix, main's matrix shows the
//              typed values row by row, the cells never filled set apart, and SumarMatrix's
//              matriz points at main's; "Anterior" walks back to the step before, exactly;
//              "Siguiente" into a read says at once that the program waits for an answer; in
//              ciclorep the object shows vehiculo's peso and ruedas once iniciar has run; in
//              radimet the static object is at zero before the read.
//   offline    the site kept in the browser, from the test's own server, which counts the bytes
//              it sends and can be switched off: the first visit (every scenario before) sends
//              at most 40 MB; a return visit, radimet's page with a check, a compile and a run
//              of its dialogue, at most 1 MB; with the server off, the same visit and "Paso a
//              paso" work, and the footer says that the page works offline, compiler included.
//   new build  the server given a new build (radimet's page changed, so the build's name and
//              its service worker): the page opened again is the new one, the browser keeps
//              that build's cache alone, and less than 1 MB is sent for it.
// After each, neither the driver nor the page's own record (watched-site.mjs) may show an error
// in the console, an uncaught error, an unhandled rejection or a request outside the site.
// Screenshots go to DIR/ENGINE-*.png; the times of the practice tab are printed.
import { execFileSync } from "node:child_process";
import { cpSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { parseArgs } from "node:util";
import { cacheName, OFFLINE_FILES, SAID, VERSION_FILE } from "../src/offline/files.js";
import { SITE } from "../src/site-paths.js";
import { launchPage } from "./support/browser-page.mjs";
import { followDialogue, guideDialogue, screenDifference } from "./support/dialogue.mjs";
import { finish } from "./support/site-browser.mjs";
import { sitePrograms } from "./support/site-programs.mjs";
import { nextStep, screenText, terminalColumns } from "./support/terminal-screen.mjs";
import { serveWatchedSite } from "./support/watched-site.mjs";

const { values } = parseArgs({
  options: {
    engine: { type: "string" },
    site: { type: "string" },
    root: { type: "string" },
    shots: { type: "string" },
  },
});
const PROGRAMS = sitePrograms(values.site);
const { engine } = values;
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
const statusText = (page) => page.evaluate(() => document.querySelector(".console .status").textContent.trim());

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
    await page.click(".program .xterm");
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
  [
    "Tab from the top of the page",
    async (page) => {
      for (let presses = 0; presses < 6 && (await focus(page)).on !== "terminal"; presses++) {
        await page.keyboard.press("Tab");
      }
    },
  ],
  ["a click in the terminal", (page) => page.click(".program .xterm")],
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
      rect.width > 0 &&
      rect.left > outer.left - 1 &&
      rect.right < outer.right + 1 &&
      rect.top > outer.top - 1 &&
      rect.bottom < outer.bottom + 1;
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
          () =>
            [...document.querySelectorAll('[role="tabpanel"]:not([hidden]) [data-archivo]')].every((file) =>
              file.querySelector(".cm-content"),
            ),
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
      .filter((file) => changed(file) !== original(file))
      .map((file) => [file, changed(file)]);
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

// What the page keeps of an editor for the learner, as the README says: in localStorage.
const kept = (page, program, file) => page.evaluate((key) => localStorage.getItem(key), `practice:${program}:${file}`);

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
      progress: document.querySelector("[data-practica] .progress")?.innerText,
    };
  }, result);
  if (!waited) {
    throw new Error(
      `"Comprobar" never ends: after ${COMPILE_TIMEOUT / 1000} s the result is ${state}, ` +
        `saying ${JSON.stringify(text)}, and the page says ${JSON.stringify(progress)}`,
    );
  }
  return { state, text, reports, seconds: seconds(started) };
}

// With the network gone before the compiler ever came, "Compilar y ejecutar" says so in Spanish,
// and leaves no message of the lesson's step build, which the learner stepped through, as if
// it were these files'; once the network is back, the next compile fetches the compiler.
const UNFETCHED =
  "No se pudo traer el compilador. La primera vez que compilas, hace falta conexión: conéctate y vuelve a intentarlo.";
async function unfetchedCompile(page) {
  await page.click('[data-accion="paso-a-paso"]');
  await waitFirstStep(page);
  // As a learner who goes when the page says that it is kept, the compiler not yet.
  await waitOfflineSaid(page, "pagina", "before the first compile");
  const before = served.sent();
  served.online(false);
  try {
    await page.click('[data-accion="compilar"]');
    const said = await page
      .waitForFunction((said) => document.querySelector("[data-practica] .progress").textContent === said, UNFETCHED, {
        timeout: 60000,
      })
      .then(() => true)
      .catch(() => false);
    const { progress, messages } = await page.evaluate(() => ({
      progress: document.querySelector("[data-practica] .progress").textContent,
      messages: document.querySelector("[data-diagnosticos]").innerText,
    }));
    if (!said) fail(`offline, with no compiler kept, a compile says: ${progress}`);
    if (messages.trim()) fail(`offline, with no compiler kept, the compiler's messages say: ${messages}`);
  } finally {
    served.online(true);
  }
  console.log(`${engine}: sent before the first compile: ${megabytes(before)}`);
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
  await unfetchedCompile(page);

  // "Compilar y ejecutar": the compiled program takes the terminal's place. The page's states
  // are noted from the click on, so that the prebuilt program's wait does not count.
  // What the progress line says meanwhile is noted too: the compiler's download, then the
  // compile.
  await page.evaluate(() => {
    const box = document.querySelector(".console");
    window.testStates = [];
    new MutationObserver(() => window.testStates.push(box.dataset.estado)).observe(box, {
      attributes: true,
      attributeFilter: ["data-estado"],
    });
    const progress = document.querySelector("[data-practica] .progress");
    window.testProgress = [];
    new MutationObserver(() => window.testProgress.push(progress.textContent)).observe(progress, {
      childList: true,
      characterData: true,
      subtree: true,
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
    fail(
      `the compiled program does not wait at its first prompt; the page says: ${await statusText(page)}\n` +
        `compiler's messages: ${messages}\nscreen:\n${await screenText(page)}`,
    );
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
  if (!/Pasan? \d+ de \d+ casos\./.test(outcome.text) || !outcome.reports) {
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

  // The first compile said how much of the compiler had come, against the size of the files
  // that the site serves, then that it compiled.
  const said = await page.evaluate(() => window.testProgress);
  const total = JSON.parse(readFileSync(join(values.site, SITE.compiler, "download.json"), "utf8")).bytes;
  const ofTotal = ` de ${(total / 1e6).toFixed(1)} MB…`;
  if (!said.some((text) => text.startsWith("Trayendo el compilador: ") && text.endsWith(ofTotal))) {
    fail(`the first compile never says how much of the compiler came${ofTotal}: ${JSON.stringify(said.slice(0, 8))}`);
  }
  const afterDownload = said.slice(said.findLastIndex((text) => text.startsWith("Trayendo")) + 1);
  if (!afterDownload.includes("Compilando…") || !afterDownload.includes("Compilado.")) {
    fail(`after the download the page does not say "Compilando…" then "Compilado.": ${JSON.stringify(afterDownload)}`);
  }

  // A crash of a compiled program is said as the checks say it, with no error in the page.
  await writeFile(page, main, "#include <cstdlib>\n\nint main() {\n    std::abort();\n}\n");
  await page.evaluate(() => {
    window.testStates = [];
  });
  await page.click('[data-accion="compilar"]');
  await page.waitForFunction(
    () => {
      const states = window.testStates;
      return states.includes("ejecutando") && states.at(-1) === "terminado";
    },
    undefined,
    { timeout: COMPILE_TIMEOUT },
  );
  const crash = await statusText(page);
  if (!crash.startsWith("Tu programa terminó de golpe por un error grave: ") || /unreachable/i.test(crash)) {
    fail(`a compiled program's crash is not said in the checks' Spanish words: ${crash}`);
  }

  // A compile error explained in Spanish: a class without its final semicolon, which the
  // explanation places at the class's closing brace; its button takes the editor there.
  const source = readFileSync(join(values.root, program, main), "utf8");
  await writeFile(page, main, source.replace("    void salidaDatos();\n};", "    void salidaDatos();\n}"));
  await page.click('[data-accion="compilar"]');
  await page.waitForFunction(
    () => /no compila/.test(document.querySelector("[data-practica] .progress").textContent),
    undefined,
    { timeout: COMPILE_TIMEOUT },
  );
  const explained = await page.evaluate(() => {
    const explanation = document.querySelector('[data-diagnosticos] [data-explicacion="class-semicolon"]');
    explanation?.closest("li").querySelector("button").click();
    const line = window.getSelection().anchorNode?.parentElement?.closest(".cm-line");
    return {
      text: explanation?.textContent,
      line: explanation?.dataset.linea,
      cursor: [line?.previousElementSibling?.textContent, line?.textContent],
    };
  });
  if (!explained.text?.startsWith(`${main}, línea 17: `) || explained.line !== "17") {
    fail(`a class without its semicolon is not explained at its brace, line 17: ${JSON.stringify(explained)}`);
  }
  if (explained.cursor[0] !== "    void salidaDatos();" || explained.cursor[1] !== "}") {
    fail(`the explanation's button does not take the editor to line 17: ${JSON.stringify(explained.cursor)}`);
  }
  // What explaining costs: the least of the failed builds' explanations, a class without its
  // semicolon (the one above) and a statement without its own, by turns, each unlike the build
  // before it, until one takes under 50 ms or four have been measured. A busy machine only ever adds to a cost: an explanation in time once
  // shows that the page takes no longer.
  const mistakes = [source.replace("};", "}"), source.replace("calcular1.iniciar();", "calcular1.iniciar()")];
  const costs = async () =>
    page.evaluate(() => performance.getEntriesByName("explanations").map((each) => each.duration));
  while ((await costs()).length < 4 && !(Math.min(...(await costs())) < 50)) {
    const made = (await costs()).length;
    await writeFile(page, main, mistakes[made % 2]);
    await page.click('[data-accion="compilar"]');
    await page.waitForFunction((made) => performance.getEntriesByName("explanations").length > made, made, {
      timeout: COMPILE_TIMEOUT,
    });
  }
  const measured = await costs();
  console.log(`${engine}: the compiler's messages explained in ${measured.map((ms) => ms.toFixed(1)).join(", ")} ms`);
  if (!(Math.min(...measured) < 50)) fail(`explaining the compiler's messages took ${measured.join(", ")} ms`);
  await writeFile(page, main, source);
}

// The step-by-step view as tests read it: the step's number, line and file, whether the program
// waits for typing, each frame with its variables' text, the globals' text.
const stepState = (page) =>
  page.evaluate(() => {
    const root = document.querySelector("[data-paso]");
    const texts = (box) =>
      Object.fromEntries([...box.querySelectorAll("[data-variable]")].map((v) => [v.dataset.variable, v.textContent]));
    return {
      shown: !root.hidden,
      step: Number(root.dataset.paso ?? 0),
      line: Number(root.dataset.linea ?? 0),
      file: root.dataset.archivoActual ?? null,
      waits: document.querySelector(".console").dataset.estado === "esperando",
      ended: document.querySelector(".console").dataset.estado === "terminado",
      frames: [...root.querySelectorAll("[data-pila] [data-funcion]")].map((frame) => ({
        name: frame.dataset.funcion,
        variables: Object.fromEntries(
          [...frame.querySelectorAll(":scope > dl > [data-variable]")].map((v) => [v.dataset.variable, v.textContent]),
        ),
      })),
      globals: texts(root.querySelector("[data-globales]")),
      said: root.querySelector(".step-status").textContent,
    };
  });

// Replaces a file's text in its editor, as a select-all and a paste.
async function writeFile(page, file, text) {
  await page.click(`[data-archivo="${file}"] .cm-line`);
  await page.keyboard.press("Control+a");
  await page.keyboard.insertText(text);
}

// "Paso a paso" clicked in the practice tab of `program`, once `files` are written into its
// editors: resolves to the moment of the click.
async function startSteps(page, program, files = {}) {
  const main = `[data-archivo="${program}.cpp"] .cm-content`;
  // On the page the scenario is on, when it is the program's, its practice tab shown: a learner
  // stays there, and each page opened warms the compiler again.
  const here = await page.evaluate(
    ({ program, main }) =>
      location.pathname.endsWith(`/${program}.html`) &&
      document.querySelector('[data-accion="editar"]').getAttribute("aria-selected") === "true" &&
      Boolean(document.querySelector(main)),
    { program, main },
  );
  if (!here) {
    await openProgram(page, program);
    await page.click('[data-accion="editar"]');
    await page.waitForFunction((main) => document.querySelector(main), main, { timeout: 30000 });
  }
  for (const [file, text] of Object.entries(files)) await writeFile(page, file, text);
  const started = Date.now();
  await page.click('[data-accion="paso-a-paso"]');
  return started;
}

const waitFirstStep = (page) =>
  page.waitForFunction(() => Number(document.querySelector("[data-paso]").dataset.paso ?? 0) >= 1, undefined, {
    timeout: COMPILE_TIMEOUT,
  });

const WAITS_SAID = "El programa espera tu respuesta: escríbela en la terminal y presiona Enter.";

// One press of "Siguiente", or the next answer typed when the program waits for one; resolves
// once the page shows something new.
async function stepOn(page, answers) {
  const before = await stepState(page);
  if (before.waits && answers.length) {
    await page.click(".program .xterm");
    await page.keyboard.type(answers.shift());
    await page.keyboard.press("Enter");
  } else {
    await page.click('[data-accion="siguiente"]');
  }
  await page.waitForFunction(
    ({ step, waits }) => {
      const root = document.querySelector("[data-paso]");
      const box = document.querySelector(".console");
      return (
        Number(root.dataset.paso) !== step ||
        (box.dataset.estado === "esperando") !== waits ||
        box.dataset.estado === "terminado"
      );
    },
    { step: before.step, waits: before.waits },
    { timeout: 30000 },
  );
  const after = await stepState(page);
  // A press that takes the program to a read shows no new step: the view says why at once.
  if (!before.waits && after.waits && after.step === before.step) {
    const said = await page
      .waitForFunction((text) => document.querySelector(".step-status").textContent === text, WAITS_SAID, {
        timeout: 5000,
      })
      .then(() => true)
      .catch(() => false);
    if (!said) fail(`"Siguiente" into a read at step ${after.step} leaves the view saying: ${after.said}`);
  }
  return after;
}

// Steps on until `reached(state)`, typing `answers` as the program asks; the state there.
async function stepUntil(page, reached, answers = [], most = 300) {
  let state = await stepState(page);
  for (let n = 0; n < most && !reached(state); n++) {
    if (state.ended) break;
    state = await stepOn(page, answers);
  }
  if (!reached(state)) throw new Error(`never reached: the view shows ${JSON.stringify(state).slice(0, 600)}`);
  return state;
}

const cellsOf = (page, frame, variable) =>
  page.evaluate(
    ({ frame, variable }) => {
      const box = document.querySelector(`[data-pila] [data-funcion="${frame}"] [data-variable="${variable}"]`);
      return [...(box?.querySelectorAll("table tr") ?? [])].map((row) =>
        [...row.querySelectorAll("td")].map((cell) => ({
          text: cell.textContent,
          left: cell.classList.contains("unfilled"),
        })),
      );
    },
    { frame, variable },
  );

async function stepsScenario(page) {
  await page.setViewportSize(WIDE);
  // filsum: the matrix that main holds, filled through CargarMatrix's pointer, read by SumarMatrix.
  const started = await startSteps(page, "filsum");
  await waitFirstStep(page);
  console.log(
    `${engine}: "Paso a paso" in filsum as it stands, with the site's build, to its first step: ${seconds(started)} s`,
  );
  let state = await stepState(page);
  if (!state.shown || state.step !== 1 || state.file !== "filsum.cpp" || state.frames[0]?.name !== "main") {
    fail(`the first step is not main's, in filsum.cpp: ${JSON.stringify(state)}`);
  }
  const answers = ["2", "3", "1", "2", "3", "4", "5", "6"];
  // "Seguir" runs on to the first read, where the program waits for typing; once the answer is
  // typed, the view goes on and the state under the terminal no longer says that it waits.
  await page.click('[data-accion="seguir"]');
  try {
    await page.waitForFunction(() => document.querySelector(".console").dataset.estado === "esperando", undefined, {
      timeout: 30000,
    });
  } catch {
    fail(`"Seguir" does not run on to filsum's first read: ${JSON.stringify(await stepState(page)).slice(0, 600)}`);
  }
  state = await stepOn(page, answers);
  const after = await page.evaluate(() => document.querySelector(".console .status").textContent);
  if (!state.waits && after.startsWith("El programa espera")) {
    fail(`once the answer is taken and the view has gone on, the terminal still says: ${after}`);
  }
  const timed = [];
  const stepOnTimed = async () => {
    const since = performance.now();
    const after = await stepOn(page, []);
    timed.push(performance.now() - since);
    return after;
  };
  state = await stepUntil(page, (s) => s.frames.some((f) => f.name === "CargarMatrix"), answers);
  if (!state.frames.find((f) => f.name === "CargarMatrix").variables.matriz?.includes("→ main: matriz")) {
    fail(`CargarMatrix's matriz does not say it points at main's: ${JSON.stringify(state.frames)}`);
  }
  state = await stepUntil(page, (s) => s.frames.at(-1)?.name === "SumarMatrix" && s.frames.length === 2, answers);
  for (let n = 0; n < 5 && !state.ended; n++) state = await stepOnTimed();
  state = await stepUntil(page, (s) => s.frames.at(-1)?.name === "SumarMatrix", answers);
  const names = state.frames.map((f) => f.name).join(" > ");
  if (names !== "main > SumarMatrix") fail(`inside SumarMatrix the stack is ${names}, not main > SumarMatrix`);
  const cells = await cellsOf(page, "main", "matriz");
  const rows = cells.slice(0, 2).map((row) => row.slice(0, 3).map((cell) => cell.text));
  if (
    JSON.stringify(rows) !==
    JSON.stringify([
      ["1", "2", "3"],
      ["4", "5", "6"],
    ])
  ) {
    fail(`inside SumarMatrix, main's matrix does not show the typed values row by row: ${JSON.stringify(rows)}`);
  }
  if (cells.length !== 10 || cells.some((row) => row.length !== 10))
    fail(`main's matrix is not 10 by 10: ${cells.length} rows`);
  const filled = cells.flatMap((row, i) => row.map((cell, j) => [i < 2 && j < 3, cell.left]));
  if (filled.some(([used, left]) => used === left)) {
    fail("the cells that filsum filled are not the ones set apart from those it never filled");
  }
  if (!state.frames[1].variables.matriz?.includes("→ main: matriz"))
    fail("SumarMatrix's matriz does not point at main's");
  // "Anterior" and "Siguiente": the step before, then this one again, exactly.
  const here = await stepState(page);
  await page.click('[data-accion="anterior"]');
  await page.waitForFunction(
    (step) => Number(document.querySelector("[data-paso]").dataset.paso) === step - 1,
    here.step,
    {
      timeout: 30000,
    },
  );
  const back = await stepState(page);
  if (back.step !== here.step - 1) fail(`"Anterior" goes to step ${back.step}, not ${here.step - 1}`);
  await page.click('[data-accion="siguiente"]');
  await page.waitForFunction((step) => Number(document.querySelector("[data-paso]").dataset.paso) === step, here.step, {
    timeout: 30000,
  });
  const again = await stepState(page);
  if (JSON.stringify(again) !== JSON.stringify(here))
    fail(
      `after "Anterior" and "Siguiente" the step is not the same:\n${JSON.stringify(here)}\n${JSON.stringify(again)}`,
    );
  const median = (list) => list.sort((a, b) => a - b)[Math.floor(list.length / 2)]?.toFixed(0);
  const inPage = await page.evaluate(() => performance.getEntriesByName("step").map((entry) => entry.duration));
  console.log(
    `${engine}: a step of filsum's, from the click to the view: ${median(inPage)} ms in the page ` +
      `(median of ${inPage.length}), ${median(timed)} ms seen by the driver`,
  );
  await shot(page, "filsum-paso-a-paso");

  // ciclorep: the object with its base class's part, once iniciar has run.
  await startSteps(page, "ciclorep");
  await waitFirstStep(page);
  state = await stepUntil(
    page,
    (s) => s.frames.length === 1 && s.step > 1 && (s.frames[0].variables.ciclomotor ?? "").includes("peso = 96.5"),
    ["c", ""],
  );
  const object = state.frames[0].variables.ciclomotor;
  if (
    !/^motocicleta \{ vehiculo \{ peso = 96\.5, ruedas = 2 \}, pasajeros = 2, combustible = 20, tipo = /.test(object)
  ) {
    fail(`after iniciar, ciclomotor is not shown with its vehiculo part: ${object}`);
  }

  // radimet: the static object, at zero before the read.
  await startSteps(page, "radimet");
  await waitFirstStep(page);
  state = await stepState(page);
  const static_ = state.globals.calcular1 ?? "";
  if (!/radio = 0, area = 0, longitud = 0/.test(static_)) fail(`before the read, calcular1 is not at zero: ${static_}`);
  if (state.frames.some((frame) => "calcular1" in frame.variables)) fail("calcular1 is shown as a local, not apart");
}

// "Paso a paso" on programs changed, which the page compiles for it, on radimet's practice tab
// as the practice scenario leaves it, the compiler kept and loaded.
async function compiledStepsScenario(page) {
  await page.setViewportSize(WIDE);
  // An endless loop stops at the step limit, and says so.
  const endless = "int main() {\n    int vueltas = 0;\n    for (;;) {\n        vueltas = vueltas % 7 + 1;\n    }\n}\n";
  await startSteps(page, "radimet", { "radimet.cpp": endless });
  await waitFirstStep(page);
  await page.click('[data-accion="seguir"]');
  await page.waitForFunction(() => document.querySelector(".console").dataset.estado === "terminado", undefined, {
    timeout: 120000,
  });
  const limit = await statusText(page);
  if (!/más de 5000 pasos/.test(limit)) fail(`an endless loop does not stop at the step limit: the page says ${limit}`);

  // A compile error: the compiler's messages, and no step.
  await writeFile(page, "radimet.cpp", "int main() {\n    return 0\n}\n");
  await page.click('[data-accion="paso-a-paso"]');
  await page.waitForFunction(
    () => /no compila/.test(document.querySelector("[data-practica] .progress").textContent),
    undefined,
    {
      timeout: COMPILE_TIMEOUT,
    },
  );
  const messages = await page.evaluate(() => document.querySelector("[data-diagnosticos]").innerText);
  if (!/radimet\.cpp, línea 2/.test(messages)) fail(`a compile error shows no message with its line: ${messages}`);
  // The files as they were, for whoever opens the tab next.
  await writeFile(page, "radimet.cpp", readFileSync(join(values.root, "radimet", "radimet.cpp"), "utf8"));
}

// "Compilar y ejecutar" on the practice tab as it stands, then the guide's dialogue typed into
// the compiled program: a problem if it does not compile, wait or end with status 0.
async function compileAndRun(page, program, when) {
  await page.evaluate(() => {
    const box = document.querySelector(".console");
    window.testStates = [];
    new MutationObserver(() => window.testStates.push(box.dataset.estado)).observe(box, {
      attributes: true,
      attributeFilter: ["data-estado"],
    });
  });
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
  const dialogue = guideDialogue(values.root, program);
  try {
    await followDialogue(page, dialogue);
    await expectScreen(page, `${when}: the compiled program's dialogue`, dialogue);
    const status = await statusText(page);
    if (status !== ENDED) fail(`${when}: at the end of the compiled program's dialogue the page says: ${status}`);
  } catch (error) {
    fail(`${when}: the compiled program leaves the dialogue: ${error.message}\nscreen:\n${await screenText(page)}`);
  }
}

// What the page's footer says of working offline: [data-sin-conexion, its text].
const offlineSaid = (page) =>
  page.evaluate(() => {
    const status = document.querySelector("[data-sin-conexion]");
    return [status.dataset.sinConexion ?? "", status.hidden ? "" : status.textContent];
  });

async function waitOfflineSaid(page, state, when) {
  await page
    .waitForFunction((state) => document.querySelector("[data-sin-conexion]").dataset.sinConexion === state, state, {
      timeout: 30000,
    })
    .catch(() => {});
  const [said, text] = await offlineSaid(page);
  if (said !== state || text !== SAID[state]) {
    fail(`${when}: the footer says ${JSON.stringify([said, text])}, not ${JSON.stringify([state, SAID[state]])}`);
  }
}

const megabytes = (bytes) => `${(bytes / 1e6).toFixed(2)} MB`;

// A visit of radimet's practice tab: the page opened, its program compiled and run through its
// dialogue, then radimet-pi checked, which the unchanged program fails; the check's time.
async function practiseAgain(page, when) {
  const { program, exercise } = PRACTICE;
  await openProgram(page, program);
  await page.click('[data-accion="editar"]');
  const editor = `[data-archivo="${program}.cpp"] .cm-content`;
  await page.waitForFunction((editor) => document.querySelector(editor), editor, { timeout: 30000 });
  const outcome = await check(page, exercise);
  console.log(`${engine}: ${when}: first check of ${exercise}, the compiler loaded: ${outcome.seconds} s`);
  if (outcome.state !== "mal" || !/Pasan? \d+ de \d+ casos\./.test(outcome.text)) {
    fail(`${when}: the unchanged program's check does not fail with a report: ${outcome.state}:\n${outcome.text}`);
  }
  await compileAndRun(page, program, when);
}

// The site kept in the browser, from a server that sends no header to help (the test's own,
// which counts the bytes it sends). The first visit is all the scenarios before: it kept the
// site and the compiler. A return visit sends at most 1 MB; with the server off, the page
// loads, its program runs, and the practice tab compiles, runs, checks and steps.
async function offlineScenario(page) {
  const firstVisit = served.sent();
  console.log(`${engine}: sent by the server on the first visit (every scenario before): ${megabytes(firstVisit)}`);
  if (firstVisit > 40e6) fail(`the first visit took ${megabytes(firstVisit)} from the server, more than 40 MB`);

  const before = served.sent();
  await practiseAgain(page, "return visit");
  await waitOfflineSaid(page, "todo", "return visit");
  const returned = served.sent() - before;
  console.log(`${engine}: sent by the server on a return visit: ${megabytes(returned)}`);
  if (returned > 1e6) fail(`a return visit took ${megabytes(returned)} from the server, more than 1 MB`);

  served.online(false);
  try {
    await practiseAgain(page, "offline");
    await waitOfflineSaid(page, "todo", "offline");
    const started = await startSteps(page, "radimet");
    await waitFirstStep(page);
    console.log(`${engine}: offline: "Paso a paso" in radimet to its first step: ${seconds(started)} s`);
    const state = await stepState(page);
    if (state.step !== 1 || state.frames[0]?.name !== "main")
      fail(`offline, the first step is not main's: ${JSON.stringify(state).slice(0, 600)}`);
  } finally {
    served.online(true);
  }
}

// A new build of the site, as the server has it: radimet's page changed, and so the build's
// name and its service worker. The page opened once more is the new one, after the new
// service worker has taken over; the browser keeps that build alone, and of it, the files
// unchanged were not fetched again, the compiler among them.
async function newBuildScenario(page) {
  const read = (file) => readFileSync(join(values.site, file), "utf8");
  const build = JSON.parse(read(VERSION_FILE));
  const next = { version: `${build.version}n`, files: { ...build.files, "radimet.html": "cambiada" } };
  served.replace("radimet.html", read("radimet.html").replace("<title>", "<title>Nueva: "));
  served.replace(VERSION_FILE, JSON.stringify(next));
  const worker = read(OFFLINE_FILES.worker);
  const renamed = worker
    .replace(`"version":"${build.version}"`, `"version":"${next.version}"`)
    .replace(`"radimet.html":"${build.files["radimet.html"]}"`, `"radimet.html":"cambiada"`);
  if (renamed === worker) throw new Error(`${OFFLINE_FILES.worker} does not hold the build's name as expected`);
  served.replace(OFFLINE_FILES.worker, renamed);
  const before = served.sent();
  await page.goto("radimet.html");
  const seen = await page
    .waitForFunction(() => document.title.startsWith("Nueva: "), undefined, { timeout: 60000 })
    .catch(() => false);
  if (!seen)
    fail(`the page opened after a new build is still the old one: ${await page.evaluate(() => document.title)}`);
  await nextStep(page, 0);
  await waitOfflineSaid(page, "todo", "after a new build");
  const kept = await page.evaluate(async () => {
    const names = await caches.keys();
    return names.filter((name) => name.includes(new URL("./", location.href).href));
  });
  const expected = [cacheName(`${served.origin}/`, next.version)];
  if (JSON.stringify(kept) !== JSON.stringify(expected)) {
    fail(`after a new build the browser keeps ${JSON.stringify(kept)}, not ${JSON.stringify(expected)}`);
  }
  const sent = served.sent() - before;
  console.log(`${engine}: sent by the server for a new build that changed one page: ${megabytes(sent)}`);
  if (sent > 1e6) fail(`a new build that changed one page took ${megabytes(sent)}, more than 1 MB`);
}

const SCENARIOS = [
  ["dialogue", dialogueScenario],
  ["keyboard", keyboardScenario],
  ["layout", layoutScenario],
  ["steps", stepsScenario],
  ["practice", practiceScenario],
  ["compiled steps", compiledStepsScenario],
  ["offline", offlineScenario],
  ["new build", newBuildScenario],
];

let served = null;

async function main() {
  mkdirSync(values.shots, { recursive: true });
  served = await serveWatchedSite(values.site);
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
        // What the page showed when the scenario stopped, and what its step view said.
        await shot(page, `${name}-stopped`).catch(() => {});
        const said = await page
          .evaluate(() => [
            document.querySelector(".step-status")?.textContent,
            document.querySelector(".status")?.textContent,
          ])
          .catch(() => []);
        fail(`the page said then: ${said.join(" | ")}`);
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
