// The expected programs that the practice tab's "Probar la solución" runs: each exercise's
// solution as the site builds it (soluciones/EXERCISE.wasm, the lesson with the solution's patch
// applied, built as the lessons' own programs are), run by the page's runCase with its name as
// its command line, answers every case of its exercise as the page's check requires, where the
// lesson's own program (programas/PROGRAM.wasm) fails some: each one is the exercise's, and none
// is the lesson left as it was.
//
//     node web/tests/check/solution-programs-test.mjs --site SITE

import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { parseArgs } from "node:util";

import { check } from "../../src/check/check-exercise.js";
import { reporter } from "../../src/check/learner-report.js";
import { runCase } from "../../src/runtime/run-case.js";
import { SITE } from "../../src/site-paths.js";

const { values } = parseArgs({ options: { site: { type: "string" } } });
const site = (...path) => join(values.site, ...path);
const report = reporter(new WebAssembly.Module(readFileSync(site(SITE.exercises, "comprobador.wasm"))));
const programs = readdirSync(site(SITE.programs)).map((file) => file.replace(/\.wasm$/, ""));
const module = (...path) => new WebAssembly.Module(readFileSync(site(...path)));

// A program's run on a case, as the practice tab's check runs it: its name as argv[0].
const runner = (program, wasm) => async (stdin) => runCase(wasm, stdin, { args: [program], limit: 1 << 20 });

const built = new Set(readdirSync(site(SITE.solutions)));
for (const program of programs) {
  const { reads, exercises } = JSON.parse(readFileSync(site(SITE.exercises, `${program}.json`), "utf8"));
  const lesson = module(SITE.programs, `${program}.wasm`);
  for (const exercise of exercises) {
    test(`${exercise.name}: the site's expected program passes its cases, the lesson does not`, async () => {
      assert.ok(built.has(`${exercise.name}.wasm`), `${SITE.solutions}/${exercise.name}.wasm is not built`);
      const solution = module(SITE.solutions, `${exercise.name}.wasm`);
      const solved = await check(exercise, reads, runner(program, solution), report);
      const failures = solved.results.filter((result) => !result.ok).map((result) => result.report.join("\n"));
      assert.deepEqual(failures, []);
      assert.equal(solved.results.length, exercise.cases.length);
      const unchanged = await check(exercise, reads, runner(program, lesson), report);
      assert.ok(unchanged.passed < unchanged.results.length, "the lesson as it is passes the exercise's cases");
    });
  }
}

test("the site builds an expected program for no exercise that is not one", () => {
  const exercises = programs.flatMap(
    (program) => JSON.parse(readFileSync(site(SITE.exercises, `${program}.json`), "utf8")).exercises,
  );
  assert.deepEqual([...built].sort(), exercises.map(({ name }) => `${name}.wasm`).sort());
});
