// Runs browser scenarios (scenarios/NAME.mjs) in one engine, one after the other in one browser
// session: one browser started, one page that the scenarios share, as one learner's browser,
// and the site served once by the test's own server (support/watched-site.mjs), which counts
// the bytes it sends and can be switched off or given a new build.
//
//   node web/tests/run-scenarios.mjs --engine ENGINE --site DIR --root REPOSITORY --shots DIR --wasi RUNNER
//                                    [--exercise EXERCISE]... SCENARIO...
//
// ENGINE is chromium, firefox or webkit (webkit needs an X display: run it under xvfb-run). DIR
// is the built site, REPOSITORY the sources (the guides, the programs, their solutions),
// screenshots go to the --shots folder as ENGINE-*.png, RUNNER is tests/run_wasi.mjs, which runs
// a program's .wasm under Node's WASI to compare the page with; the exercises scenario takes
// each --exercise in turn. A scenario that only Chromium's driver can run says so, and is refused
// in another engine. After each scenario, neither the driver nor the page's own record may show
// an error in the console, an uncaught error, an unhandled rejection or a request outside the
// site; each problem is a line that starts with the engine and the scenario.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { parseArgs } from "node:util";
import { engineNames, launchPage } from "./support/browser-page.mjs";
import { guideDialogue, programOutput } from "./support/dialogue.mjs";
import { finish } from "./support/site-browser.mjs";
import { sitePrograms } from "./support/site-programs.mjs";
import { serveWatchedSite } from "./support/watched-site.mjs";

const { values, positionals: scenarios } = parseArgs({
  options: {
    engine: { type: "string" },
    site: { type: "string" },
    root: { type: "string" },
    shots: { type: "string" },
    wasi: { type: "string" },
    exercise: { type: "string", multiple: true, default: [] },
  },
  allowPositionals: true,
});
const { engine } = values;
if (!engineNames.includes(engine)) throw new Error(`--engine: one of ${engineNames.join(", ")}, not ${engine}`);
for (const flag of ["site", "root", "shots", "wasi"]) {
  if (!values[flag]) throw new Error(`--${flag} is needed`);
}
if (!scenarios.length) throw new Error("no scenario named");

const problems = [];
const seconds = (since) => ((Date.now() - since) / 1000).toFixed(1);

// Each scenario's module, loaded before the browser starts: a name that has none, or a
// scenario that this engine cannot run, stops the run at once.
const modules = [];
for (const name of scenarios) {
  const module = await import(`./scenarios/${name}.mjs`);
  if (module.onlyIn && module.onlyIn !== engine) {
    throw new Error(`the ${name} scenario runs in ${module.onlyIn} alone, as it says, not in ${engine}`);
  }
  modules.push([name, module]);
}

mkdirSync(values.shots, { recursive: true });
const served = await serveWatchedSite(values.site);
// A second server of the site, for the pages that a scenario opens beside the shared one: what
// they fetch is not counted as the shared page's visit.
let aside = null;
const started = Date.now();
let page;
try {
  // Firefox's and WebKit's waits look again every 25 ms, where their drivers' own 100 ms would
  // keep each step of a scenario waiting longer than the page takes.
  page = await launchPage(engine, served.origin, { poll: 25 });
  for (const [name, { run }] of modules) {
    const fail = (message) => problems.push(`${engine}, ${name}: ${message}`);
    const opened = [];
    // What a scenario is given: its engine and the shared page, the site's server, the options,
    // the site's programs, and a few helpers.
    const session = {
      engine,
      page,
      served,
      ...values,
      programs: sitePrograms(values.site),
      fail,
      shot: (on, shot) => on.screenshot({ path: join(values.shots, `${engine}-${shot}.png`) }),
      dialogue: (program) => guideDialogue(values.root, program),
      // What the site's .wasm of the program writes under Node's WASI for this input.
      underNode: (program, input) => programOutput(values.site, values.wasi, program, input),
      seconds,
      // A page in a window of its own, from a server of its own, with Chromium's context options
      // (a phone's viewport, touch), watched as the shared page is; its close() takes its
      // problems first, and it is closed once the scenario is over if the scenario did not; its
      // `served` is that server.
      async aside(options) {
        if (!page.openContext) throw new Error(`${engine}'s driver opens no window of its own`);
        aside ??= await serveWatchedSite(values.site);
        const other = await page.openContext(aside.origin, options);
        other.served = aside;
        const close = other.close;
        other.close = async () => {
          opened.splice(opened.indexOf(other), 1);
          for (const problem of await other.problems()) fail(problem);
          await close();
        };
        opened.push(other);
        return other;
      },
    };
    const since = Date.now();
    try {
      await run(session);
    } catch (error) {
      fail(`stopped: ${error.stack}`);
      // What the page showed when the scenario stopped, and what its step view said.
      await session.shot(page, `${name}-stopped`).catch(() => {});
      const said = await page
        .evaluate(() =>
          [...document.querySelectorAll(".step-status, .status, .progress, [data-diagnosticos]")]
            .filter((box) => box.checkVisibility?.() ?? true)
            .map((box) => box.textContent.trim()),
        )
        .catch(() => []);
      fail(`the page said then: ${said.join(" | ")}`);
      // Chromium's driver alone sees the page's requests: those that failed, with why.
      for (const request of page.failedRequests?.() ?? []) fail(`a request failed: ${request}`);
    }
    for (const problem of await page.problems()) fail(problem);
    while (opened.length) await opened[0].close();
    console.log(`${engine}: ${name}: ${seconds(since)} s`);
  }
} catch (error) {
  problems.push(`${engine}: stopped: ${error.stack}`);
} finally {
  await page?.close();
  served.stop();
  aside?.stop();
}
console.log(`${engine}: the whole run: ${seconds(started)} s`);
finish(problems, `${scenarios.join(", ")} in ${engine}`);
