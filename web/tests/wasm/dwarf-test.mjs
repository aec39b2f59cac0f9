// The DWARF reader (src/wasm/dwarf.js, dwarf-program.js, dwarf-types.js) on a module compiled
// with debugging information, dwarf-fixture/program.wasm, made from program.cpp beside it: the
// functions it must find, each on its code and on the line that declares it, with its scopes
// and variables; the globals, each where the module's data holds its first value; the line
// table; the types as C++ spells them; and location expressions made by hand.
//
//     node --test web/tests/wasm/dwarf-test.mjs
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import { functionBodies, readUnsigned, sections } from "../../src/wasm/binary.js";
import { readDebugInfo, readLocation } from "../../src/wasm/dwarf.js";
import { readProgram } from "../../src/wasm/dwarf-program.js";
import { describeType } from "../../src/wasm/dwarf-types.js";

const fixture = new URL("dwarf-fixture/", import.meta.url);
const module = new Uint8Array(readFileSync(new URL("program.wasm", fixture)));
const source = readFileSync(new URL("program.cpp", fixture), "utf8").split("\n");
const program = readProgram(module);
const FILE = "/program.cpp";

/** The line of program.cpp that holds `text`, which must be on one line only. */
function lineOf(text) {
  const found = source.flatMap((line, i) => (line.includes(text) ? [i + 1] : []));
  assert.equal(found.length, 1, `${JSON.stringify(text)} is on ${found.length} lines of program.cpp`);
  return found[0];
}

const scopeText = (scope) => scope.map((p) => (p.closure ? "<closure>" : (p.name ?? "<anonymous>"))).join("::");
const fullName = (item) => [scopeText(item.scope), item.name].filter(Boolean).join("::");
const functionNamed = (name) => {
  const found = program.functions.filter((fn) => fullName(fn) === name);
  assert.equal(found.length, 1, `${found.length} functions named ${name}`);
  return found[0];
};
const variableOf = (scope, name) => {
  const all = [];
  const collect = (s) => {
    all.push(...s.vars);
    s.blocks.forEach(collect);
  };
  collect(scope);
  const found = all.find((v) => v.name === name);
  assert.ok(found, `no variable ${name}`);
  return found;
};

// Each function of program.cpp with code: the text of the line that declares it (in its class,
// for a method), its parameters, its locals in each scope (a nested scope as a list in the
// list), its static locals, and where its frame base is ("local" unless said). An implicit
// constructor is declared by no line.
const FUNCTIONS = [
  {
    name: "Contador::sumar",
    declared: "int sumar(int n);",
    params: ["this", "n"],
    scopes: [],
    statics: ["llamadas"],
  },
  { name: "<anonymous>::doble", declared: "int doble(int x)", params: ["x"], scopes: [], statics: [] },
  // A function that keeps nothing on the stack has the stack pointer, a global, as its frame base.
  { name: "__interno::ayuda", declared: "int ayuda()", params: [], scopes: [], statics: [], frame: "global" },
  { name: "suma", declared: "int suma(const int", params: ["fila", "total"], scopes: [["i", ["celda"]]], statics: [] },
  {
    name: "main",
    declared: "int main() {",
    params: [],
    scopes: ["moto", "largo", "color", "listo", "total", "puntero", "punto", "cuadrado", "operacion"],
    statics: [],
  },
  {
    name: "<closure>::operator()",
    declared: "auto cuadrado = [](int v)",
    params: ["this", "v"],
    scopes: [],
    statics: [],
  },
  { name: "Moto::total", declared: "int total() override", params: ["this"], scopes: [], statics: [] },
  { name: "Base::total", declared: "virtual int total()", params: ["this"], scopes: [], statics: [] },
  { name: "Moto::Moto", declared: null, params: ["this"], scopes: [], statics: [] },
  { name: "Base::Base", declared: null, params: ["this"], scopes: [], statics: [] },
];

test("dwarf: every function with code is found, once", () => {
  assert.deepEqual(program.functions.map(fullName).sort(), FUNCTIONS.map((fn) => fn.name).sort());
});

