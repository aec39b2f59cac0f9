// Prints the figures of the page's compiler in each browser engine, with the site served from
// localhost, against the figures aimed at: its size; the first compile and check in a visit
// (the compiler fetched and compiled by the browser); the same on a return visit, the page
// opened again in the same browser, whose caches the first visit filled; a recompile and check
// after a change; the peak memory of the browser's processes; and how much of the compiler the
// return visit downloads again, which a server on the same machine makes cost next to nothing.
//
//   node web/tools/bench-compiler.mjs --site build/web/sitio [--runs 3] [--engines chromium,firefox,webkit]
//                                     [--open-for SECONDS]
//
// With --open-for, each check waits that long after the practice tab has shown its editor, as
// a learner who reads a moment first: the compiler that the browser keeps is loaded and warmed
// meanwhile. Without it, each check is clicked as soon as the editor shows. The return visit
// comes 5 s after the first visit's last check, once the browser has kept what it keeps.
//
// Each engine is driven through the page tests' own modules (tests/support/browser-page.mjs), one new
// browser with an empty profile per run; Chromium with a profile on disk
// (tests/support/chromium-profile-page.mjs), as a learner's browser has, since it keeps no compiled
// code for a context held in memory. Firefox's profile is on disk. MiniBrowser, driven by
// WebKitWebDriver, takes no profile: its session fetches every file again on the return visit,
// which is then the first visit of a browser already started. WebKit needs an X display: run
// the benchmark under `xvfb-run -a`, or it is left out and said so. Each check is timed inside
// the page, from the click on "Comprobar" to its verdict, so that no driver's polling counts.
// A benchmark, not a test: it prints figures and checks nothing.
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync, statSync } from "node:fs";
import { createServer, request } from "node:http";
import { join } from "node:path";
import { parseArgs } from "node:util";
import { gzipSync } from "node:zlib";
import { SITE } from "../src/site-paths.js";
import { launchPage } from "../tests/support/browser-page.mjs";
import { launch as launchChromiumWithProfile } from "../tests/support/chromium-profile-page.mjs";
import { serveWatchedSite } from "../tests/support/watched-site.mjs";

const { values } = parseArgs({
  options: {
    site: { type: "string" },
    runs: { type: "string", default: "3" },
    engines: { type: "string", default: "chromium,firefox,webkit" },
    "open-for": { type: "string", default: "0" },
  },
});
const pause = (seconds) => new Promise((resolve) => setTimeout(resolve, seconds * 1000));
const compiler = join(values.site, SITE.compiler);
const files = readdirSync(compiler).map((file) => join(compiler, file));
const mib = (bytes) => `${(bytes / 1024 / 1024).toFixed(1)} MiB`;
const raw = files.reduce((sum, file) => sum + statSync(file).size, 0);
const gzip = files.reduce((sum, file) => sum + gzipSync(readFileSync(file)).length, 0);
console.log(`compilador/: ${mib(raw)} raw, ${mib(gzip)} gzip`);

const PROGRAM = "radimet";
const EXERCISE = "radimet-pi";
const EDITOR = `[data-archivo="${PROGRAM}.cpp"] .cm-content`;
// The figures aimed at, in seconds; the first visit's is what a learner would still wait for.
const AIMS = { first: 15, returning: 5, again: 2.5 };
const CHECK_TIMEOUT = 300000;

// The resident memory of every process under this one, in bytes (Linux): the browser, its
// driver and their children.
function browserMemory() {
  const table = execFileSync("ps", ["-eo", "pid=,ppid=,rss="], { encoding: "utf8" })
    .trim()
    .split("\n")
    .map((line) => line.trim().split(/\s+/).map(Number));
  const ours = new Set([process.pid]);
  for (let grown = true; grown; ) {
    grown = false;
    for (const [pid, ppid] of table) {
      if (ours.has(ppid) && !ours.has(pid)) grown = Boolean(ours.add(pid));
    }
  }
  ours.delete(process.pid);
  return table.filter(([pid]) => ours.has(pid)).reduce((sum, [, , rss]) => sum + rss * 1024, 0);
}

// Run in the page: clicks "Comprobar" and notes, in window.benchCheck, the milliseconds from
// the click to the verdict ("bien" or "mal") that follows the check's "ejecutando".
function startCheck(exercise) {
  const result = document.querySelector(`[data-resultado="${exercise}"]`);
  let running = false;
  window.benchCheck = null;
  const started = performance.now();
  const observer = new MutationObserver(() => {
    const state = result.dataset.estado;
    if (state === "ejecutando") running = true;
    else if (running && (state === "bien" || state === "mal")) {
      observer.disconnect();
      window.benchCheck = { ms: performance.now() - started, state };
    }
  });
  observer.observe(result, { attributes: true, attributeFilter: ["data-estado"] });
  document.querySelector(`[data-accion="comprobar"][data-ejercicio="${exercise}"]`).click();
  return true;
}

async function check(page) {
  await page.evaluate(startCheck, EXERCISE);
  await page.waitForFunction(() => window.benchCheck, undefined, { timeout: CHECK_TIMEOUT });
  const { ms } = await page.evaluate(() => window.benchCheck);
  return ms / 1000;
}

