// The keyboard alone, on filsum's page. The page takes no focus on load. Each way into the
// terminal (Tab from the top of the page, a click in it, a click on "Ejecutar de nuevo") leads
// there with the focus drawn, and Esc then leads to "Ejecutar de nuevo", its focus drawn. Tab
// reaches every control, each showing that it has the focus; Tab, Shift+Tab and Esc leave the
// terminal; a text by the tabs says what the arrows do, the tabs follow the arrow keys, Home and
// End, and Tab leads from a tab of code into its code box; a whole dialogue typed with keys
// alone, a restart with Enter held down on "Ejecutar de nuevo", and the end of the input by "Fin
// de la entrada".

import { typeDialogue } from "../support/dialogue.mjs";
import { expectScreen, typedAtFirstPrompt } from "../support/screen-expectations.mjs";
import { nextStep, openProgram, screenText, untilEnded } from "../support/terminal-screen.mjs";

const RESTART = '[data-accion="reiniciar"]';

// What has the focus: "terminal", a control's data-accion, a role or a tag name, and whether
// the focus is drawn: an outline at least 2 px wide, for the terminal around its box.
const focus = (page) =>
  page.evaluate(() => {
    const element = document.activeElement ?? document.body;
    const ringed = element.closest(".terminal") ?? element;
    const style = getComputedStyle(ringed);
    return {
      on: element.closest(".xterm")
        ? "terminal"
        : (element.dataset.accion ?? element.getAttribute("role") ?? element.tagName.toLowerCase()),
      outline: `${style.outlineStyle} ${style.outlineWidth} ${style.outlineColor}`,
      drawn: style.outlineStyle !== "none" && parseFloat(style.outlineWidth) >= 2,
    };
  });
const focused = async (page) => (await focus(page)).on;

// Presses the key until the focus is on `wanted`, at most `limit` times; whether it got there.
async function pressUntil(page, key, wanted, limit) {
  for (let i = 0; i < limit; i++) {
    if ((await focused(page)) === wanted) return true;
    await page.keyboard.press(key);
  }
  return (await focused(page)) === wanted;
}

// The ways into the terminal, each from the page as it loads (a browser may draw the focus
// once the keyboard was used on the page, and not before).
const WAYS_IN = [
  ["Tab from the top of the page", (page) => pressUntil(page, "Tab", "terminal", 6)],
  ["a click in the terminal", (page) => page.click(".program .xterm")],
  ['a click on "Ejecutar de nuevo"', (page) => page.click(RESTART)],
];