const { bodies } = functionBodies(module);
for (const { name, declared, params, scopes, statics, frame = "local" } of FUNCTIONS) {
  test(`dwarf: ${name}, its code, its line and its scopes`, () => {
    const fn = functionNamed(name);
    assert.equal(fn.file, declared ? FILE : null);
    assert.equal(fn.line, declared ? lineOf(declared) : 0);
    // Its code is one body of the code section, by the offsets that binary.js counts.
    assert.ok(
      bodies.some((body) => body.start === fn.low && body.end === fn.high),
      `${name}: no body at ${fn.low}..${fn.high}`,
    );
    assert.equal(
      fn.frameBase?.[frame] === undefined ? null : frame,
      frame,
      `${name}: its frame base is in no ${frame}`,
    );
    const body = fn.body();
    assert.deepEqual(body.ranges, [[fn.low, fn.high]]);
    assert.deepEqual(
      body.vars.filter((v) => v.param).map((v) => v.name),
      params,
    );
    assert.deepEqual(
      body.vars.filter((v) => v.param && v.artificial).map((v) => v.name),
      params.filter((p) => p === "this"),
    );
    // The locals of each scope, a nested scope's inside its parent's code.
    const shape = (scope, [low, high]) => {
      const names = scope.vars.filter((v) => !v.param).map((v) => v.name);
      for (const block of scope.blocks) {
        for (const [from, to] of block.ranges)
          assert.ok(from >= low && to <= high, `${name}: a block outside its scope`);
      }
      return [...names, ...scope.blocks.map((block) => shape(block, block.ranges[0]))];
    };
    assert.deepEqual(shape(body, [fn.low, fn.high]), scopes);
    assert.deepEqual(
      body.statics.map((v) => v.name),
      statics,
    );
    // Each local is on the frame, at its own offset; each static at an address of its own.
    const locals = [];
    const collect = (s) => {
      locals.push(...s.vars);
      s.blocks.forEach(collect);
    };
    collect(body);
    const offsets = locals.map((v) => v.location?.fbreg);
    assert.ok(
      offsets.every((offset) => Number.isInteger(offset)),
      `${name}: a variable off the frame`,
    );
    assert.equal(new Set(offsets).size, offsets.length, `${name}: two variables at one offset`);
    for (const v of body.statics) assert.ok(Number.isInteger(v.location?.addr), `${v.name} has no address`);
  });
}

test("dwarf: a variable's line is the line that declares it", () => {
  const suma = functionNamed("suma").body();
  const main = functionNamed("main").body();
  const cases = [
    [variableOf(suma, "celda"), "int celda = fila[i];"],
    [variableOf(suma, "i"), "for (int i = 0;"],
    [variableOf(main, "puntero"), "int *puntero = &total;"],
    [functionNamed("Contador::sumar").body().statics[0], "static int llamadas = 0;"],
  ];
  for (const [v, text] of cases) assert.equal(v.line, lineOf(text), v.name);
});

// The module's data as it starts: its active segments, by address.
function initialData() {
  const data = sections(module).find((s) => s.id === 11);
  const bytes = new Map();
  let [count, at] = readUnsigned(module, data.payloadStart);
  for (let i = 0; i < count; i++) {
    let flags;
    [flags, at] = readUnsigned(module, at);
    assert.equal(flags, 0, "a data segment that is not active in memory 0");
    assert.equal(module[at], 0x41, "a data segment's offset that is no i32.const");
    let offset;
    [offset, at] = readUnsigned(module, at + 1); // a small positive offset: its LEB is unsigned too
    assert.equal(module[at], 0x0b);
    let size;
    [size, at] = readUnsigned(module, at + 1);
    for (let b = 0; b < size; b++) bytes.set(offset + b, module[at + b]);
    at += size;
  }
  const i32 = (address) => [0, 1, 2, 3].reduce((value, b) => value + (bytes.get(address + b) ?? 0) * 256 ** b, 0) | 0;
  return { i32, has: (address) => bytes.has(address) };
}

// Each global, where it stands, and the 32-bit words that the module's data starts it with
// (zeros are in no segment).
const GLOBALS = [
  { name: "tienda::ventas", declared: "int ventas = 3;", words: [3] },
  { name: "<anonymous>::oculto", declared: "int oculto = 7;", words: [7] },
  { name: "__interno::escondido", declared: "int escondido = 2;", words: [2] },
  { name: "Contador::cuenta", declared: "static int cuenta;", words: [0] },
  { name: "matriz", declared: "int matriz[2][3]", words: [1, 2, 3, 4, 5, 6] },
  { name: "lista", declared: "Nodo lista = {9, nullptr};", words: [9, 0] },
  { name: "saludo", declared: "const char *saludo", words: null },
];

test("dwarf: every global is found, once", () => {
  assert.deepEqual(program.globals.map(fullName).sort(), GLOBALS.map((g) => g.name).sort());
});