// One visit to the program's page: the practice tab, a check, a change, and the check again.
async function visit(page) {
  await page.goto(`${PROGRAM}.html`);
  await page.click('[data-accion="editar"]');
  await page.waitForFunction((editor) => document.querySelector(editor), EDITOR, { timeout: 30000 });
  await pause(Number(values["open-for"]));
  const first = await check(page);
  // A change, then the check again: the compiler is loaded, the program compiled anew.
  await page.click(EDITOR);
  await page.keyboard.press("Control+End");
  await page.keyboard.insertText("\n// otra vez\n");
  const again = await check(page);
  return { first, again };
}

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const spread = (list) => `${Math.min(...list).toFixed(1)}–${Math.max(...list).toFixed(1)}`;

// The site as the page tests serve it, behind a relay that counts the bytes of the compiler's
// files that each visit fetches: what a browser takes from its own cache, or only checks with
// the server (304), costs no download.
async function countingSite(folder) {
  const site = await serveWatchedSite(folder);
  const target = new URL(site.origin);
  let count = 0;
  const relay = createServer((incoming, answer) => {
    const forward = request(
      {
        host: target.hostname,
        port: target.port,
        path: incoming.url,
        method: incoming.method,
        headers: incoming.headers,
      },
      (response) => {
        answer.writeHead(response.statusCode, response.headers);
        response.on("data", (chunk) => {
          if (incoming.url.includes(`/${SITE.compiler}/`)) count += chunk.length;
        });
        response.pipe(answer);
      },
    );
    incoming.pipe(forward);
  });
  await new Promise((ready) => relay.listen(0, "127.0.0.1", ready));
  return {
    origin: `http://127.0.0.1:${relay.address().port}`,
    // The bytes of the compiler's files fetched since last asked.
    fetched() {
      const bytes = count;
      count = 0;
      return bytes;
    },
    stop: () => {
      relay.close();
      site.stop();
    },
  };
}

const served = await countingSite(values.site);
const results = {};
try {
  for (const engine of values.engines.split(",")) {
    if (engine === "webkit" && !process.env.DISPLAY) {
      console.log("webkit: left out, MiniBrowser needs an X display (run under xvfb-run -a)");
      continue;
    }
    const figures = { first: [], returning: [], again: [], memory: [], downloaded: [] };
    for (let run = 0; run < Number(values.runs); run++) {
      const page = await (engine === "chromium" ? launchChromiumWithProfile : (origin) => launchPage(engine, origin))(
        served.origin,
      );
      let peak = 0;
      const sampler = setInterval(() => (peak = Math.max(peak, browserMemory())), 250);
      try {
        served.fetched();
        const empty = await visit(page);
        served.fetched();
        await pause(5);
        const back = await visit(page);
        figures.downloaded.push(served.fetched());
        figures.first.push(empty.first);
        figures.returning.push(back.first);
        figures.again.push(empty.again, back.again);
        console.log(
          `${engine}, run ${run + 1}: first ${empty.first.toFixed(1)} s, return ${back.first.toFixed(1)} s, ` +
            `again ${empty.again.toFixed(1)} and ${back.again.toFixed(1)} s`,
        );
        const problems = await page.problems();
        if (problems.length) console.log(`${engine}: the page went wrong:\n  ${problems.join("\n  ")}`);
      } finally {
        clearInterval(sampler);
        figures.memory.push(peak);
        await page.close();
      }
    }
    results[engine] = figures;
  }
} finally {
  served.stop();
}

const rows = [
  ["first", "first compile and check in a visit, the compiler fetched"],
  ["returning", "first compile and check on a return visit"],
  ["again", "recompile and check after a change"],
];
const engines = Object.keys(results);
const opened = Number(values["open-for"])
  ? `the tab open ${values["open-for"]} s before each check`
  : "each check clicked at once";
console.log(`\n(medians of ${values.runs} runs, ${EXERCISE} on ${PROGRAM}'s page, ${opened}; the range in brackets)`);
console.log(`| what | ${engines.join(" | ")} | aim |\n|---|${engines.map(() => "---|").join("")}---|`);
for (const [key, what] of rows) {
  const cells = engines.map((engine) => {
    const list = results[engine][key];
    const met = median(list) <= AIMS[key] ? "" : " (not met)";
    return `${median(list).toFixed(1)} s [${spread(list)}]${met}`;
  });
  console.log(`| ${what} | ${cells.join(" | ")} | ${AIMS[key]} s |`);
}
const memory = engines.map((engine) => {
  const list = results[engine].memory;
  const round = (bytes) => Math.round(bytes / 2 ** 20);
  return `${round(Math.min(...list))}–${round(Math.max(...list))} MiB`;
});
console.log(`| peak memory of the browser's processes (least–most) | ${memory.join(" | ")} | |`);
const downloaded = engines.map((engine) => mib(median(results[engine].downloaded)));
console.log(`| the compiler's files downloaded again on the return visit | ${downloaded.join(" | ")} | |`);
