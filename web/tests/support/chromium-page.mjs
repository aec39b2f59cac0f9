// Debian's Chromium through playwright-core, headless, as browser-page.mjs describes a page.
import { eventedPage, holdKey } from "./browser-page.mjs";
import { launchChromium } from "./site-browser.mjs";

const WIDE = { viewport: { width: 1366, height: 768 } };

export async function launch(origin) {
  const browser = await launchChromium();
  const page = await browser.newPage(WIDE);
  return { ...adapt(page, origin, () => browser.close()), openContext: (...args) => openContext(browser, ...args) };
}

// A page of its own in a new context of `browser` (a window of its own, with its own cache and
// storage), on the site at `origin`, with Playwright's context `options` (a phone's viewport,
// touch); its close() ends the context.
async function openContext(browser, origin, options = WIDE) {
  const context = await browser.newContext(options);
  return adapt(await context.newPage(), origin, () => context.close());
}

/** A Playwright page of the site at `origin`, shaped as browser-page.mjs describes; `close` ends it. */
export function adapt(page, origin, close) {
  // The requests that failed, and why, for a scenario that stops to say.
  const failed = [];
  page.on("requestfailed", (request) => failed.push(`${request.url()}: ${request.failure()?.errorText}`));
  return {
    failedRequests: () => failed.splice(0),
    ...eventedPage("chromium", page, origin),
    playwright: page,
    setViewportSize: (size) => page.setViewportSize(size),
    keyboard: {
      type: (text, options) => page.keyboard.type(text, options),
      press: (key) => page.keyboard.press(key),
      insertText: (text) => page.keyboard.insertText(text),
      hold: (key, times) => holdKey(page.keyboard, key, times),
    },
    waitForFunction: (fn, arg, { timeout }) => page.waitForFunction(fn, arg, { timeout }),
    close,
  };
}
