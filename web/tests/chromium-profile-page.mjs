// Debian's Chromium through playwright-core, headless, with a profile of its own on disk, as a
// learner's browser keeps one: what the page leaves in the HTTP cache and in V8's code cache
// outlives the page, for a return visit. A fresh context of chromium-page.mjs is kept in memory
// only, and Chromium keeps no compiled code for it. Shaped as browser-page.mjs describes a page.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";
import { watch } from "./browser-page.mjs";

export async function launch(origin) {
  const profile = mkdtempSync(join(tmpdir(), "chromium-profile-"));
  let context;
  try {
    context = await chromium.launchPersistentContext(profile, {
      executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
      args: [
        "--no-sandbox",
        "--disable-gpu",
        "--disable-quic",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
      ],
      viewport: { width: 1366, height: 768 },
    });
  } catch (error) {
    rmSync(profile, { recursive: true, force: true });
    throw error;
  }
  const page = context.pages()[0] ?? (await context.newPage());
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
    async close() {
      try {
        await context.close();
      } finally {
        rmSync(profile, { recursive: true, force: true });
      }
    },
  };
}
