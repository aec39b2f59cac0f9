// Debian's Chromium through playwright-core, headless, as browser-page.mjs describes a page.
import { watch } from "./browser-page.mjs";
import { launchChromium } from "./site-browser.mjs";

export async function launch(origin) {
  const browser = await launchChromium();
  const page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
  return adapt(page, origin, () => browser.close());
}

/** A Playwright page of the site at `origin`, shaped as browser-page.mjs describes; `close` ends it. */
export function adapt(page, origin, close) {
  const watched = watch(origin);
  page.on("console", (message) => message.type() === "error" && watched.consoleError(message.text()));
  page.on("pageerror", (error) => watched.pageError(error.message));
  page.on("request", (request) => watched.request(request.url()));
  const evaluate = (fn, arg) => page.evaluate(fn, arg);
  let opened = false;
  return {
    engine: "chromium",
    async goto(path) {
      if (opened) await watched.keep(evaluate);
      opened = true;
      await page.goto(`${origin}/${path}`);
    },
    setViewportSize: (size) => page.setViewportSize(size),
    click: (selector) => page.click(selector),
    keyboard: {
      type: (text, options) => page.keyboard.type(text, options),
      press: (key) => page.keyboard.press(key),
      insertText: (text) => page.keyboard.insertText(text),
    },
    evaluate,
    waitForFunction: (fn, arg, { timeout }) => page.waitForFunction(fn, arg, { timeout }),
    screenshot: ({ path }) => page.screenshot({ path }),
    problems: () => watched.take(evaluate),
    close,
  };
}
