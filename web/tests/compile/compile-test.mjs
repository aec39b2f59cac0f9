// The page's compiler, in Node: the three programs compiled with it answer the dialogue table
// as the native build does (LLVM's C++ library reads some numbers otherwise, as the table says),
// the site's builds of the lessons for the step-by-step view are its own, every exercise's
// solution compiled with it passes the exercise's checks, and the unchanged program fails them
// with the learner's report. Every program runs with the checks of its memory and arithmetic, as
// in the page, and none of those runs is stopped by them: no false alarm.
//
//     node web/tests/compile/compile-test.mjs --root ROOT --site SITE --compiler COMPILER --dialogues DIALOGUES.json
//
// COMPILER is the page's compiler as the build cuts it, before the site stores it gzipped, with
// the warnings of the build (warnings.json); SITE is the built site, whose ejercicios/ has the exercises and the checker compiled to
// WebAssembly; DIALOGUES.json is what `tests/run_dialogue.py --export` writes.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { cpSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";
import { pathToFileURL } from "node:url";
import { parseArgs } from "node:util";
import { gunzipSync } from "node:zlib";
import { check, checkStructure } from "../../src/check/check-exercise.js";
import { failedBuildReport, reporter } from "../../src/check/learner-report.js";
import {
  compile,
  compileForSteps,
  compileOne,
  EVERY_HEADER,
  options,
  STEP_HOOK_OBJECT,
  STRUCTURE_OPTIONS,
} from "../../src/compile/compile.js";
import { instrumentFaults } from "../../src/faults/instrument.js";
import { runCase } from "../../src/runtime/run-case.js";
import { SITE, WARNINGS_FILE } from "../../src/site-paths.js";
import { programSources } from "../../tools/program-sources.mjs";

const { values } = parseArgs({
  options: {
    root: { type: "string" },
    site: { type: "string" },
    compiler: { type: "string" },
    dialogues: { type: "string" },
  },
});
const { runClang } = await import(pathToFileURL(join(values.compiler, "bundle.js")));
const dialogues = JSON.parse(readFileSync(values.dialogues, "utf8"));
const flags = options(JSON.parse(readFileSync(join(values.compiler, WARNINGS_FILE), "utf8")).clang);
const exercisesOf = (program) => JSON.parse(readFileSync(join(values.site, SITE.exercises, `${program}.json`), "utf8"));
const checker = new WebAssembly.Module(readFileSync(join(values.site, SITE.exercises, "comprobador.wasm")));
const report = reporter(checker);

// A program compiled as the page compiles it, its reads and writes sent through its checks:
// { module, faults }.
async function build(files) {
  const { wasm, output } = await compile(runClang, files, flags);
  assert.ok(wasm, `the program does not build:\n${output}`);
  const { wasm: checked, table } = instrumentFaults(wasm, Object.keys(files));
  return { module: new WebAssembly.Module(checked), faults: table };
}

// A run with the checks, which must find nothing.
const runChecked = ({ module, faults }, stdin, what) => {
  const outcome = runCase(module, stdin, { faults, seconds: 5 });
  assert.equal(outcome.fault?.text ?? null, null, `the checks stopped ${what}`);
  return outcome;
};
const run = (program, what) => async (stdin) => runChecked(program, stdin, `${what} on ${JSON.stringify(stdin)}`);

/** The exercise's check of the program in `folder`, structure test included, as the page makes it. */
async function checkFolder(exercise, reads, folder, module) {
  const structure = () =>
    checkStructure(exercise, programSources(folder), {
      source: async (name) => readFileSync(join(values.site, SITE.exercises, "estructura", name), "utf8"),
      build: (files, only) => compileOne(runClang, files, only, STRUCTURE_OPTIONS),
      run: async (wasm) => runCase(new WebAssembly.Module(wasm), ""),
      failedBuild: async (title, output) => failedBuildReport(checker, title, output),
    });
  return check(exercise, reads, run(module, exercise.name), report, structure);
}

