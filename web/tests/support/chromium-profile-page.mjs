// Debian's Chromium through playwright-core, headless, with a profile of its own on disk, as a
// learner's browser keeps one: what the page leaves in the HTTP cache and in V8's code cache
// outlives the page, for a return visit. A fresh context of chromium-page.mjs is kept in memory
// only, and Chromium keeps no compiled code for it. Shaped as browser-page.mjs describes a page.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";
import { adapt } from "./chromium-page.mjs";
import { CHROMIUM_OPTIONS } from "./site-browser.mjs";

export async function launch(origin) {
  const profile = mkdtempSync(join(tmpdir(), "chromium-profile-"));
  let context;
  try {
    context = await chromium.launchPersistentContext(profile, {
      ...CHROMIUM_OPTIONS,
      viewport: { width: 1366, height: 768 },
    });
  } catch (error) {
    rmSync(profile, { recursive: true, force: true });
    throw error;
  }
  const page = context.pages()[0] ?? (await context.newPage());
  return adapt(page, origin, async () => {
    try {
      await context.close();
    } finally {
      rmSync(profile, { recursive: true, force: true });
    }
  });
}
