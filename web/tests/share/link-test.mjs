// The link that holds a learner's files (src/share/link.js): files come back as they went, a
// program of 3 KB makes a link of at most 2,048 characters, and a link cut, altered, too big or
// holding anything but files is refused with its Spanish message.
//
//   node web/tests/share/link-test.mjs --root .
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { parseArgs } from "node:util";
import { BadLink, MAX_BYTES, MAX_FRAGMENT, PREFIX, packBytes, readLink, shareLink } from "../../src/share/link.js";

const { values } = parseArgs({ options: { root: { type: "string" } } });
if (!values.root) throw new Error("usage: link-test.mjs --root REPOSITORY");
const root = values.root;

// A site's address as long as a school's server or a repository's pages give.
const ADDRESS = "https://profesora-garcia.github.io/ejemplos-de-consola-en-cpp/programa.html";
const fragmentOf = (link) => link.slice(link.indexOf("#"));
const refused = async (hash, words) => {
  await assert.rejects(readLink(hash), (error) => error instanceof BadLink && words.test(error.message));
};
const DAMAGED = /cortado o alterado.*No se cambió nada/;
const TOO_BIG = /demasiado grande.*No se cambió nada/;

const lesson = (program, file) => readFileSync(join(root, program, file), "utf8");

// Files that go into a link and come back the same.
const ROUND_TRIPS = [
  ["one file", { "main.cpp": '#include <iostream>\nint main() {\n    std::cout << "Hola\\n";\n}\n' }, undefined],
  [
    "a lesson's two files with its exercise",
    { "ciclorep.cpp": lesson("ciclorep", "ciclorep.cpp"), "motocicleta.h": lesson("ciclorep", "motocicleta.h") },
    "ciclorep-mediana",
  ],
  [
    "accents, tabs, CRLF and an empty file",
    { "main.cpp": "// Año, corazón: ¿qué?\r\n\tint x;\r\n", "vacio.h": "" },
    undefined,
  ],
  ["characters beyond the BMP and a NUL", { "a.cpp": "// 😀 \u0000 \u{10ffff}\n" }, undefined],
];
for (const [name, files, exercise] of ROUND_TRIPS) {
  test(`round trip: ${name}`, async () => {
    const link = await shareLink(ADDRESS, files, exercise);
    assert.ok(link.startsWith(`${ADDRESS}${PREFIX}`), link.slice(0, 120));
    assert.deepEqual(await readLink(fragmentOf(link)), { files, exercise: exercise ?? null });
  });
}

test("an address's own fragment is replaced by the files", async () => {
  const link = await shareLink(`${ADDRESS}#ejercicios`, { "main.cpp": "int main() {}\n" });
  assert.ok(link.startsWith(`${ADDRESS}${PREFIX}`));
  assert.equal(link.split("#").length, 2);
});

// 3 KB of each lesson's C++ (its files one after the other, cut at a line), and the same again
// with the lines shuffled, which compresses worse than a program does.
const lessonsCode = ["ciclorep/ciclorep.cpp", "ciclorep/motocicleta.h", "filsum/filsum.cpp", "radimet/radimet.cpp"]
  .map((file) => readFileSync(join(root, file), "utf8"))
  .join("\n");
const threeKilobytes = (text) => {
  const lines = [];
  for (const line of text.split("\n")) {
    if (new TextEncoder().encode([...lines, line].join("\n")).length > 3072) break;
    lines.push(line);
  }
  return lines.join("\n");
};
const shuffled = lessonsCode
  .split("\n")
  .map((line, i) => [(i * 7919) % 1009, line])
  .sort(([a], [b]) => a - b)
  .map(([, line]) => line)
  .join("\n");
for (const [name, text] of [
  ["the lessons' code", threeKilobytes(lessonsCode)],
  ["the lessons' code from the middle", threeKilobytes(lessonsCode.slice(lessonsCode.length / 3))],
  ["the lessons' lines shuffled", threeKilobytes(shuffled)],
]) {
  test(`size: 3 KB of ${name} make a link of at most 2,048 characters`, async () => {
    assert.ok(new TextEncoder().encode(text).length > 2900, "the program is not 3 KB");
    const link = await shareLink(ADDRESS, { "main.cpp": text }, "radimet-pi");
    assert.ok(link.length <= 2048, `${link.length} characters`);
  });
}

