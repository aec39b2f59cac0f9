// The beginners' programs with one runtime fault each (tests/runtime/programas.json), compiled
// with the page's compiler in Node, built with the page's checks, run on their input and their
// fault explained by the checker compiled to WebAssembly, as the page does it: each program that
// the page sees is explained with its rule, at its line, with its names.
//
//     node web/tests/faults/programs-test.mjs --root ROOT --site SITE --compiler COMPILER
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { parseArgs } from "node:util";
import { caseLimits, explainFault } from "../../src/check/learner-report.js";
import { compile } from "../../src/compile/compile.js";
import { instrumentFaults } from "../../src/faults/instrument.js";
import { runCase } from "../../src/runtime/run-case.js";
import { pageTools } from "../support/mistake-tables.mjs";

const { values } = parseArgs({
  options: { root: { type: "string" }, site: { type: "string" }, compiler: { type: "string" } },
});
const { runClang, flags, checker } = await pageTools(values);
const { seconds, bytes } = await caseLimits(checker);
const folder = join(values.root, "tests/runtime");
const { programs } = JSON.parse(readFileSync(join(folder, "programas.json"), "utf8"));

for (const program of programs.filter((each) => each.seen.includes("page"))) {
  test(program.name, async () => {
    const where = join(folder, "programas", program.name);
    const files = Object.fromEntries(
      readdirSync(where)
        .filter((name) => /\.(cpp|h)$/.test(name))
        .map((name) => [name, readFileSync(join(where, name), "utf8")]),
    );
    const { wasm, output } = await compile(runClang, files, flags);
    assert.ok(wasm, `it does not compile:\n${output}`);
    const { wasm: instrumented, table } = instrumentFaults(wasm, Object.keys(files));
    const ended = runCase(new WebAssembly.Module(instrumented), program.stdin, {
      faults: table,
      seconds,
      limit: bytes,
    });
    assert.ok(ended.fault, `no fault was seen: ${ended.stdout.slice(-200)}`);
    const explanation = explainFault(checker, {
      fault: ended.fault.text,
      files,
      stopped: ended.stopped,
      input: ended.input,
    });
    assert.ok(explanation, `no explanation of:\n${ended.fault.text}`);
    const want = { ...program, ...program.page };
    assert.equal(explanation.rule, want.rule, explanation.text);
    assert.ok(explanation.text.startsWith(`${want.file}, línea ${want.line}: `), explanation.text);
    for (const said of want.names)
      assert.ok(explanation.text.includes(said), `it does not say ${said}: ${explanation.text}`);
  });
}
