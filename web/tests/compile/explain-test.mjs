// The compiler's messages explained in the page: each beginner's mistake of the table
// (tests/compiler/mistakes.json) compiled with the page's compiler in Node, and its messages
// explained by the checker compiled to WebAssembly, as the page does it: the right rule, at the
// line to change, with the learner's names, paired with the compiler's message it explains,
// and quickly.
//
//     node web/tests/compile/explain-test.mjs --root ROOT --site SITE --compiler COMPILER --python PYTHON
//
// PYTHON runs tests/compiler/mistakes.py, which makes the table's mistakes in the programs.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, test } from "node:test";
import { pathToFileURL } from "node:url";
import { parseArgs } from "node:util";
import { explainBuild } from "../../src/check/learner-report.js";
import { compile, options } from "../../src/compile/compile.js";
import { SITE, WARNINGS_FILE } from "../../src/site-paths.js";

const { values } = parseArgs({
  options: {
    root: { type: "string" },
    site: { type: "string" },
    compiler: { type: "string" },
    python: { type: "string" },
  },
});
const { runClang } = await import(pathToFileURL(join(values.compiler, "bundle.js")));
const flags = options(JSON.parse(readFileSync(join(values.compiler, WARNINGS_FILE), "utf8")).clang);
const checker = new WebAssembly.Module(readFileSync(join(values.site, SITE.exercises, "comprobador.wasm")));
const mistakes = JSON.parse(
  execFileSync(values.python, [join(values.root, "tests/compiler/mistakes.py"), "--root", values.root], {
    encoding: "utf8",
  }),
);

// What a learner waits for, once the compiler has ended, before the explanations are shown.
const LIMIT_MS = 50;
const durations = [];

for (const mistake of mistakes) {
  test(mistake.name, async () => {
    const { wasm, output, messages } = await compile(runClang, mistake.files, flags);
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
    const explanations = one.result;
    assert.deepEqual(two.result, explanations);

    const [first] = explanations;
    assert.ok(first, `no explanation of:\n${output}`);
    assert.equal(first.rule, mistake.rule, first.text);
    assert.equal(first.file, mistake.file, first.text);
    assert.ok(first.text.startsWith(`${mistake.file}, línea ${mistake.line}: `), first.text);
    for (const name of mistake.names) assert.ok(first.text.includes(name), `it does not say ${name}: ${first.text}`);
    // Each explanation belongs to a message that the page shows.
    const headers = messages.map((message) => message.header);
    for (const explanation of explanations) assert.ok(headers.includes(explanation.header), explanation.header);
  });
}

after(() => {
  const slowest = Math.max(...durations);
  console.log(`explanations: ${durations.length} builds, the slowest in ${slowest.toFixed(1)} ms`);
  assert.ok(slowest < LIMIT_MS, `an explanation took ${slowest.toFixed(1)} ms`);
});