test("every C++17 standard header builds with the site's cut-down resources", async () => {
  await build({ "todos.cpp": EVERY_HEADER });
});

// The page runs every program as a console does, its name alone on its command line; a
// learner's program may read it.
test("a program compiled in the page is given its name as argv[0], and argc is 1", async () => {
  const source = [
    "#include <iostream>",
    "",
    "int main(int argc, char *argv[]) {",
    '    std::cout << argc << " [" << (argc > 0 ? argv[0] : "") << "]";',
    '    std::cout << " [" << (argv[argc] == nullptr ? "fin" : argv[argc]) << "]\\n";',
    "    return 0;",
    "}",
    "",
  ].join("\n");
  const program = await build({ "nombre.cpp": source });
  const outcome = runCase(program.module, "", { faults: program.faults, seconds: 5, args: ["filsum"] });
  assert.deepEqual([outcome.stdout, outcome.fault, outcome.trap], ["1 [filsum] [fin]\n", null, null]);
});
const built = {};

for (const [program, cases] of Object.entries(dialogues)) {
  test(`${program} compiled in the page answers its dialogue table`, async () => {
    built[program] = await build(programSources(join(values.root, program)));
    for (const testCase of cases) {
      const outcome = runChecked(built[program], testCase.stdin, `${program}: ${testCase.name}`);
      const expected = testCase.libcxx_stdout ?? testCase.stdout;
      assert.deepEqual(
        { stdout: outcome.stdout, stderr: outcome.stderr, status: outcome.status, trap: outcome.trap },
        { stdout: expected, stderr: "", status: 0, trap: null },
        `${program}: ${testCase.name}`,
      );
    }
  });
}

// The page steps through a lesson as it stands with the build that the site serves: it must be
// what the page's compiler makes, byte for byte, of the files that the editors start with.
const hook = new Uint8Array(readFileSync(join(values.compiler, STEP_HOOK_OBJECT)));
for (const program of Object.keys(dialogues)) {
  test(`${program}: the site's build for the step-by-step view is the page's compile of the lesson`, async () => {
    const lesson = programSources(join(values.site, SITE.sources, program));
    const { wasm, output } = await compileForSteps(runClang, lesson, flags, hook);
    assert.equal(output, "", "the lesson compiles with messages");
    const served = gunzipSync(readFileSync(join(values.site, SITE.steps, `${program}.wasm.gz`)));
    assert.ok(Buffer.from(wasm).equals(served), `${SITE.steps}/${program}.wasm.gz is not the page's compile`);
  });
}

for (const program of Object.keys(dialogues)) {
  const { reads, exercises } = exercisesOf(program);
  for (const exercise of exercises) {
    test(`${exercise.name}: the solution compiled in the page passes, the program as it is fails`, async () => {
      const folder = join(values.root, program);
      const unchanged = await checkFolder(exercise, reads, folder, built[program]);
      assert.ok(unchanged.passed < unchanged.results.length, "the checks pass on the program as it is");
      const failed = unchanged.results.find((result) => !result.ok);
      assert.match(failed.report[0], /^No pasa: /);

      // The solution applied as a learner would apply it, to a copy of the program.
      const scratch = mkdtempSync(join(tmpdir(), "solucion-"));
      try {
        cpSync(folder, join(scratch, program), { recursive: true });
        const patch = join(folder, "soluciones", `${exercise.name}.patch`);
        execFileSync("git", ["apply", patch], { cwd: scratch });
        const solvedFolder = join(scratch, program);
        const solved = await checkFolder(exercise, reads, solvedFolder, await build(programSources(solvedFolder)));
        const failures = solved.results.filter((result) => !result.ok).map((result) => result.report.join("\n"));
        assert.deepEqual(failures, []);
        assert.equal(solved.results.length, exercise.cases.length + (exercise.structure ? 1 : 0));
      } finally {
        rmSync(scratch, { recursive: true, force: true });
      }
    });
  }
}