const data = initialData();
for (const { name, declared, words } of GLOBALS) {
  test(`dwarf: the global ${name}, its line and the address of its first value`, () => {
    const global = program.globals.find((g) => fullName(g) === name);
    assert.equal(global.file, FILE);
    assert.equal(global.line, lineOf(declared));
    const address = global.location.addr;
    assert.ok(Number.isInteger(address), `${name} has no address`);
    if (words) {
      assert.deepEqual(
        words.map((_, i) => data.i32(address + 4 * i)),
        words,
      );
    } else {
      // A pointer to the text: the word there is the address of "hola".
      const text = data.i32(address);
      const bytes = [0, 1, 2, 3, 4].map((i) => (data.has(text + i) ? data.i32(text + i) & 0xff : -1));
      assert.equal(String.fromCharCode(...bytes.slice(0, 4)), "hola");
      assert.equal(bytes[4], 0);
    }
  });
}

test("dwarf: the line table has a statement at each line of suma's loop, inside suma's code", () => {
  const suma = functionNamed("suma");
  assert.ok(program.rows.every((row, i) => i === 0 || program.rows[i - 1].address <= row.address));
  for (const text of ["for (int i = 0;", "int celda = fila[i];", "total += celda;", "return total;"]) {
    const line = lineOf(text);
    const rows = program.rows.filter((row) => row.line === line && row.isStmt && row.file === FILE);
    assert.ok(rows.length, `no statement at line ${line}`);
    assert.ok(
      rows.every((row) => row.address >= suma.low && row.address < suma.high),
      `line ${line} outside suma`,
    );
  }
  // The prologue of each function ends at its first statement after the frame is set up.
  const main = functionNamed("main");
  const prologue = program.rows.find((row) => row.prologueEnd && row.address >= main.low && row.address < main.high);
  assert.equal(prologue?.line, lineOf("Moto moto;"));
});

// Names for what DWARF leaves unnamed, to see where each goes.
const NAMES = {
  record: ({ name, closure }) => name ?? (closure ? "<closure>" : "<unnamed>"),
  functionType: "<function>",
};
const typeOf = (v, names) => describeType(program.types, v.type, names ? { names } : {});

// Variables of main and suma, and what their types must be: each a field of the description.
const TYPES = [
  { of: "main: listo", expected: { kind: "base", name: "bool", size: 1, encoding: "bool" } },
  { of: "main: total", expected: { kind: "base", name: "int", size: 4, encoding: "signed" } },
  { of: "main: largo", expected: { kind: "base", name: "Medida", size: 8, encoding: "float" } },
  { of: "main: puntero", expected: { kind: "pointer", name: "int *", size: 4, "target.name": "int" } },
  {
    of: "main: color",
    expected: {
      kind: "enum",
      name: "Color",
      size: 4,
      values: [
        [0, "ROJO"],
        [5, "VERDE"],
      ],
    },
  },
  { of: "main: punto", expected: { kind: "record", name: "", recordName: undefined, size: 4 } },
  { of: "main: punto", names: NAMES, expected: { name: "<unnamed>" } },
  { of: "main: cuadrado", names: NAMES, expected: { kind: "record", name: "<closure>", size: 1 } },
  { of: "suma: total", expected: { kind: "reference", name: "int &", "target.name": "int" } },
  { of: "suma: fila", expected: { kind: "reference", name: "const int (&)[3]", "target.count": 3 } },
  {
    of: "matriz",
    expected: { kind: "array", name: "int[2][3]", size: 24, count: 2, "element.name": "int[3]", "element.count": 3 },
  },
  { of: "saludo", expected: { kind: "pointer", name: "const char *", "target.encoding": "char", "target.size": 1 } },
  { of: "<closure>::operator(): this", names: NAMES, expected: { name: "const <closure> *" } },
  { of: "main: operacion", expected: { kind: "pointer", name: "function *", "target.size": 4 } },
  { of: "main: operacion", names: NAMES, expected: { name: "<function> *" } },
];

const variableNamed = (of) => {
  const [owner, name] = of.includes(": ") ? of.split(": ") : [null, of];
  if (!owner) return program.globals.find((g) => g.name === name);
  return variableOf(functionNamed(owner).body(), name);
};
const field = (object, path) => path.split(".").reduce((value, key) => value?.[key], object);

for (const { of, names, expected } of TYPES) {
  test(`dwarf: the type of ${of}${names ? ", with names for what DWARF leaves unnamed" : ""}`, () => {
    const t = typeOf(variableNamed(of), names);
    for (const [path, value] of Object.entries(expected)) {
      const found = field(t, path);
      assert.deepEqual(found instanceof Map ? [...found] : found, value, path);
    }
  });
}

