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
//   evaluate(fn, arg)                   fn(arg) run in the page; its result, awaited
//   waitForFunction(fn, arg, { timeout })  waits until fn(arg), run in the page, is truthy
//   screenshot({ path })                a PNG of the window
//   problems()                          what went wrong since last asked: errors and requests
//                                       outside the site, as the driver and the page saw them
//   close()                             ends the browser
import { RECORD, takeRecord } from "./watched-site.mjs";

const ENGINES = {
  chromium: () => import("./chromium-page.mjs"),
  firefox: () => import("./firefox-page.mjs"),
  webkit: () => import("./webkit-page.mjs"),
};
export const engineNames = Object.keys(ENGINES);

// Launches the engine's browser with one page, watched for problems, on the site at `origin`.
export async function launchPage(engine, origin) {
  if (!ENGINES[engine]) throw new Error(`no engine ${engine}: one of ${engineNames.join(", ")}`);
  const { launch } = await ENGINES[engine]();
  return launch(origin);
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
  return {
    // A request that the driver saw: it must stay within the site.
    request(url) {
      if (!url.startsWith(`${origin}/`) && !/^(data|blob):/.test(url)) seen.push(`a request outside the site: ${url}`);
    },
    consoleError: (text) => seen.push(`the driver saw an error in the console: ${text}`),
    pageError: (text) => seen.push(`the driver saw an uncaught error: ${text}`),
    // The page's own record, kept before the page is left for another.
    async keep(evaluate) {
      seen.push(...(await recorded(evaluate)));
    },
    // The problems so far, emptied: the driver's, then those the page recorded.
    async take(evaluate) {
      const fromPage = await recorded(evaluate);
      return [...seen.splice(0), ...fromPage];
    },
  };
}

// What the page recorded (watched-site.mjs), emptied, each line saying where it came from.
async function recorded(evaluate) {
  try {
    return (await evaluate(takeRecord, RECORD)).map((line) => `the page recorded ${line}`);
  } catch (error) {
    return [`the page's error record cannot be read: ${error.message}`];
  }
}
