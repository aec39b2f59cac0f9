// One page in a browser engine, driven the same way whatever the engine and its driver. Each
// engine's module (chromium-page.mjs, firefox-page.mjs, webkit-page.mjs) launches its browser
// and returns an object with these few operations, shaped like a subset of Playwright's page
// so that the terminal's helpers (terminal-screen.mjs, dialogue.mjs) work on any of them:
//
//   goto(path)                          opens a page of the site, path relative to its origin
//   setViewportSize({ width, height })  the size of the page's window, in CSS pixels
//   click(selector)                     a mouse click in the middle of the element
//   keyboard.type(text)                 types the text key by key
//   keyboard.press(key)                 a key or a chord: "Enter", "Shift+Tab", "Control+d"
//   keyboard.insertText(text)           the text inserted at once where the focus is, as a paste
//   keyboard.hold(key, times)           the key held down: pressed, then repeated `times - 1`
//                                       times by the keyboard, then let go
//   evaluate(fn, arg)                   fn(arg) run in the page; its result, awaited
//   waitForFunction(fn, arg, { timeout })  waits until fn(arg), run in the page, is truthy
//   screenshot({ path })                a PNG of the window
//   problems()                          what went wrong since last asked: errors and requests
//                                       outside the site, as the driver and the page saw them
//   close()                             ends the browser
//
// Chromium's page has two more, for what only Chromium's driver does (chromium-page.mjs):
//   playwright                          the Playwright page itself (touch, the accessibility
//                                       tree through CDP)
//   openContext(origin, options)        a page of its own, in a new context of the same browser
//                                       (a phone's screen emulated, touch), shaped as this one
import { RECORD, takeRecord } from "./watched-site.mjs";

const ENGINES = {
  chromium: () => import("./chromium-page.mjs"),
  firefox: () => import("./firefox-page.mjs"),
  webkit: () => import("./webkit-page.mjs"),
};
export const engineNames = Object.keys(ENGINES);

// Launches the engine's browser with one page, watched for problems, on the site at `origin`;
// `options` go to the engine's module (Firefox's and WebKit's `poll`).
export async function launchPage(engine, origin, options = {}) {
  if (!ENGINES[engine]) throw new Error(`no engine ${engine}: one of ${engineNames.join(", ")}`);
  const { launch } = await ENGINES[engine]();
  return launch(origin, options);
}

// Text inserted where the focus is, in one go, as a paste puts it: a function to evaluate in
// the page. Whether the browser took it.
export const insertAtFocus = (text) => document.execCommand("insertText", false, text);

// A chord's keys: the modifiers held down, then the key pressed.
export function chord(key) {
  const keys = key === "+" ? ["+"] : key.split("+");
  return { modifiers: keys.slice(0, -1), key: keys.at(-1) };
}

// What a page's driver reported and what the page recorded itself, gathered for problems().
export function watch(origin) {
  const seen = [];
  // Whether a page of the site was opened: before, there is no record of the page's to read.
  let opened = false;
  return {
    // A request that the driver saw: it must stay within the site. A data: URL holds its bytes;
    // a blob: URL names its origin, which must be the site's.
    request(url) {
      if (!url.startsWith(`${origin}/`) && !url.startsWith("data:") && !url.startsWith(`blob:${origin}/`)) {
        seen.push(`a request outside the site: ${url}`);
      }
    },
    consoleError: (text) => seen.push(`the driver saw an error in the console: ${text}`),
    pageError: (text) => seen.push(`the driver saw an uncaught error: ${text}`),
    // A page of the site about to be opened: the record of the one before, if any, kept
    // before it is left.
    async opening(evaluate) {
      if (opened) seen.push(...(await recorded(evaluate)));
      opened = true;
    },
    // The problems so far, emptied: the driver's, then those the page recorded.
    async take(evaluate) {
      const fromPage = opened ? await recorded(evaluate) : [];
      return [...seen.splice(0), ...fromPage];
    },
  };
}

// A page's goto(path): the record of the page it leaves kept first, then `open(url)` of the site's
// page at `path`.
export function keepingGoto(watched, evaluate, origin, open) {
  return async (path) => {
    await watched.opening(evaluate);
    await open(`${origin}/${path}`);
  };
}

// What Playwright's and Puppeteer's pages have alike, for a page of the site at `origin`: their
// events (the console's errors, uncaught errors, requests) watched, evaluate, goto, click,
// screenshot and problems. The engine's module adds the rest.
export function eventedPage(engine, page, origin) {
  const watched = watch(origin);
  page.on("console", (message) => message.type() === "error" && watched.consoleError(message.text()));
  page.on("pageerror", (error) => watched.pageError(error.message));
  page.on("request", (request) => watched.request(request.url()));
  const evaluate = (fn, arg) => page.evaluate(fn, arg);
  return {
    engine,
    goto: keepingGoto(watched, evaluate, origin, (url) => page.goto(url)),
    click: (selector) => page.click(selector),
    evaluate,
    screenshot: ({ path }) => page.screenshot({ path }),
    problems: () => watched.take(evaluate),
  };
}

// A key held down `times` presses long, with a driver's keyboard that has down(key) and up(key):
// a second down of a key already down is the keyboard's repeat.
export async function holdKey(keyboard, key, times) {
  for (let i = 0; i < times; i++) await keyboard.down(key);
  await keyboard.up(key);
}

// What the page recorded (watched-site.mjs), emptied, each line saying where it came from.
async function recorded(evaluate) {
  try {
    return (await evaluate(takeRecord, RECORD)).map((line) => `the page recorded ${line}`);
  } catch (error) {
    return [`the page's error record cannot be read: ${error.message}`];
  }
}
