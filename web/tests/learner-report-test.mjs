// The page's report of a failed check against the command line's: the same examples
// (tests/report_examples.json) must give the same reports, line for line.
//
//     node --test web/tests/informe-test.mjs
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";

import { report } from "../src/informe.js";

const examples = JSON.parse(
  readFileSync(new URL("../../tests/report_examples.json", import.meta.url), "utf8"),
);

for (const { about, report: expected, ...given } of examples) {
  test(`the page's report: ${about}`, () => {
    assert.deepEqual(report(given), expected);
  });
}

test("a case that passes has no report", () => {
  const { about, report: _, ...given } = examples[0];
  assert.deepEqual(report({ ...given, obtained: given.expected }), [], about);
});
