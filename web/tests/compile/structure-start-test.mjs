// A structure test's start precompiled and kept (compileOneKept, for the teacher's page, which
// builds many) changes nothing but the time: each structure test, with the lesson as it stands
// and with its exercise's solution, builds into the same bytes and with the same messages as
// compileOne builds it, a second build from the kept start too; and leadingIncludes takes only
// the standard includes that a source starts with.
//
//     node web/tests/compile/structure-start-test.mjs --root ROOT --compiler COMPILER
//
// ROOT is the repository (the programs, their solutions, ejercicios/), COMPILER the page's
// compiler as the build cuts it.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { pathToFileURL } from "node:url";
import { parseArgs } from "node:util";
import { compileOne, compileOneKept, leadingIncludes, STRUCTURE_OPTIONS } from "../../src/compile/compile.js";
import { lessonFiles, solvedProgram } from "../support/hand-ins.mjs";

const { values } = parseArgs({ options: { root: { type: "string" }, compiler: { type: "string" } } });
const { runClang } = await import(pathToFileURL(join(values.compiler, "bundle.js")));
await runClang(null, {}, { fetchProgress() {} });

const STARTS = [
  ["one include", "#include <iostream>\nint main() {}\n", ["iostream"]],
  [
    "several, with comments and blank lines between",
    '// Prueba.\n#include <cstring>\n\n// y\n#include <sstream>\n#include "a.h"\n',
    ["cstring", "sstream"],
  ],
  ["a quoted include first", '#include "a.h"\n#include <iostream>\n', []],
  ["a macro between", "#include <cstring>\n#define N 3\n#include <iostream>\n", ["cstring"]],
  ["a comment continued by a backslash", "#include <cstring>\n// nota \\\n#include <iostream>\n", ["cstring"]],
  ["a block comment first", "/* nota */\n#include <iostream>\n", []],
];
for (const [name, text, expected] of STARTS) {
  test(`the includes a source starts with: ${name}`, () => assert.deepEqual(leadingIncludes(text), expected));
}

const exercisesDir = join(values.root, "ejercicios");
const source = (path) => readFileSync(join(exercisesDir, "estructura", path), "utf8");
for (const program of ["ciclorep", "filsum", "radimet"]) {
  const table = JSON.parse(readFileSync(join(exercisesDir, `${program}.json`), "utf8"));
  for (const exercise of table.exercises.filter((each) => each.structure)) {
    const { file } = exercise.structure;
    const tree = (learner) => ({
      ...learner,
      [file]: source(file),
      "estructura.h": source("estructura.h"),
      comprobador: {
        report: { "heading.h": readFileSync(join(exercisesDir, "comprobador", "report", "heading.h"), "utf8") },
      },
    });
    for (const [which, learner] of [
      ["the lesson as it stands", lessonFiles(values.root, program)],
      ["its solution", solvedProgram(values.root, program, exercise.name)],
    ]) {
      test(`${exercise.name}'s structure test, with ${which}, builds the same from a kept start`, async () => {
        const files = tree(learner);
        const plain = await compileOne(runClang, files, file, STRUCTURE_OPTIONS);
        const kept = new Map();
        const first = await compileOneKept(runClang, files, file, STRUCTURE_OPTIONS, kept);
        const again = await compileOneKept(runClang, files, file, STRUCTURE_OPTIONS, kept);
        assert.equal(kept.size, 1);
        assert.ok([...kept.values()][0], "the start was precompiled");
        for (const built of [first, again]) {
          assert.equal(built.output, plain.output);
          assert.deepEqual(built.wasm, plain.wasm);
        }
      });
    }
  }
}
