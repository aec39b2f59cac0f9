// The page on the screens its learners have: a phone's 360x740, 1024x768 and 1366x768, and in
// Chromium also a phone emulated with touch (which only Chromium's driver does). On each: the
// chooser does not scroll sideways; on each program's page the program's first row and its first
// prompt are in sight, in the window and in the terminal box, and both controls across the
// window; the terminal box shows no native scrollbar strip that scrolls nothing (or less than
// its own width); with any tab shown (the practice tab with its editors), wherever the page is
// scrolled, the page never scrolls sideways and the terminal and the texts never overlap.
// Screenshots of each. Then a window made narrow while the program runs: the terminal fits it
// again and keeps its text.
import { expectScreen } from "../support/screen-expectations.mjs";
import { nextStep, openProgram, screenText, terminalColumns } from "../support/terminal-screen.mjs";

const PHONE = { width: 360, height: 740 };
const WIDE = { width: 1366, height: 768 };
const SCREENS = [
  { name: "360x740", viewport: PHONE },
  { name: "1024x768", viewport: { width: 1024, height: 768 } },
  { name: "1366x768", viewport: WIDE },
  { name: "360x740-touch", chromium: { viewport: PHONE, hasTouch: true, isMobile: true } },
];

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

// The program's first row and its first prompt, out of the window or of the terminal box: each
// a line that says so. Chromium lays the cells out within half a pixel of the edges; in Firefox
// and WebKit, whose cells are fractions of a pixel wide, less than a pixel over is rounding.
const promptOutOfSight = (page, slack) =>
  page.evaluate((slack) => {
    const rows = [...document.querySelectorAll(".xterm-rows > div")].filter((row) => row.textContent.trim());
    if (!rows.length) return ["the terminal shows nothing"];
    const textBox = (row) => {
      const range = document.createRange();
      range.selectNodeContents(row);
      return range.getBoundingClientRect();
    };
    const terminal = document.querySelector(".terminal").getBoundingClientRect();
    const window_ = { left: 0, top: 0, right: innerWidth, bottom: innerHeight };
    const over = (outside, inside) => (slack.inclusive ? outside - inside > slack.px : outside - inside >= slack.px);
    const within = (rect, outer) =>
      rect.width > 0 &&
      !over(outer.left, rect.left) &&
      !over(rect.right, outer.right) &&
      !over(outer.top, rect.top) &&
      !over(rect.bottom, outer.bottom);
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
  }, slack);

// The two controls under the terminal, each out of sight across the window: each its box.
const controlsOutOfSight = (page) =>
  page.evaluate(() =>
    ['[data-accion="reiniciar"]', '[data-accion="fin-entrada"]']
      .map((selector) => document.querySelector(selector).getBoundingClientRect().toJSON())
      .filter((box) => box.width === 0 || box.x < 0 || box.x + box.width > innerWidth),
  );

// Whether two boxes share any area.
const overlap = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

const sidewaysScroll = (page) =>
  page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);

// Every tab shown in turn, the page scrolled from top to bottom half a window at a time.
async function everyTab(page, fail, where) {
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
    // Each place is measured right after the page is scrolled there, all in one call into the
    // page.
    const { label, seen } = await page.evaluate(() => {
      const box = (selector) => document.querySelector(selector).getBoundingClientRect().toJSON();
      const height = document.documentElement.scrollHeight;
      const seen = [];
      for (let y = 0; y <= height; y += Math.floor(innerHeight / 2)) {
        scrollTo(0, y);
        seen.push({
          y,
          sideways: document.documentElement.scrollWidth - document.documentElement.clientWidth,
          console: box(".console"),
          texts: box(".texts"),
        });
      }
      return { label: document.querySelector('[role="tab"][aria-selected="true"]').textContent, seen };
    });
    for (const at of seen) {
      if (at.sideways > 0) fail(`${where}, tab "${label}": the page scrolls sideways by ${at.sideways} px`);
      if (overlap(at.console, at.texts)) {
        fail(`${where}, tab "${label}", scrolled to ${at.y}: the terminal and the texts overlap`);
        break;
      }
    }
  }
}

export async function run({ engine, page: shared, programs, fail, shot, aside }) {
  const slack = engine === "chromium" ? { px: 0.5, inclusive: true } : { px: 1, inclusive: false };
  try {
    for (const screen of SCREENS) {
      let page = shared;
      if (screen.chromium) {
        if (engine !== "chromium") continue;
        page = await aside(screen.chromium);
      } else {
        await shared.setViewportSize(screen.viewport);
      }
      await page.goto("index.html");
      const sideways = await sidewaysScroll(page);
      if (sideways > 0) fail(`the chooser at ${screen.name} scrolls sideways by ${sideways} px`);
      await shot(page, `eleccion-${screen.name}`);
      for (const name of programs) {
        const where = `${name}.html at ${screen.name}`;
        await openProgram(page, name);
        await screenText(page); // the first prompt drawn
        for (const problem of await promptOutOfSight(page, slack)) fail(`${where}: ${problem}`);
        for (const control of await controlsOutOfSight(page)) {
          fail(`${where}: a control is not in sight across the window: ${JSON.stringify(control)}`);
        }
        for (const strip of await strayScrollbars(page)) fail(`${where}: the terminal box shows ${strip}`);
        await shot(page, `${name}-${screen.name}`);
        await everyTab(page, fail, where);
      }
      if (page !== shared) await page.close();
    }

    // A window made narrow while the program runs: the terminal fits again and keeps its text.
    await shared.setViewportSize(WIDE);
    await openProgram(shared, "filsum");
    await shared.click(".program .xterm");
    await shared.keyboard.type("2");
    await shared.keyboard.press("Enter");
    await nextStep(shared, 1);
    const before = await screenText(shared);
    const wide = await terminalColumns(shared);
    await shared.setViewportSize(PHONE);
    await new Promise((wait) => setTimeout(wait, 300));
    const narrow = await terminalColumns(shared);
    const sideways = await sidewaysScroll(shared);
    const terminal = await shared.evaluate(() => {
      const box = document.querySelector(".terminal");
      return { box: box.clientWidth, inside: box.scrollWidth };
    });
    if (!(narrow < wide) || sideways > 0) {
      fail(
        `made narrow, the page scrolls sideways by ${sideways} px and the terminal goes from ${wide} to ${narrow} columns`,
      );
    }
    if (narrow > 40 && terminal.inside > terminal.box) {
      fail(`made narrow, the terminal of ${narrow} columns is wider than its box: ${JSON.stringify(terminal)}`);
    }
    await expectScreen(shared, fail, "the screen made narrow", before);
  } finally {
    await shared.setViewportSize(WIDE);
  }
}