// Every element that Tab reaches on the page, in order, from the top: what it is, its text,
// and whether its focus is drawn. The walk stops at a stop of the test's own, put at the end of
// the page and taken away after: past the page's last element, Firefox's Tab leaves the page for
// the browser's own controls, and the page, its document no longer focused, would not get the
// keyboard back for the rest of the session.
async function tabOrder(page) {
  const order = [];
  await page.evaluate(() => {
    const end = document.createElement("span");
    end.tabIndex = 0;
    end.dataset.testEnd = "";
    document.body.append(end);
    document.activeElement?.blur();
  });
  for (let i = 0; i < 80; i++) {
    await page.keyboard.press("Tab");
    // One call into the page for each stop: what focus() says of it, and which stop it is.
    const at = await page.evaluate(() => {
      const element = document.activeElement;
      if (!element || element === document.body || "testEnd" in element.dataset) return null;
      const style = getComputedStyle(element.closest(".terminal") ?? element);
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
  await page.evaluate(() => document.querySelector("[data-test-end]").remove());
  return order;
}

// The tabs after a key: which is selected and focused, how many are tab stops, and for each
// panel shown whether the selected tab labels it.
const tabsSeen = (page) =>
  page.evaluate(() => {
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

export async function run({ page, fail, site, wasi, dialogue: guide }) {
  const name = "filsum";
  for (const [way, goIn] of WAYS_IN) {
    await openProgram(page, name);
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

  await openProgram(page, name);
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
  // The code boxes shown: those folded (a solution's, closed) are reached once opened.
  const codeBoxes = await page.evaluate(
    () =>
      [...document.querySelectorAll('[role="tabpanel"]:not([hidden]) pre')].filter(
        (box) => !box.closest("details:not([open])"),
      ).length,
  );
  if (kinds.filter((kind) => kind === "pre").length !== codeBoxes) {
    fail(`Tab reaches ${kinds.filter((kind) => kind === "pre").length} of the ${codeBoxes} code boxes shown`);
  }

  // Tab, Shift+Tab and Esc take the focus out of the terminal, each its way.
  for (const [key, next] of [
    ["Tab", "reiniciar"],
    ["Shift+Tab", null],
    ["Escape", "reiniciar"],
  ]) {
    await page.click(".program .xterm");
    await page.keyboard.press(key);
    const now = await focused(page);
    if (now === "terminal" || (next && now !== next)) {
      fail(`${key} in the terminal leads to ${now}, not out to ${next ?? "what comes before"}`);
    }
  }

  // The tabs: a text beside them, which describes them, says what the arrows do; the arrow
  // keys, Home and End move the selection, and the panel follows.
  const told = await page.evaluate(() => {
    const list = document.querySelector('[role="tablist"]');
    const help = document.getElementById(list.getAttribute("aria-describedby"));
    return help?.getClientRects().length ? help.textContent.replace(/\s+/g, " ") : null;
  });
  if (!told?.includes("flechas ← y →")) fail(`no text by the tabs says what the arrows do: ${told}`);
  await page.evaluate(() => document.querySelector('[role="tab"]').focus());
  const tabCount = await page.evaluate(() => document.querySelectorAll('[role="tab"]').length);
  for (const [key, index] of [
    ["ArrowRight", 1 % tabCount],
    ["End", tabCount - 1],
    ["Home", 0],
    ["ArrowLeft", tabCount - 1],
    ["ArrowRight", 0],
  ]) {
    await page.keyboard.press(key);
    const seen = await tabsSeen(page);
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
  await page.evaluate((restart) => document.querySelector(restart).focus(), RESTART);
  await page.keyboard.press("Shift+Tab");
  if ((await focused(page)) !== "terminal") fail(`Shift+Tab from "Ejecutar de nuevo" leads to ${await focused(page)}`);
  const prompt = await screenText(page);
  await typeDialogue(page, fail, "the dialogue typed with keys alone", guide(name));

  // A restart with keys alone, Enter held down on the button: one run, at the first prompt,
  // where the typing goes, and "Fin de la entrada" by key ends it.
  await page.keyboard.press("Tab");
  if ((await focused(page)) !== "reiniciar") fail(`Tab after the dialogue leads to ${await focused(page)}`);
  await page.keyboard.hold("Enter", 4); // the press, and three of the key's repeats
  await nextStep(page, 0);
  await new Promise((wait) => setTimeout(wait, 300));
  await expectScreen(page, fail, 'a held Enter on "Ejecutar de nuevo"', prompt);
  if ((await focused(page)) !== "terminal") {
    fail(`after "Ejecutar de nuevo" by key the focus is on ${await focused(page)}`);
  }
  await page.keyboard.type("2");
  if (!(await pressUntil(page, "Tab", "fin-entrada", 3)))
    fail('Tab from the terminal does not reach "Fin de la entrada"');
  // As Ctrl-D: the first sends the line as it is, the second, at a line with nothing, ends.
  await page.keyboard.press("Enter");
  await nextStep(page, 1);
  await page.keyboard.press("Enter");
  await untilEnded(page);
  await expectScreen(
    page,
    fail,
    '"Fin de la entrada" by key after typing 2',
    typedAtFirstPrompt(site, wasi, name, prompt, "2"),
  );
}
