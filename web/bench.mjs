// Prints the figures of the built site: the size of each program's .wasm, raw and compressed
// with gzip, the whole site compressed, and, in headless Chromium, the time from opening a
// program's page to its first prompt and how much the page's layout shifted meanwhile (the
// median of several openings, each with an empty cache).
//
//   node bench.mjs --site DIR [--runs N]
//
// A benchmark, not a test: it prints figures and checks nothing.
import { readdirSync, readFileSync, statSync } from "node:fs";
import { join, relative } from "node:path";
import { parseArgs } from "node:util";
import { gzipSync } from "node:zlib";
import { launchChromium, serveSite } from "./tests/site-browser.mjs";

const { values } = parseArgs({
  options: { site: { type: "string" }, runs: { type: "string", default: "7" } },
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

const programs = readdirSync(join(site, "programas")).map((file) => file.replace(/\.wasm$/, ""));
console.log("| file | raw | gzip |\n|---|---|---|");
for (const name of programs) {
  const wasm = join(site, "programas", `${name}.wasm`);
  console.log(`| programas/${name}.wasm | ${kb(statSync(wasm).size)} | ${kb(gzipped(wasm))} |`);
}
// The page's compiler is fetched only when a learner first compiles: it is counted apart.
const compiler = join(site, "compilador");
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

const served = await serveSite(site);
const browser = await launchChromium();
// One opening first, not counted: the browser's own start-up is no part of any page's figure.
const warmUp = await browser.newContext();
await (await warmUp.newPage()).goto(`${served.origin}/index.html`);
await warmUp.close();
console.log(
  `\n| program | first prompt after opening the page (median of ${values.runs}) | layout shift |\n|---|---|---|`,
);
const median = (list) => list.sort((a, b) => a - b)[list.length >> 1];
// The programs take turns, so that a machine busier for a while weighs on each alike.
const times = Object.fromEntries(programs.map((name) => [name, []]));
const shifts = Object.fromEntries(programs.map((name) => [name, []]));
for (let run = 0; run < Number(values.runs); run++) {
  for (const name of programs) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(`${served.origin}/${name}.html`);
    await page.waitForFunction(() => performance.getEntriesByName("primera-espera").length > 0, null, {
      timeout: 30000,
    });
    times[name].push(await page.evaluate(() => performance.getEntriesByName("primera-espera")[0].startTime));
    shifts[name].push(
      await page.evaluate(
        () =>
          new Promise((done) => {
            let sum = 0;
            new PerformanceObserver((list) => {
              for (const shift of list.getEntries()) if (!shift.hadRecentInput) sum += shift.value;
            }).observe({ type: "layout-shift", buffered: true });
            setTimeout(() => done(sum), 100);
          }),
      ),
    );
    await context.close();
  }
}
for (const name of programs) {
  console.log(`| ${name} | ${Math.round(median(times[name]))} ms | ${median(shifts[name]).toFixed(3)} |`);
}
await browser.close();
served.stop();
