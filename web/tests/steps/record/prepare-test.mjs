// The learner's own code, as the step view takes it from a module's DWARF
// (src/steps/record/prepare.js), on a small module compiled with debugging information
// (../../wasm/dwarf-fixture/): only the learner's files, nothing of the library's namespaces nor
// the compiler's implicit functions, each function once, named as code names it.
//
//     node --test web/tests/steps/record/prepare-test.mjs
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import { learnerCode, prepareSteps } from "../../../src/steps/record/prepare.js";

const module = new Uint8Array(readFileSync(new URL("../../wasm/dwarf-fixture/program.wasm", import.meta.url)));

const FUNCTIONS = ["Contador::sumar", "(anónimo)::doble", "suma", "main", "lambda", "Moto::total", "Base::total"];
const GLOBALS = ["tienda::ventas", "(anónimo)::oculto", "Contador::cuenta", "matriz", "saludo", "lista"];

// The learner's files, as the editor names them, and what the step view takes of the module.
const CASES = [
  { name: "the program's file", files: ["program.cpp"], functions: FUNCTIONS, globals: GLOBALS },
  { name: "the program's file, named from the root", files: ["/program.cpp"], functions: FUNCTIONS, globals: GLOBALS },
  { name: "another file", files: ["otro.cpp"], functions: [], globals: [] },
];

for (const { name, files, functions, globals } of CASES) {
  test(`learner's code: ${name}`, () => {
    const code = learnerCode(module, files);
    assert.deepEqual(code.functions.map((fn) => fn.name).sort(), [...functions].sort());
    assert.deepEqual(code.globals.map((v) => v.name).sort(), [...globals].sort());
    assert.equal(code.rows.length > 0, functions.length > 0);
    assert.ok(code.rows.every((row) => row.file === "/program.cpp"));
    assert.ok(code.rows.every((row, i) => i === 0 || code.rows[i - 1].address <= row.address));
  });
}

test("learner's code: a function as the recorder takes it, with its scopes", () => {
  const suma = learnerCode(module, ["program.cpp"]).functions.find((fn) => fn.name === "suma");
  assert.deepEqual(Object.keys(suma), [
    "name",
    "file",
    "line",
    "low",
    "high",
    "frameBase",
    "ranges",
    "vars",
    "blocks",
    "statics",
  ]);
  assert.deepEqual(
    suma.vars.map((v) => v.name),
    ["fila", "total"],
  );
  assert.deepEqual(
    suma.blocks.map((block) => block.vars.map((v) => v.name)),
    [["i"]],
  );
  const global = learnerCode(module, ["program.cpp"]).globals.find((v) => v.name === "tienda::ventas");
  assert.deepEqual(Object.keys(global).sort(), ["artificial", "line", "location", "name", "param", "type"]);
});

test("learner's code: a module that does not import the step hook cannot be made ready", () => {
  assert.throws(() => prepareSteps(module, ["program.cpp"]), /does not import steps.hook/);
});
