// The runtime mistakes explained in the page: each mistake of the table that the command line's
// builds are held to (tests/runtime/faults.json), compiled with the page's compiler in Node,
// built with the page's checks, run on its exercise's case as a check runs it, and its fault
// explained by the checker compiled to WebAssembly, as the page does it: the case fails, and the
// explanation has the right rule, begins at the mistake's line and says the learner's names.
//
//     node web/tests/faults/explain-test.mjs --root ROOT --site SITE --compiler COMPILER --python PYTHON [--table FILE]
//
// PYTHON runs tests/runtime/faults.py, which makes the table's mistakes in the programs; FILE is
// another table of the same form.

import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { parseArgs } from "node:util";
import { check } from "../../src/check/check-exercise.js";
import { caseLimits, explainFault, reporter } from "../../src/check/learner-report.js";
import { compile } from "../../src/compile/compile.js";
import { instrumentFaults } from "../../src/faults/instrument.js";
import { runCase } from "../../src/runtime/run-case.js";
import { SITE } from "../../src/site-paths.js";
import { mistakeTable } from "../support/mistake-tables.mjs";

const { values } = parseArgs({
  options: {
    root: { type: "string" },
    site: { type: "string" },
    compiler: { type: "string" },
    python: { type: "string" },
    table: { type: "string" },
  },
});
const { runClang, flags, checker, mistakes } = await mistakeTable(values, "tests/runtime/faults.py");
const exercises = (program) => JSON.parse(readFileSync(join(values.site, SITE.exercises, `${program}.json`), "utf8"));
const { seconds, bytes } = await caseLimits(checker);

for (const mistake of mistakes) {
  test(mistake.name, async () => {
    const { wasm, output } = await compile(runClang, mistake.files, flags);
    assert.ok(wasm, `it does not compile:\n${output}`);
    const { wasm: instrumented, table } = instrumentFaults(wasm, Object.keys(mistake.files));
    const module = new WebAssembly.Module(instrumented);
    const { exercise: name, case: index } = mistake;
    const { reads, exercises: all } = exercises(mistake.program);
    const exercise = all.find((each) => each.name === name);
    // The mistake's case alone, run and worded as the practice tab's check runs and words it.
    let ended = null;
    const run = (stdin) => (ended = runCase(module, stdin, { faults: table, seconds, limit: bytes }));
    const report = reporter(checker);
    const one = { ...exercise, cases: [exercise.cases[index]], structure: undefined };
    const { passed, results } = await check(one, reads, run, (request) => report({ ...request, files: mistake.files }));
    assert.equal(passed, 0, "the case passes");
    assert.ok(ended.fault, `no fault was seen: ${JSON.stringify({ ...ended, stdout: ended.stdout.slice(-200) })}`);

    const explanation = explainFault(checker, {
      fault: ended.fault.text,
      files: mistake.files,
      stopped: ended.stopped,
      input: ended.input,
    });
    assert.ok(explanation, `no explanation of:\n${ended.fault.text}`);
    const at = `${mistake.file}, línea ${mistake.line}: `;
    assert.equal(explanation.rule, mistake.rule, explanation.text);
    assert.equal(explanation.file, mistake.file, explanation.text);
    assert.ok(explanation.text.startsWith(at), `it does not begin ${at}: ${explanation.text}`);
    for (const said of mistake.names)
      assert.ok(explanation.text.includes(said), `it does not say ${said}: ${explanation.text}`);
    // The case's report says it too, in the words of the explanation.
    assert.ok(results[0].report.join("\n").includes(explanation.text), results[0].report.join("\n"));
  });
}
