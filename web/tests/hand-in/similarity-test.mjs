// Whether two learners handed in the same sources (src/hand-in/similarity.js): the same once
// comments, blank lines and spacing are set aside, and not when a word, a sign or a quoted text
// differs; the lesson's own files match nobody.
//
//     node --test web/tests/hand-in/similarity-test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";
import { normalSource, sameSources, sourcesKey } from "../../src/hand-in/similarity.js";

const BASE = `#include <iostream>
// El área del círculo.
int main() {
    double radio = 0;
    std::cin >> radio;
    std::cout << "Área: " << 3.14 * radio * radio << '\\n';
}
`;

const SAME = [
  ["spacing and indentation", BASE.replaceAll("    ", "\t").replace("radio = 0", "radio=0")],
  ["blank lines", BASE.replaceAll("\n", "\n\n\n")],
  ["a line comment changed", BASE.replace("// El área del círculo.", "// Copiado de mi compañero")],
  ["a block comment added", BASE.replace("int main() {", "/* Mi programa,\n   en dos líneas */ int main() {")],
  ["a comment at the end of a line", BASE.replace("std::cin >> radio;", "std::cin >> radio; // lee")],
  ["line breaks inside an expression", BASE.replace(" * radio * radio", "\n* radio\n*radio")],
];
const DIFFERENT = [
  ["a name changed", BASE.replaceAll("radio", "r")],
  ["a number changed", BASE.replace("3.14", "3.1416")],
  ["a space inside a quoted text", BASE.replace('"Área: "', '"Área:  "')],
  ["a comment's signs inside a quoted text", BASE.replace('"Área: "', '"Área: // "')],
  ["two words joined", BASE.replace("double radio", "doubleradio")],
  ["a sign changed", BASE.replace(">> radio", "> radio")],
];

for (const [name, other] of SAME) {
  test(`the same: ${name}`, () => assert.equal(normalSource(other), normalSource(BASE)));
}
for (const [name, other] of DIFFERENT) {
  test(`not the same: ${name}`, () => assert.notEqual(normalSource(other), normalSource(BASE)));
}

test("a file's name is part of what is compared", () => {
  assert.notEqual(sourcesKey({ "a.cpp": BASE }), sourcesKey({ "b.cpp": BASE }));
  assert.equal(sourcesKey({ "a.cpp": BASE, "b.h": "" }), sourcesKey({ "b.h": "\n", "a.cpp": BASE }));
});

test("the learners with the same sources for one exercise name each other, and no others", () => {
  const handIn = (alumno, fuentes, exercise = "radimet-pi") => ({
    alumno,
    ejercicios: { [exercise]: { programa: "radimet", fuentes } },
  });
  const lesson = { "radimet.cpp": "int main() {}\n" };
  const marked = sameSources(
    [
      handIn("Ana", { "radimet.cpp": BASE }),
      handIn("Beto", { "radimet.cpp": BASE.replaceAll("    ", "  ") }),
      handIn("Carla", { "radimet.cpp": BASE.replace("3.14", "3") }),
      handIn("Dani", { "radimet.cpp": BASE }),
      // The lesson unchanged, by two learners: that is where everybody starts.
      handIn("Eva", lesson),
      handIn("Fede", { "radimet.cpp": "int  main() { }" }),
      // The same sources, handed in for another exercise.
      handIn("Gabi", { "radimet.cpp": BASE }, "radimet-diametro"),
    ],
    { radimet: lesson },
  );
  assert.deepEqual(
    [...marked].map(([index, exercises]) => [index, Object.fromEntries(exercises)]),
    [
      [0, { "radimet-pi": ["Beto", "Dani"] }],
      [1, { "radimet-pi": ["Ana", "Dani"] }],
      [3, { "radimet-pi": ["Ana", "Beto"] }],
    ],
  );
});
