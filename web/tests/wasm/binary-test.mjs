// The WebAssembly binary reader and writer (src/wasm/binary.js) on modules made here by hand:
// where a function body returns, and a code section spliced with new bytes.
//
//     node --test web/tests/wasm/binary-test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";
import { functionBodies, functionExits, rewriteCode } from "../../src/wasm/binary.js";

// A module of one function of no parameters and no results, with `code` as its body's instructions.
function moduleWith(code) {
  const section = (id, bytes) => [id, bytes.length, ...bytes];
  const body = [0, ...code]; // no locals
  return Uint8Array.from([
    ...[0, 0x61, 0x73, 0x6d, 1, 0, 0, 0],
    ...section(1, [1, 0x60, 0, 0]), // one type: () -> ()
    ...section(3, [1, 0]), // one function of that type
    ...section(10, [1, body.length, ...body]),
  ]);
}

// Where a function body returns, as the exits' instrumentation finds it: the offsets in `code`.
const BODY_CASES = [
  { name: "a body that falls through returns at its final end", code: [0x0b], exits: [0] },
  { name: "a return, and the final end after it", code: [0x0f, 0x0b], exits: [0, 1] },
  {
    name: "a branch out of the function from inside a block, not the block's end",
    code: [0x02, 0x40, 0x0c, 0x01, 0x0b, 0x0b],
    exits: [2, 5],
  },
  {
    name: "constants whose bytes look like return and end are skipped whole",
    code: [0x44, 0x0f, 0x0b, 0x0f, 0x0b, 0x0f, 0x0b, 0x0f, 0x0b, 0x1a, 0x41, 0x8b, 0x01, 0x1a, 0x0f, 0x0b],
    exits: [14, 15],
  },
  {
    name: "a conditional branch out of the function leaves its returns unknown",
    code: [0x41, 0x01, 0x0d, 0x00, 0x0b],
    exits: null,
  },
  {
    name: "an instruction this reader does not know leaves its returns unknown",
    code: [0xfd, 0x0c, 0x0b],
    exits: null,
  },
];

for (const c of BODY_CASES) {
  test(`function returns: ${c.name}`, () => {
    const bytes = moduleWith(c.code);
    const { section, bodies } = functionBodies(bytes);
    const found = functionExits(bytes, section.payloadStart, bodies[0]);
    // null when the returns are unknown; the places of the returns otherwise.
    assert.deepEqual(found === null ? null : found.map((at) => at - bodies[0].code), c.exits);
  });
}

test("a spliced code section gives a valid module with the bytes in place", () => {
  const bytes = moduleWith([0x41, 0x07, 0x1a, 0x0f, 0x0b]); // i32.const 7; drop; return; end
  const { bodies } = functionBodies(bytes);
  const at = bodies[0].code;
  const nop = Uint8Array.of(0x01);
  const spliced = rewriteCode(bytes, () => [
    { at: at + 3, bytes: nop },
    { at, bytes: nop },
  ]);
  assert.ok(WebAssembly.validate(spliced));
  const after = functionBodies(spliced);
  const start = after.section.payloadStart;
  const code = spliced.subarray(start + after.bodies[0].code, start + after.bodies[0].end);
  assert.deepEqual([...code], [0x01, 0x41, 0x07, 0x1a, 0x01, 0x0f, 0x0b]);
});
