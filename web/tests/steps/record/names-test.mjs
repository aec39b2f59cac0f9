// How the step view names what a program's DWARF describes (src/steps/record/names.js): class
// templates as code writes them, functions and globals as code names them from outside, and the
// types of a small module's variables (../../wasm/dwarf-fixture/) where DWARF names nothing.
//
//     node --test web/tests/steps/record/names-test.mjs
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import { learnerType, plainName, qualifiedName } from "../../../src/steps/record/names.js";
import { readProgram } from "../../../src/wasm/dwarf-program.js";

const PLAIN = [
  ["int", "int"],
  ["vector<int, std::__2::allocator<int> >", "vector<int>"],
  ["std::__2::vector<int, std::__2::allocator<int> >", "std::vector<int>"],
  ["basic_string<char, std::__2::char_traits<char>, std::__2::allocator<char> >", "std::string"],
  [
    "vector<basic_string<char, std::__2::char_traits<char>, std::__2::allocator<char> >, std::__2::allocator<basic_string<char, std::__2::char_traits<char>, std::__2::allocator<char> > > >",
    "vector<std::string>",
  ],
  [
    "map<int, double, std::__2::less<int>, std::__2::allocator<std::__2::pair<const int, double> > >",
    "map<int, double>",
  ],
  ["pair<int, vector<int, std::__2::allocator<int> > >", "pair<int, vector<int>>"],
  ["__wrap_iter<int *>", "__wrap_iter<int *>"],
  ["std::__2::string", "std::string"],
];

for (const [dwarf, shown] of PLAIN) {
  test(`names: the class ${dwarf} as ${shown}`, () => {
    assert.equal(plainName(dwarf), shown);
  });
}

const namespace = (name) => ({ kind: "namespace", name, closure: false });
const record = (name, closure = false) => ({ kind: "record", name, closure });
const QUALIFIED = [
  { name: "main", scope: [], shown: "main" },
  { name: "ventas", scope: [namespace("tienda")], shown: "tienda::ventas" },
  { name: "doble", scope: [namespace(undefined)], shown: "(anónimo)::doble" },
  { name: "calcular", scope: [namespace("geo"), record("Cuadrado")], shown: "geo::Cuadrado::calcular" },
  { name: "operator()", scope: [record(undefined, true)], shown: "lambda" },
  { name: "operator()", scope: [record("Sumador")], shown: "Sumador::operator()" },
  { name: "x", scope: [record(undefined)], shown: "(anónimo)::x" },
];

for (const { name, scope, shown } of QUALIFIED) {
  test(`names: ${shown}`, () => {
    assert.equal(qualifiedName({ name, scope }), shown);
  });
}

test("names: the types of a module's variables as the learner reads them", () => {
  const program = readProgram(
    new Uint8Array(readFileSync(new URL("../../wasm/dwarf-fixture/program.wasm", import.meta.url))),
  );
  const cache = new Map();
  const vars = (fnName) => {
    const fn = program.functions.find((f) => f.name === fnName);
    return Object.fromEntries(fn.body().vars.map((v) => [v.name, learnerType(program.types, v.type, cache).name]));
  };
  const main = vars("main");
  assert.equal(main.punto, "(anónimo)");
  assert.equal(main.cuadrado, "lambda");
  assert.equal(main.moto, "Moto");
  assert.equal(main.operacion, "función *");
  assert.equal(vars("operator()").this, "const lambda *");
});
