// The page's compiler, in Node: the three programs compiled with it answer the dialogue table
// as the native build does (LLVM's C++ library reads some numbers otherwise, as the table says),
// every exercise's solution compiled with it passes the exercise's checks, and the unchanged
// program fails them with the learner's report.
//
//     node web/tests/compilador-test.mjs --root ROOT --compiler DIR --cases CASES.json
//         --warnings AVISOS.json
//
// DIR is the site's compilador/ folder, as the page fetches it; CASES.json is what
// `tests/run_dialogue.py --export` writes; AVISOS.json is the build's.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { parseArgs } from "node:util";

import { runCase } from "../src/caso.js";
import { check } from "../src/comprobar.js";
import { EVERY_HEADER, compile, options } from "../src/compilar.js";

const { values } = parseArgs({
  options: {
    root: { type: "string" },
    compiler: { type: "string" },
    cases: { type: "string" },
    warnings: { type: "string" },
  },
});
const { runClang } = await import(pathToFileURL(join(values.compiler, "bundle.js")));
const tables = JSON.parse(readFileSync(values.cases, "utf8"));
const flags = options(JSON.parse(readFileSync(values.warnings, "utf8")).clang);

/** A program's source files, as the page's editor holds them. */
function sources(folder) {
  const files = {};
  for (const name of readdirSync(folder)) {
    if (/\.(cpp|h)$/.test(name)) files[name] = readFileSync(join(folder, name), "utf8");
  }
  return files;
}

async function build(files) {
  const { wasm, output } = await compile(runClang, files, flags);
  assert.ok(wasm, `the program does not build:\n${output}`);
  return new WebAssembly.Module(wasm);
}

const run = (module) => async (stdin) => runCase(module, stdin);

test("every C++17 standard header builds with the site's cut-down resources", async () => {
  await build({ "todos.cpp": EVERY_HEADER });
});
const built = {};

for (const [program, cases] of Object.entries(tables.programas)) {
  test(`${program} compiled in the page answers its dialogue table`, async () => {
    built[program] = await build(sources(join(values.root, program)));
    for (const testCase of cases) {
      const outcome = runCase(built[program], testCase.stdin);
      const expected = testCase.libcxx_stdout ?? testCase.stdout;
      assert.deepEqual(
        { stdout: outcome.stdout, stderr: outcome.stderr, status: outcome.status, trap: outcome.trap },
        { stdout: expected, stderr: "", status: 0, trap: null },
        `${program}: ${testCase.name}`,
      );
    }
  });
}

for (const exercise of tables.ejercicios) {
  test(`${exercise.nombre}: the solution compiled in the page passes, the program as it is fails`, async () => {
    const unchanged = await check(exercise, run(built[exercise.programa]));
    assert.ok(unchanged.passed < exercise.casos.length, "the checks pass on the program as it is");
    const failed = unchanged.results.find((result) => !result.ok);
    assert.match(failed.report[0], /^No pasa: /);

    // The solution applied as a learner would apply it, to a copy of the program.
    const scratch = mkdtempSync(join(tmpdir(), "solucion-"));
    try {
      cpSync(join(values.root, exercise.programa), join(scratch, exercise.programa), { recursive: true });
      const patch = join(values.root, exercise.programa, "soluciones", `${exercise.nombre}.patch`);
      execFileSync("git", ["apply", patch], { cwd: scratch });
      const solved = await check(exercise, run(await build(sources(join(scratch, exercise.programa)))));
      const failures = solved.results.filter((result) => !result.ok).map((result) => result.report.join("\n"));
      assert.deepEqual(failures, []);
    } finally {
      rmSync(scratch, { recursive: true, force: true });
    }
  });
}
