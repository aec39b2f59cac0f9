// The page's report of a failed check against the command line's: the page runs the checker
// compiled to WebAssembly, and the examples that the native checker is held to
// (tests/report_examples.json) must give the same reports there, line for line.
//
//     node web/tests/check/learner-report-test.mjs --site SITE

import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { parseArgs } from "node:util";

import { reporter } from "../../src/check/learner-report.js";
import { SITE } from "../../src/site-paths.js";

const { values } = parseArgs({ options: { site: { type: "string" } }, strict: false });
const examples = JSON.parse(readFileSync(new URL("../../../tests/report_examples.json", import.meta.url), "utf8"));
const report = reporter(new WebAssembly.Module(readFileSync(join(values.site, SITE.exercises, "comprobador.wasm"))));
const reads = (program) => JSON.parse(readFileSync(join(values.site, SITE.exercises, `${program}.json`), "utf8")).reads;

for (const { about, report: expected, program, ...given } of examples) {
  test(`the page's report: ${about}`, () => {
    assert.deepEqual(report({ ...given, reads: reads(program) }), expected);
  });
}

test("a case that passes has no report", () => {
  const { program, expected } = examples[0];
  assert.deepEqual(report({ title: "radimet", reads: reads(program), stdin: "3\n", expected, obtained: expected }), []);
});

test("the page's own endings are worded: a trap, an exit status", () => {
  const { program, expected, stdin } = examples[0];
  const base = { title: "radimet", reads: reads(program), stdin, expected, obtained: expected, width: 0 };
  const trap = report({ ...base, trap: "memory access out of bounds" });
  assert.ok(
    trap.includes(
      "Tu programa terminó de golpe por un error grave: un acceso a memoria fuera de un arreglo, " +
        "o a través de un puntero no válido.",
    ),
    trap.join("\n"),
  );
  const status = report({ ...base, status: 3 });
  assert.ok(
    status.includes("Tu programa terminó con el estado 3; se esperaba 0 (return 0 en main)."),
    status.join("\n"),
  );
});

test("with width 0 a sentence stays whole, for a box that wraps it", () => {
  const { program, expected, stdin } = examples[0];
  const request = { title: "radimet", reads: reads(program), stdin, expected, obtained: expected, stderr: "un aviso" };
  const whole = report({ ...request, width: 0 });
  const sentence =
    "Tu programa escribió en la salida de errores (std::cerr), y la comprobación no lo acepta: " +
    "quita esas líneas. Escribió: «un aviso».";
  assert.ok(whole.includes(sentence), whole.join("\n"));
  assert.ok(report(request).every((line) => line.length <= 80));
});
