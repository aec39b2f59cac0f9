// Prints the figures of the built site: the size of each program's .wasm, raw and compressed
// with gzip, the whole site compressed, and, in each browser engine, the time from opening a
// program's page (the start of its navigation) to its first prompt drawn, and how much the
// page's layout shifted meanwhile (the median of several openings, each with an empty cache).
// WebKit needs an X display: run the benchmark under `xvfb-run -a`, or it is left out and said
// so.
//
//   node web/tools/bench-site.mjs --site DIR [--runs N] [--engines chromium,firefox,webkit]
//
// A benchmark, not a test: it prints figures and checks nothing.
import { readdirSync, readFileSync, statSync } from "node:fs";
import { readFile } from "node:fs/promises";
import { createServer } from "node:http";
import { join, relative } from "node:path";
import { parseArgs } from "node:util";
import { gzipSync } from "node:zlib";
import sirv from "sirv";
import { SITE } from "../src/site-paths.js";
import { launchPage } from "../tests/support/browser-page.mjs";
import { launchChromium } from "../tests/support/site-browser.mjs";

const { values } = parseArgs({
  options: {
    site: { type: "string" },
    runs: { type: "string", default: "7" },
    engines: { type: "string", default: "chromium,firefox,webkit" },
  },
});
const site = values.site;
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;
const gzipped = (file) => gzipSync(readFileSync(file), { level: 9 }).length;

function files(folder) {
  return readdirSync(folder).flatMap((name) => {
    const path = join(folder, name);
    return statSync(path).isDirectory() ? files(path) : [path];
  });
}

const programs = readdirSync(join(site, SITE.programs)).map((file) => file.replace(/\.wasm$/, ""));
console.log("| file | raw | gzip |\n|---|---|---|");
for (const name of programs) {
  const wasm = join(site, SITE.programs, `${name}.wasm`);
  console.log(`| ${SITE.programs}/${name}.wasm | ${kb(statSync(wasm).size)} | ${kb(gzipped(wasm))} |`);
}
// The page's compiler is fetched only when a learner first compiles: it is counted apart.
const compiler = join(site, SITE.compiler);
const all = files(site).filter((file) => !file.startsWith(compiler));
const sizes = (list) => [
  kb(list.reduce((sum, file) => sum + statSync(file).size, 0)),
  kb(list.reduce((sum, file) => sum + gzipped(file), 0)),
];
console.log(`| the site but compilador/ (${all.length} files, each gzipped) | ${sizes(all).join(" | ")} |`);
const compilerFiles = files(compiler);
console.log(`| compilador/ (${compilerFiles.length} files, each gzipped) | ${sizes(compilerFiles).join(" | ")} |`);
const biggest = all.sort((a, b) => gzipped(b) - gzipped(a)).slice(0, 3);
console.log(`\nlargest compressed: ${biggest.map((f) => `${relative(site, f)} ${kb(gzipped(f))}`).join(", ")}`);

// The time from the start of the navigation to the first prompt drawn: the first moment at which
// the terminal's rows (.xterm-rows) hold text while the program waits for typing, seen by a
// script that the benchmark's server puts first into each page. And how much the page's layout
// shifted meanwhile, where the engine measures that (Chromium's Layout Instability API).
function promptWatcher() {
  // The state first: it is read at once, where the rows' text is put together from every row.
  const seen = () => {
    const box = document.querySelector(".console");
    const rows = document.querySelector(".xterm-rows");
    if (box?.dataset.estado === "esperando" && rows?.textContent.trim()) {
      window.promptDrawn = performance.now();
      watcher.disconnect();
      console.info("first prompt drawn");
    }
  };
  const watcher = new MutationObserver(seen);
  watcher.observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
}
const WATCHER = `<script>(${promptWatcher})();</script>`;
const firstPrompt = () => window.promptDrawn;
const layoutShift = () =>
  PerformanceObserver.supportedEntryTypes.includes("layout-shift")
    ? new Promise((done) => {
        let sum = 0;
        new PerformanceObserver((list) => {
          for (const shift of list.getEntries()) if (!shift.hadRecentInput) sum += shift.value;
        }).observe({ type: "layout-shift", buffered: true });
        setTimeout(() => done(sum), 100);
      })
    : null;