test("dwarf: a class's bases and fields, bit-fields and the compiler's own", () => {
  const moto = typeOf(variableNamed("main: moto"));
  assert.equal(moto.name, "Moto");
  assert.deepEqual(
    moto.bases.map((b) => [b.type.name, b.offset]),
    [["Base", 0]],
  );
  const fields = (t) =>
    t.fields.map(({ name, offset, bitSize, bitOffset, artificial }) => ({
      name,
      offset,
      bitSize,
      bitOffset,
      artificial,
    }));
  // The vtable's pointer first, then peso; in Moto, the two bit-fields share a word after them.
  assert.deepEqual(fields(moto.bases[0].type), [
    { name: "_vptr$Base", offset: 0, bitSize: undefined, bitOffset: undefined, artificial: true },
    { name: "peso", offset: 4, bitSize: undefined, bitOffset: undefined, artificial: undefined },
  ]);
  assert.deepEqual(fields(moto), [
    { name: "ruedas", offset: 8, bitSize: 3, bitOffset: 64, artificial: undefined },
    { name: "motor", offset: 8, bitSize: 5, bitOffset: 67, artificial: undefined },
    { name: "letra", offset: 9, bitSize: undefined, bitOffset: undefined, artificial: undefined },
  ]);
  assert.equal(moto.size, 12);
});

test("dwarf: a type that refers to itself is one description, kept in the cache", () => {
  const cache = new Map();
  const lista = program.globals.find((g) => g.name === "lista");
  const nodo = describeType(program.types, lista.type, { cache });
  assert.equal(nodo.name, "Nodo");
  const siguiente = nodo.fields.find((f) => f.name === "siguiente");
  assert.equal(siguiente.type.name, "Nodo *");
  assert.equal(siguiente.type.target, nodo);
  assert.equal(describeType(program.types, lista.type, { cache }), nodo);
  assert.deepEqual(describeType(program.types, undefined), { kind: "other", name: "void", size: 0 });
});

// Location expressions, byte by byte, as DWARF for WebAssembly has them.
const LOCATIONS = [
  { name: "on the frame, at a negative offset", bytes: [0x91, 0x70], location: { fbreg: -16 } },
  { name: "at an address", bytes: [0x03, 0x40, 0x04, 0, 0], location: { addr: 1088 } },
  {
    name: "at an address that the linker left out",
    bytes: [0x03, 0xff, 0xff, 0xff, 0xff],
    location: { removed: true },
  },
  { name: "in a local, its value", bytes: [0xed, 0, 5, 0x9f], location: { local: 5, value: true } },
  {
    name: "at the address a local holds, plus an offset",
    bytes: [0xed, 0, 2, 0x23, 8],
    location: { local: 2, offset: 8 },
  },
  { name: "in a global", bytes: [0xed, 1, 0], location: { global: 0 } },
  { name: "in a global, its index a fixed u32", bytes: [0xed, 3, 1, 0, 0, 0], location: { global: 1 } },
  { name: "on the operand stack", bytes: [0xed, 2, 3], location: { operand: 3 } },
  { name: "in a local, then an operation not read", bytes: [0xed, 0, 1, 0x06], location: { unknown: 0x06 } },
  { name: "an operation not read", bytes: [0x50], location: { unknown: 0x50 } },
  { name: "none", bytes: [], location: null },
];

for (const { name, bytes, location } of LOCATIONS) {
  test(`dwarf: a location ${name}`, () => {
    assert.deepEqual(readLocation(Uint8Array.from(bytes)), location);
  });
}

test("dwarf: a module without DWARF, or with DWARF of another version, is refused", () => {
  const all = sections(module);
  const kept = all.filter((s) => !(s.id === 0 && s.name.startsWith(".debug_")));
  const bare = Uint8Array.from([
    ...module.subarray(0, 8),
    ...kept.flatMap((s) => [...module.subarray(s.headerStart, s.end)]),
  ]);
  assert.equal(sections(bare).length, kept.length);
  assert.throws(() => readDebugInfo(bare), /no DWARF: compile with -g/);
  const info = all.find((s) => s.id === 0 && s.name === ".debug_info");
  const five = module.slice();
  five[info.start + 4] = 5; // the first unit's version, after its length
  assert.throws(() => readDebugInfo(five), /DWARF version 5: compile with -gdwarf-4/);
});