const sample = await shareLink(ADDRESS, { "main.cpp": threeKilobytes(lessonsCode), "datos.h": "#pragma once\n" });
const hash = fragmentOf(sample);
const payload = hash.slice(PREFIX.length);

test("every cut of a link is refused", async () => {
  for (let keep = 0; keep < payload.length; keep++) await refused(PREFIX + payload.slice(0, keep), DAMAGED);
});

test("every character of a link changed to any other is refused", async () => {
  const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  for (let at = 0; at < payload.length; at++) {
    // Three other characters at each place: the next one, one far in the alphabet, and the last bit flipped.
    const here = alphabet.indexOf(payload[at]);
    for (const other of new Set([(here + 1) % 64, (here + 32) % 64, here ^ 1])) {
      await refused(PREFIX + payload.slice(0, at) + alphabet[other] + payload.slice(at + 1), DAMAGED);
    }
  }
});

test("two characters swapped, one added, one dropped, and characters outside base64url are refused", async () => {
  const swapped = payload.slice(0, 10) + payload[11] + payload[10] + payload.slice(12);
  assert.notEqual(swapped, payload);
  for (const bad of [
    swapped,
    `${payload}A`,
    payload.slice(0, 20) + payload.slice(21),
    `${payload.slice(0, 5)}+${payload.slice(6)}`,
    `${payload} `,
    "",
  ]) {
    await refused(PREFIX + bad, DAMAGED);
  }
});

// Links made by hand that a page never makes: sealed rightly, but not files.
const packedText = (text) => packBytes(new TextEncoder().encode(text));
const NOT_FILES = [
  ["not JSON", "archivos"],
  ["JSON but no object", "[1,2]"],
  ["no files", '{"exercise":"radimet-pi"}'],
  ["no file at all", '{"files":{}}'],
  ["a text that is no string", '{"files":{"main.cpp":3}}'],
  ["a name with a folder", '{"files":{"../main.cpp":"x"}}'],
  ["a name with markup", '{"files":{"<img src=x onerror=alert(1)>.cpp":"x"}}'],
  ["a name of another kind", '{"files":{"main.js":"x"}}'],
  ["a name with an accent", '{"files":{"año.cpp":"x"}}'],
  ["a key beside the files", '{"files":{"main.cpp":"x"},"run":true}'],
  ["an exercise that is no name", '{"files":{"main.cpp":"x"},"exercise":"<b>"}'],
  [
    "thirteen files",
    JSON.stringify({ files: Object.fromEntries(Array.from({ length: 13 }, (_, i) => [`f${i}.h`, ""])) }),
  ],
];
for (const [name, text] of NOT_FILES) {
  test(`refused: ${name}`, async () => refused(await packedText(text), DAMAGED));
}
test("refused: bytes that are no UTF-8", async () => {
  const bytes = new TextEncoder().encode('{"files":{"main.cpp":"xx"}}');
  bytes[22] = 0xff;
  await refused(await packBytes(bytes), DAMAGED);
});

test("too big: a link that unpacks to more than its limit is refused, though short", async () => {
  const bomb = JSON.stringify({ files: { "main.cpp": "a".repeat(MAX_BYTES * 10) } });
  const fragment = await packedText(bomb);
  assert.ok(fragment.length < MAX_FRAGMENT);
  await refused(fragment, TOO_BIG);
});
test("too big: a fragment longer than the limit is refused before it is read", async () => {
  await refused(PREFIX + "A".repeat(MAX_FRAGMENT), TOO_BIG);
});
test("too big: files over the limit make no link, with their own message", async () => {
  await assert.rejects(
    shareLink(ADDRESS, { "main.cpp": "x".repeat(MAX_BYTES) }),
    (error) => error instanceof BadLink && /demasiado grandes para un enlace.*Descargar/.test(error.message),
  );
});
test("a fragment that is not a link's files is no link", async () => {
  await refused("#ejercicios", DAMAGED);
});
