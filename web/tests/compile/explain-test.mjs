// The compiler's messages explained in the page: each beginner's mistake of the table
// (tests/compiler/mistakes.json) compiled with the page's compiler in Node, and its messages
// read and explained by the checker compiled to WebAssembly, as the page does it: the right rule,
// at the line to change, with the learner's names, each explanation given with the message it
// explains, every message of the compiler's output read, and quickly.
//
//     node web/tests/compile/explain-test.mjs --root ROOT --site SITE --compiler COMPILER --python PYTHON
//
// PYTHON runs tests/compiler/mistakes.py, which makes the table's mistakes in the programs.

import assert from "node:assert/strict";
import { after, test } from "node:test";
import { parseArgs } from "node:util";
import { explainBuild } from "../../src/check/learner-report.js";
import { compile } from "../../src/compile/compile.js";
import { mistakeTable } from "../support/mistake-tables.mjs";

const { values } = parseArgs({
  options: {
    root: { type: "string" },
    site: { type: "string" },
    compiler: { type: "string" },
    python: { type: "string" },
  },
});
const { runClang, flags, checker, mistakes } = await mistakeTable(values, "tests/compiler/mistakes.py");

// What a learner waits for, once the compiler has ended, before the explanations are shown.
const LIMIT_MS = 50;
const durations = [];

for (const mistake of mistakes) {
  test(mistake.name, async () => {
    const { wasm, output } = await compile(runClang, mistake.files, flags);
    if (mistake.builds.includes("page")) {
      assert.ok(wasm, `the table says that the page's compiler builds it:\n${output}`);
      return;
    }
    assert.equal(wasm, null, "the mistake builds");
    // The faster of two: a pause of the garbage collector or a busy machine is not its cost.
    const timed = () => {
      const start = performance.now();
      const result = explainBuild(checker, output, mistake.files);
      return { result, ms: performance.now() - start };
    };
    const [one, two] = [timed(), timed()];
    durations.push(Math.min(one.ms, two.ms));
    const messages = one.result;
    assert.deepEqual(two.result, messages);

    const explanations = messages.map((message) => message.explanation).filter(Boolean);
    const [first] = explanations;
    assert.ok(first, `no explanation of:\n${output}`);
    assert.equal(first.rule, mistake.rule, first.text);
    assert.equal(first.file, mistake.file, first.text);
    assert.ok(first.text.startsWith(`${mistake.file}, línea ${mistake.line}: `), first.text);
    for (const name of mistake.names) assert.ok(first.text.includes(name), `it does not say ${name}: ${first.text}`);
    // Every message's first line is read, once, in the compiler's order.
    const headers = output
      .split("\n")
      .filter((line) => / (error|warning|fatal error): /.test(line) && !/^\s/.test(line));
    assert.deepEqual(
      messages.map((message) => message.header),
      headers,
      "the messages read are not the compiler's",
    );
  });
}

after(() => {
  const slowest = Math.max(...durations);
  console.log(`explanations: ${durations.length} builds, the slowest in ${slowest.toFixed(1)} ms`);
  assert.ok(slowest < LIMIT_MS, `an explanation took ${slowest.toFixed(1)} ms`);
});
