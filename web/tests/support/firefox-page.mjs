// Firefox ESR through WebDriver BiDi, driven by puppeteer-core, headless, as browser-page.mjs
// describes a page. Puppeteer downloads no browser here: it is given Debian's.
import puppeteer from "puppeteer-core";
import { chord, eventedPage, holdKey, insertAtFocus } from "./browser-page.mjs";

// `poll`: how often, in ms, a wait looks again, in the page itself (puppeteer's own poller).
export async function launch(origin, { poll = 100 } = {}) {
  const browser = await puppeteer.launch({
    browser: "firefox",
    executablePath: process.env.FIREFOX ?? "/usr/bin/firefox-esr",
    headless: true,
    defaultViewport: { width: 1366, height: 768 },
    // A wait may be as long as WebKit's first compile, in case Firefox's grows as slow.
    protocolTimeout: 600000,
    // Kept off the network beyond the site, as the Chromium tests are: Firefox's own settings
    // service (whose address may only be changed with the variable below) and its checks for
    // a captive portal and for a connection.
    env: { ...process.env, MOZ_REMOTE_SETTINGS_DEVTOOLS: "1" },
    extraPrefsFirefox: {
      "services.settings.server": "data:,#remote-settings-off",
      "network.captive-portal-service.enabled": false,
      "network.connectivity-service.enabled": false,
    },
  });
  const page = await browser.newPage();
  const evented = eventedPage("firefox", page, origin);
  return {
    ...evented,
    setViewportSize: ({ width, height }) => page.setViewport({ width, height }),
    keyboard: {
      type: (text, options) => page.keyboard.type(text, options),
      async press(key) {
        const { modifiers, key: last } = chord(key);
        for (const modifier of modifiers) await page.keyboard.down(modifier);
        await page.keyboard.press(last);
        for (const modifier of modifiers.reverse()) await page.keyboard.up(modifier);
      },
      async insertText(text) {
        if (!(await evented.evaluate(insertAtFocus, text))) throw new Error("Firefox inserted no text at the focus");
      },
      hold: (key, times) => holdKey(page.keyboard, key, times),
    },
    waitForFunction: (fn, arg, { timeout }) => page.waitForFunction(fn, { timeout, polling: poll }, arg),
    close: () => browser.close(),
  };
}
