// A new build of the site, as the server has it: radimet's page changed, and so the build's
// name and its service worker. The page opened once more (twice, where the first visit kept the
// earlier worker busy) is the new one, after the new service worker has taken over, and its
// footer says that it works offline; the browser keeps that build's cache alone, and of it, the
// files unchanged were not fetched again, the compiler among them: less than 1 MB is sent for it.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { cacheName, OFFLINE_FILES, VERSION_FILE } from "../../src/offline/files.js";
import { megabytes, waitOfflineSaid } from "../support/kept-site.mjs";
import { nextStep } from "../support/terminal-screen.mjs";

export async function run({ engine, page, served, site, fail }) {
  const read = (file) => readFileSync(join(site, file), "utf8");
  const build = JSON.parse(read(VERSION_FILE));
  const next = { version: `${build.version}n`, files: { ...build.files, "radimet.html": "cambiada" } };
  served.replace("radimet.html", read("radimet.html").replace("<title>", "<title>Nueva: "));
  served.replace(VERSION_FILE, JSON.stringify(next));
  const worker = read(OFFLINE_FILES.worker);
  const renamed = worker
    .replace(`"version":"${build.version}"`, `"version":"${next.version}"`)
    .replace(`"radimet.html":"${build.files["radimet.html"]}"`, `"radimet.html":"cambiada"`);
  if (renamed === worker) throw new Error(`${OFFLINE_FILES.worker} does not hold the build's name as expected`);
  served.replace(OFFLINE_FILES.worker, renamed);
  const before = served.sent();
  await page.goto("radimet.html");
  const newOne = (timeout) =>
    page
      .waitForFunction(() => document.title.startsWith("Nueva: "), undefined, { timeout })
      .then(() => true)
      .catch(() => false);
  // The page reloads itself once the new build's worker takes over. Chromium lets it take over
  // only when the earlier worker has no request in hand, and on a busy machine the page's own
  // requests kept it so for minutes: the learner opens the page once more, as one would.
  let seen = await newOne(30000);
  if (!seen) {
    await page.goto("radimet.html");
    seen = await newOne(90000);
  }
  if (!seen)
    fail(`the page opened after a new build is still the old one: ${await page.evaluate(() => document.title)}`);
  await nextStep(page, 0);
  await waitOfflineSaid(page, fail, "todo", "after a new build");
  const kept = await page.evaluate(async () => {
    const names = await caches.keys();
    return names.filter((name) => name.includes(new URL("./", location.href).href));
  });
  const expected = [cacheName(`${served.origin}/`, next.version)];
  if (JSON.stringify(kept) !== JSON.stringify(expected)) {
    fail(`after a new build the browser keeps ${JSON.stringify(kept)}, not ${JSON.stringify(expected)}`);
  }
  const sent = served.sent() - before;
  console.log(`${engine}: sent by the server for a new build that changed one page: ${megabytes(sent)}`);
  if (sent > 1e6) fail(`a new build that changed one page took ${megabytes(sent)}, more than 1 MB`);
}