// One opening of a program's page with an empty cache: { ms, shift }. The page is not asked
// anything before its first prompt is drawn, but as below.
async function opening(open, name) {
  const page = await open();
  try {
    await page.open(`${name}.html`);
    return { ms: await page.evaluate(firstPrompt), shift: await page.evaluate(layoutShift) };
  } finally {
    await page.close();
  }
}

// Chromium: one browser, each opening in a new context of its own, so with an empty cache. One
// opening first, not counted: the browser's own start-up is no part of any page's figure. The
// first prompt is awaited from the watcher's word in the console, which costs the page nothing:
// Playwright's own wait runs a script of its own in the page at every frame, which delayed the
// very frames being measured.
async function chromiumOpener(origin) {
  const browser = await launchChromium();
  const warmUp = await browser.newContext();
  await (await warmUp.newPage()).goto(`${origin}/index.html`);
  await warmUp.close();
  const open = async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    return {
      async open(path) {
        const drawn = page.waitForEvent("console", { predicate: (said) => said.text() === "first prompt drawn" });
        await page.goto(`${origin}/${path}`, { waitUntil: "commit" });
        await drawn;
      },
      evaluate: (fn, arg) => page.evaluate(fn, arg),
      close: () => context.close(),
    };
  };
  return { open, close: () => browser.close() };
}

// Firefox and WebKit, through the page tests' drivers (tests/support/browser-page.mjs): a new
// browser with an empty profile for each opening, which first opens an address of the site that
// is no page, so that the browser's start-up is not counted and nothing of the site is cached.
// The drivers ask the page every 100 ms whether its first prompt is drawn.
function engineOpener(engine, origin) {
  const open = async () => {
    const page = await launchPage(engine, origin);
    await page.goto("sin-pagina.html");
    return {
      async open(path) {
        await page.goto(path);
        await page.waitForFunction(firstPrompt, undefined, { timeout: 30000 });
      },
      evaluate: (fn, arg) => page.evaluate(fn, arg),
      close: () => page.close(),
    };
  };
  return { open, close: () => {} };
}

// The site as a plain static server serves it, with the watcher first in each page.
async function serveWatched(folder) {
  const serve = sirv(folder, { etag: true, dev: true });
  const server = createServer(async (request, response) => {
    const path = new URL(request.url, "http://localhost").pathname;
    if (!path.endsWith(".html")) {
      return serve(request, response, () => {
        response.statusCode = 404;
        response.end();
      });
    }
    try {
      const html = await readFile(join(folder, decodeURIComponent(path)), "utf8");
      response.writeHead(200, { "content-type": "text/html; charset=utf-8" });
      response.end(html.replace("<head>", `<head>${WATCHER}`));
    } catch {
      response.statusCode = 404;
      response.end();
    }
  });
  await new Promise((ready) => server.listen(0, "127.0.0.1", ready));
  return { origin: `http://127.0.0.1:${server.address().port}`, stop: () => server.close() };
}

const served = await serveWatched(site);
const median = (list) => [...list].sort((a, b) => a - b)[list.length >> 1];
for (const engine of values.engines.split(",")) {
  if (engine === "webkit" && !process.env.DISPLAY) {
    console.log("\nwebkit: left out, MiniBrowser needs an X display (run under xvfb-run -a)");
    continue;
  }
  const opener = engine === "chromium" ? await chromiumOpener(served.origin) : engineOpener(engine, served.origin);
  // The programs take turns, so that a machine busier for a while weighs on each alike.
  const times = Object.fromEntries(programs.map((name) => [name, []]));
  const shifts = Object.fromEntries(programs.map((name) => [name, []]));
  for (let run = 0; run < Number(values.runs); run++) {
    for (const name of programs) {
      const { ms, shift } = await opening(opener.open, name);
      times[name].push(ms);
      if (shift !== null) shifts[name].push(shift);
    }
  }
  await opener.close();
  console.log(
    `\n| ${engine}: program | first prompt after opening the page (median of ${values.runs}; range) | layout shift |`,
  );
  console.log("|---|---|---|");
  for (const name of programs) {
    const range = `${Math.round(Math.min(...times[name]))}–${Math.round(Math.max(...times[name]))}`;
    const shift = shifts[name].length ? median(shifts[name]).toFixed(3) : "not measured by this engine";
    console.log(`| ${name} | ${Math.round(median(times[name]))} ms (${range}) | ${shift} |`);
  }
}
served.stop();
