// Prints the figures of the page's compiler, in headless Chromium with the site served from
// localhost: its size, the first compile and check in a visit (the compiler fetched and
// compiled by the browser), the same on a return visit (with the browser's cache as the first
// visit left it), a recompile and check after a change, and the browser's peak memory.
//
//   node web/bench-compiler.mjs --site build/web/sitio [--runs 3]
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { parseArgs } from "node:util";
import { gzipSync } from "node:zlib";
import { chromium } from "playwright-core";
import { serveSite } from "./tests/site-browser.mjs";

const { values } = parseArgs({ options: { site: { type: "string" }, runs: { type: "string", default: "3" } } });
const compiler = join(values.site, "compilador");
const files = readdirSync(compiler).map((file) => join(compiler, file));
const mib = (bytes) => `${(bytes / 1024 / 1024).toFixed(1)} MiB`;
const raw = files.reduce((sum, file) => sum + statSync(file).size, 0);
const gzip = files.reduce((sum, file) => sum + gzipSync(readFileSync(file)).length, 0);
console.log(`compilador/: ${mib(raw)} raw, ${mib(gzip)} gzip`);

const PROGRAM = "radimet";
const EXERCISE = "radimet-pi";
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];

// The resident memory of this browser's processes, in bytes (Linux): those started with the
// profile folder, and their children.
function browserMemory(profile) {
  const table = execFileSync("ps", ["-eo", "pid=,ppid=,rss=,args="], { encoding: "utf8" })
    .trim()
    .split("\n")
    .map((line) => {
      const [pid, ppid, rss, ...args] = line.trim().split(/\s+/);
      return { pid: Number(pid), ppid: Number(ppid), rss: Number(rss) * 1024, args: args.join(" ") };
    });
  const ours = new Set(table.filter((row) => row.args.includes(profile)).map((row) => row.pid));
  for (let grown = true; grown; ) {
    grown = false;
    for (const row of table) {
      if (ours.has(row.ppid) && !ours.has(row.pid)) grown = Boolean(ours.add(row.pid));
    }
  }
  return table.filter((row) => ours.has(row.pid)).reduce((sum, row) => sum + row.rss, 0);
}

async function check(page) {
  const started = Date.now();
  await page.click(`[data-accion="comprobar"][data-ejercicio="${EXERCISE}"]`);
  await page.waitForSelector(
    `[data-resultado="${EXERCISE}"][data-estado="mal"], [data-resultado="${EXERCISE}"][data-estado="bien"]`,
    { timeout: 300000 },
  );
  return (Date.now() - started) / 1000;
}

async function visit(context, origin) {
  const page = await context.newPage();
  await page.goto(`${origin}/${PROGRAM}.html`);
  await page.click('[data-accion="editar"]');
  await page.locator(`[data-archivo="${PROGRAM}.cpp"] .cm-content`).waitFor();
  const first = await check(page);
  // A change, then the check again: the compiler is loaded, the program compiled anew.
  await page.locator(`[data-archivo="${PROGRAM}.cpp"] .cm-content`).click();
  await page.keyboard.press("Control+End");
  await page.keyboard.insertText("\n// otra vez\n");
  const again = await check(page);
  await page.close();
  return { first, again };
}

const served = await serveSite(values.site);
const figures = { first: [], returning: [], again: [], memory: [] };
try {
  for (let run = 0; run < Number(values.runs); run++) {
    const profile = mkdtempSync(join(tmpdir(), "perfil-"));
    const context = await chromium.launchPersistentContext(profile, {
      executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
      args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking"],
      viewport: { width: 1366, height: 900 },
    });
    let peak = 0;
    const sampler = setInterval(() => (peak = Math.max(peak, browserMemory(profile))), 250);
    try {
      const empty = await visit(context, served.origin);
      const back = await visit(context, served.origin);
      figures.first.push(empty.first);
      figures.again.push(empty.again, back.again);
      figures.returning.push(back.first);
    } finally {
      clearInterval(sampler);
      figures.memory.push(peak);
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    }
  }
} finally {
  served.stop();
}
const seconds = (list) => `${median(list).toFixed(1)} s`;
console.log(`first compile and check in a visit (empty cache): ${seconds(figures.first)}`);
console.log(`first compile and check on a return visit: ${seconds(figures.returning)}`);
console.log(`recompile and check after a change: ${seconds(figures.again)}`);
console.log(`peak memory of the browser's processes: ${figures.memory.map(mib).join(", ")}`);
console.log(`(medians of ${values.runs} runs; ${EXERCISE}, ${PROGRAM}'s page)`);
