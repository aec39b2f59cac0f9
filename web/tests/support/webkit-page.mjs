// WebKitGTK's MiniBrowser through WebKitWebDriver (classic WebDriver), driven by webdriverio, as
// browser-page.mjs describes a page. It needs an X display (the tests run it under xvfb-run).
// The driver is Debian's, started here on a free port: nothing is downloaded. Classic WebDriver
// reports neither the console nor the requests: what goes wrong is read from the page's own
// record (watched-site.mjs).
import { spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { remote } from "webdriverio";
import { chord, insertAtFocus, keepingGoto, watch } from "./browser-page.mjs";

const DRIVER = process.env.WEBKIT_WEBDRIVER ?? "/usr/bin/WebKitWebDriver";
const MINIBROWSER = process.env.MINIBROWSER ?? "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

// WebDriver's code points for the keys that the tests press by name.
const KEYS = {
  Backspace: "\uE003",
  Tab: "\uE004",
  Enter: "\uE007",
  Shift: "\uE008",
  Control: "\uE009",
  Escape: "\uE00C",
  End: "\uE010",
  Home: "\uE011",
  ArrowLeft: "\uE012",
  ArrowUp: "\uE013",
  ArrowRight: "\uE014",
  ArrowDown: "\uE015",
};
const code = (key) => {
  if (KEYS[key]) return KEYS[key];
  if ([...key].length === 1) return key;
  throw new Error(`no WebDriver key for ${key}`);
};

const freePort = () =>
  new Promise((resolve, reject) => {
    const server = createServer();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });

async function untilListening(port, driver) {
  const deadline = Date.now() + 20000;
  while (Date.now() < deadline) {
    if (driver.exitCode !== null) throw new Error(`${DRIVER} ended with status ${driver.exitCode}`);
    try {
      if ((await fetch(`http://127.0.0.1:${port}/status`)).ok) return;
    } catch {
      // Not listening yet.
    }
    await new Promise((wait) => setTimeout(wait, 100));
  }
  throw new Error(`${DRIVER} does not answer on port ${port}`);
}

// `poll`: how long, in ms, a wait sleeps between two looks into the page.
export async function launch(origin, { poll = 100 } = {}) {
  if (!process.env.DISPLAY) throw new Error("MiniBrowser needs an X display: run the test under xvfb-run -a");
  // MiniBrowser's toolbar would keep its window wider than a phone's screen: a style of its own
  // lets the toolbar shrink, so that the page can be 360 px wide. The page is not touched.
  const settings = mkdtempSync(join(tmpdir(), "webkit-page-"));
  mkdirSync(join(settings, "gtk-3.0"));
  writeFileSync(
    join(settings, "gtk-3.0", "gtk.css"),
    "toolbar, entry, button { min-width: 0; min-height: 0; padding: 0; margin: 0; }\n",
  );
  const port = await freePort();
  const driver = spawn(DRIVER, [`--port=${port}`], {
    env: { ...process.env, XDG_CONFIG_HOME: settings },
    stdio: ["ignore", "ignore", "inherit"],
  });
  const ended = () => {
    if (driver.exitCode === null) driver.kill();
    rmSync(settings, { recursive: true, force: true });
  };
  let browser;
  try {
    await untilListening(port, driver);
    browser = await remote({
      hostname: "127.0.0.1",
      port,
      logLevel: "silent",
      capabilities: {
        browserName: "MiniBrowser",
        "wdio:enforceWebDriverClassic": true,
        "webkitgtk:browserOptions": { binary: MINIBROWSER, args: ["--automation"] },
      },
    });
  } catch (error) {
    ended();
    throw error;
  }

  const watched = watch(origin);
  const evaluate = (fn, arg) => (arg === undefined ? browser.execute(fn) : browser.execute(fn, arg));
  const keys = async (steps) => {
    const action = browser.action("key");
    for (const [down, key] of steps) action[down ? "down" : "up"](code(key));
    await action.perform();
  };
  const page = {
    engine: "webkit",
    goto: keepingGoto(watched, evaluate, origin, (url) => browser.url(url)),
    // The window is the page and MiniBrowser's toolbar: sized until the page has the size.
    async setViewportSize({ width, height }) {
      const inner = () => browser.execute(() => ({ width: innerWidth, height: innerHeight }));
      for (let tries = 0; tries < 3; tries++) {
        const [outer, now] = [await browser.getWindowSize(), await inner()];
        if (now.width === width && now.height === height) return;
        await browser.setWindowSize(width + outer.width - now.width, height + outer.height - now.height);
      }
      const now = await inner();
      if (now.width !== width || now.height !== height) {
        throw new Error(`MiniBrowser's page is ${now.width}x${now.height}, not ${width}x${height}`);
      }
    },
    click: async (selector) => (await browser.$(selector)).click(),
    keyboard: {
      type: (text) =>
        keys(
          [...text].flatMap((char) => [
            [true, char],
            [false, char],
          ]),
        ),
      press(key) {
        const { modifiers, key: last } = chord(key);
        return keys([
          ...modifiers.map((modifier) => [true, modifier]),
          [true, last],
          [false, last],
          ...modifiers.reverse().map((modifier) => [false, modifier]),
        ]);
      },
      async insertText(text) {
        if (!(await evaluate(insertAtFocus, text))) throw new Error("MiniBrowser inserted no text at the focus");
      },
      // One sequence of actions: a key down while it is down is WebDriver's repeat.
      hold: (key, times) => keys([...Array(times).fill([true, key]), [false, key]]),
    },
    evaluate,
    async waitForFunction(fn, arg, { timeout }) {
      const deadline = Date.now() + timeout;
      for (;;) {
        const value = await evaluate(fn, arg);
        if (value) return value;
        if (Date.now() > deadline) throw new Error(`waited ${timeout} ms in vain for ${fn}`);
        await new Promise((wait) => setTimeout(wait, poll));
      }
    },
    screenshot: ({ path }) => browser.saveScreenshot(path),
    problems: () => watched.take(evaluate),
    async close() {
      try {
        await browser.deleteSession();
      } finally {
        ended();
      }
    },
  };
  await page.setViewportSize({ width: 1366, height: 768 });
  return page;
}
