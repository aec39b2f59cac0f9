// The words that «Probar la solución» writes in the terminal, broken into the terminal's rows
// between words, at a phone's width and at a screen's: no word is cut, none is lost, and no row
// is wider than the terminal.
//
//     node web/tests/practice/solution-words-test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";
import { solutionWords, wrapped } from "../../src/practice/solution-run.js";

for (const columns of [41, 80, 200]) {
  test(`the solution's words in ${columns} columns`, () => {
    const text = solutionWords("radimet-diametro");
    const rows = wrapped(text, columns).split("\n");
    assert.equal(rows.join(" "), text);
    for (const row of rows) assert.ok(row.length <= columns, `${JSON.stringify(row)} is wider than ${columns}`);
    if (text.length <= columns) assert.equal(rows.length, 1);
  });
}

test("a word longer than the row stands alone on its row", () => {
  assert.deepEqual(wrapped("a bbbbbbbbbb c", 5).split("\n"), ["a", "bbbbbbbbbb", "c"]);
});
