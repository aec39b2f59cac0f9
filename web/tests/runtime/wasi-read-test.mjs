// What a program compiled in the page reads, as from a console: one line at most a read, from
// input known in advance (reader) and from what is typed (askingReader), where several lines
// typed ahead of the program wait for its next reads instead of being lost.
//
//     node web/tests/runtime/wasi-read-test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";
import { askingReader, fillBuffers, reader } from "../../src/runtime/wasi.js";

const encoder = new TextEncoder();
const decoder = new TextDecoder();
// A read as the C library makes it: into its buffers, here a first one of `first` bytes and one
// of 1024.
const buffersOf = (first) => [new Uint8Array(first), new Uint8Array(1024)];
const textOf = (buffers, count) => {
  const all = new Uint8Array(buffers.reduce((sum, buffer) => sum + buffer.length, 0));
  let at = 0;
  for (const buffer of buffers) {
    all.set(buffer, at);
    at += buffer.length;
  }
  return decoder.decode(all.subarray(0, count));
};

// Each: the input, the first buffer's size, and what the reads give one after the other.
const KNOWN = [
  ["three lines, one a read", "2\n3\n1\n", 0, ["2\n", "3\n", "1\n", ""]],
  ["a line that ends in the first buffer", "12\n34\n", 3, ["12\n", "34\n", ""]],
  ["a line longer than the first buffer", "12345\n6\n", 2, ["12345\n", "6\n", ""]],
  ["the last line without its end", "7\n8", 0, ["7\n", "8", ""]],
];

for (const [name, input, first, reads] of KNOWN) {
  test(`known in advance: ${name}`, () => {
    const take = reader(encoder.encode(input));
    for (const expected of reads) {
      const buffers = buffersOf(first);
      assert.equal(textOf(buffers, fillBuffers(buffers, take)), expected);
    }
    assert.equal(take.left(), 0);
  });
}

test("typed ahead: lines typed at once are read one a read, asked for once", async () => {
  const given = ["2\n3\n1\n", ""];
  let asked = 0;
  const read = askingReader(async () => {
    asked++;
    return encoder.encode(given.shift());
  });
  const got = [];
  for (let i = 0; i < 4; i++) {
    const buffers = buffersOf(0);
    got.push(textOf(buffers, await read(buffers)));
  }
  assert.deepEqual(got, ["2\n", "3\n", "1\n", ""]);
  assert.equal(asked, 2, "it asked for more before what it had was taken");
});
