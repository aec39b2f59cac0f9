// The step-by-step view's recording in Node (runSteps, and with it the DWARF read, the
// instrumenting and the decoding): programs compiled with the site's own compiler, the page's
// options and debugging information, instrumented, and run with their input known in advance;
// each case checks what the recorded steps show (lines, call stack, values).
//
//     node --test web/tests/steps/record/run-steps-test.mjs
//     node web/tests/steps/record/run-steps-test.mjs --root ROOT --compiler DIR
//
// ROOT is the project's root (by default, this file's), DIR the site's compilador/ folder (by
// default ROOT/build/web/sitio/compilador), which holds the step hook's object file.

import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { fileURLToPath, pathToFileURL } from "node:url";
import { parseArgs } from "node:util";
import { setFlagsFromString } from "node:v8";
import { runInNewContext } from "node:vm";
import { Worker } from "node:worker_threads";
import { explainBuild } from "../../../src/check/learner-report.js";
import { compile, compileForSteps, options, STEP_HOOK_OBJECT } from "../../../src/compile/compile.js";
import { instrumentFaults } from "../../../src/faults/instrument.js";
import { runCase } from "../../../src/runtime/run-case.js";
import { SITE, WARNINGS_FILE } from "../../../src/site-paths.js";
import { prepareSteps } from "../../../src/steps/record/prepare.js";
import { STEP_LIMIT } from "../../../src/steps/record/recorder.js";
import { runSteps } from "../../../src/steps/record/run-steps.js";
import { UNTERMINATED } from "../../../src/steps/values/value-reader.js";
import { programSources } from "../../../tools/program-sources.mjs";

const here = fileURLToPath(new URL(".", import.meta.url));
const { values } = parseArgs({
  options: { root: { type: "string" }, compiler: { type: "string" }, site: { type: "string" } },
});
const root = values.root ?? join(here, "..", "..", "..", "..");
const compilerDir = values.compiler ?? join(root, "build", "web", "sitio", SITE.compiler);
// The checker, which reads what the compiler says, as the page has it.
const site = values.site ?? join(root, "build", "web", "sitio");
const hookPath = join(compilerDir, STEP_HOOK_OBJECT);
if (!existsSync(hookPath)) {
  throw new Error(`${hookPath} is missing: run node web/tools/cut-compiler.mjs --out ${compilerDir}`);
}
const { runClang } = await import(pathToFileURL(join(compilerDir, "bundle.js")));
const flags = options(JSON.parse(readFileSync(join(compilerDir, WARNINGS_FILE), "utf8")).clang);
const hook = readFileSync(hookPath);
const quiet = () => {};
// A time limit for each test that runs programs; compiling them takes most of it.
const LIMITED = { timeout: 120_000 };

const testProgram = (name) => () => ({ [name]: readFileSync(join(here, "..", "programs", name), "utf8") });
const PROGRAMS = {
  filsum: () => programSources(join(root, "filsum")),
  ciclorep: () => programSources(join(root, "ciclorep")),
  radimet: () => programSources(join(root, "radimet")),
  variado: testProgram("variado.cpp"),
  "matriz-sin-fin": testProgram("matriz-sin-fin.cpp"),
  "vuelta-vacia": testProgram("vuelta-vacia.cpp"),
  bucles: testProgram("bucles.cpp"),
  estructuras: testProgram("estructuras.cpp"),
  globales: testProgram("globales.cpp"),
  cadenas: testProgram("cadenas.cpp"),
};

const built = new Map();
/** A program compiled for the step-by-step view and prepared: { files, wasm, prepared }. */
function build(name) {
  if (!built.has(name)) {
    built.set(
      name,
      (async () => {
        const files = PROGRAMS[name]();
        const { wasm, output } = await compileForSteps(runClang, files, flags, hook, quiet);
        assert.ok(wasm, `${name} does not build:\n${output}`);
        return { files, wasm, prepared: prepareSteps(wasm, Object.keys(files)) };
      })(),
    );
  }
  return built.get(name);
}

// A run that might not end, in a thread of its own that is ended after a time limit: what the
// run gave, with its last step decoded.
const ISOLATED = `
const { parentPort, workerData } = require("node:worker_threads");
(async () => {
  const { prepareSteps } = await import(workerData.prepare);
  const { runSteps } = await import(workerData.run);
  const prepared = prepareSteps(workerData.wasm, workerData.names);
  const { recorder, decoder, stopped, trap, status } = runSteps(prepared, workerData.input, { maxSteps: workerData.maxSteps });
  parentPort.postMessage({ stopped, trap, status, length: recorder.length, last: decoder.step(recorder.length - 1) });
})();
`;
async function runIsolated(name, input, maxSteps, limit = 60_000) {
  const { files, wasm } = await build(name);
  const worker = new Worker(ISOLATED, {
    eval: true,
    workerData: {
      prepare: new URL("../../../src/steps/record/prepare.js", import.meta.url).href,
      run: new URL("../../../src/steps/record/run-steps.js", import.meta.url).href,
      wasm,
      names: Object.keys(files),
      input,
      maxSteps,
    },
  });
  try {
    return await new Promise((resolve, reject) => {
      setTimeout(() => reject(new Error(`${name} did not stop within ${limit} ms`)), limit).unref();
      worker.once("message", resolve);
      worker.once("error", reject);
    });
  } finally {
    await worker.terminate();
  }
}

/** Every step of a run, decoded. */
const stepsOf = (run) => Array.from({ length: run.recorder.length }, (_, n) => run.decoder.step(n));
const stackOf = (step) => step.stack.map((frame) => frame.function).join(" > ");
/** The values of a frame's locals (or statics), by name. */
const valuesOf = (frame, list = "locals") => Object.fromEntries(frame[list].map((v) => [v.name, v.value]));
const writtenOf = (frame) => Object.fromEntries(frame.locals.map((v) => [v.name, v.written]));
/** The innermost frame of function `name` in a step. */
const frameOf = (step, name) => step.stack.findLast((frame) => frame.function === name);
const globalsOf = (step) => Object.fromEntries(step.globals.map((v) => [v.name, v.value]));

/**
 * The line of `file` in program `name` that holds `text`, which must be on one line only;
 * `offset` lines further on.
 */
function lineOf(name, file, text, offset = 0) {
  const lines = PROGRAMS[name]()[file].split("\n");
  const found = lines.flatMap((line, i) => (line.includes(text) ? [i + 1] : []));
  assert.equal(found.length, 1, `${file}: ${JSON.stringify(text)} is on ${found.length} lines`);
  return found[0] + offset;
}

/** The steps of `steps` at the line of `text` (see lineOf). */
function stepsAt(steps, name, file, text, offset = 0) {
  const line = lineOf(name, file, text, offset);
  const found = steps.filter((s) => s.file === file && s.line === line);
  assert.ok(found.length, `no step at ${file}:${line} (${text})`);
  return found;
}

const FILSUM_INPUT = "2\n3\n11\n12\n13\n14\n15\n16\n";
const row = (...cells) => [...cells, ...Array(10 - cells.length).fill(false)];

// Each case: a program, its whole input (and its command line, `args`), and what its recorded
// steps must show.
const CASES = [
  {
    name: "C strings show as their text: a char array within its bounds, a pointer to a literal or into an array",
    program: "cadenas",
    input: "",
    args: ["filsum"],
    check(steps, run) {
      assert.equal(run.stdout, "HolaFilas : filsumola40ax\n");
      const [before] = stepsAt(steps, "cadenas", "cadenas.cpp", "saludo[0] = 'H';");
      const [after] = stepsAt(steps, "cadenas", "cadenas.cpp", "*tercero = 40;");
      const [last] = stepsAt(steps, "cadenas", "cadenas.cpp", "std::cout << saludo");
      const shown = valuesOf(before.stack[0]);
      // A literal and the command line are in no variable: they are said by their address alone.
      const outside = [shown.argv, shown.pregunta, shown.nombre].map((value) => value.pointer);
      for (const address of outside) assert.match(address, /^0x[0-9a-f]+$/);
      assert.deepEqual(shown, {
        argc: "1",
        argv: { pointer: outside[0] },
        saludo: '"hola"',
        pregunta: { pointer: outside[1], text: "Filas : " },
        nombre: { pointer: outside[2], text: "filsum" },
        resto: { pointer: "main: saludo[1]", text: "ola" },
        datos: ["3", "1", "4", "1"],
        tercero: { pointer: "main: datos[2]", value: "4" },
        // No '\0' within its three chars: the text stops at its bounds, and says so.
        letras: `"abc"${UNTERMINATED}`,
        // A char array that is a row of another stays a row of characters.
        tablero: [
          ["'x'", "'o'"],
          ["'o'", "'x'"],
        ],
      });
      assert.equal(valuesOf(after.stack[0]).saludo, '"Hola"');
      assert.ok(after.changes.includes("main: saludo"), `changes: ${after.changes}`);
      assert.deepEqual(valuesOf(last.stack[0]).tercero, { pointer: "main: datos[2]", value: "40" });
      assert.deepEqual(valuesOf(last.stack[0]).resto, { pointer: "main: saludo[1]", text: "ola" });
      // Writing through a pointer into an array changes what it shows too.
      assert.ok(last.changes.includes("main: tercero"), `changes: ${last.changes}`);
    },
  },
  {
    name: "a while loop's line is one step a turn, as a do-while's condition and a for's header are",
    program: "bucles",
    input: "4 8 15\n",
    check(steps) {
      const count = (text) => stepsAt(steps, "bucles", "bucles.cpp", text).length;
      // Three turns and the check that ends the loop; the same for the loop that reads three numbers.
      assert.deepEqual(
        [count("while (i < 3) {"), count("} while (j > 2);"), count("while (std::cin >> leido) {")],
        [4, 3, 4],
      );
      // The for's header: before the first turn, then after each of the four, as a debugger stops.
      assert.equal(count("for (int k = 0; k < 4; k++) {"), 5);
    },
  },
  {
    name: "an object passed by value shows its fields, where its caller put it",
    program: "estructuras",
    input: "",
    check(steps) {
      const segmento = {
        type: "Segmento",
        bases: [],
        fields: {
          inicio: { type: "Punto", bases: [], fields: { x: "2", y: "3", nombre: "'A'" } },
          fin: { type: "Punto", bases: [], fields: { x: "5", y: "7", nombre: "'B'" } },
        },
      };
      const largo = steps.find((step) => step.function === "largoCuadrado");
      assert.deepEqual(valuesOf(largo.stack[1]).s, segmento);
      assert.equal(writtenOf(largo.stack[1]).s, true);
      const positivo = steps.find((step) => step.function === "positivo");
      assert.deepEqual(valuesOf(positivo.stack[1]).p, segmento.fields.fin);
      const interes = steps.find((step) => step.function === "interes");
      assert.deepEqual(valuesOf(interes.stack[1]).a.bases[0].fields, { numero: "7", saldo: "120" });
    },
  },
  {
    name: "a global or a static local that the program never uses shows the value it starts with",
    program: "globales",
    input: "",
    check(steps) {
      assert.deepEqual(globalsOf(steps[0]), {
        letra: "'x'",
        numeroPi: "3.14159",
        usada: "7",
        tabla: ["2", "4", "6", "8"],
        listo: "true",
      });
      const contar = steps.find((step) => step.function === "contar");
      assert.deepEqual(valuesOf(contar.stack[1], "statics"), { sinUsar: "456", veces: "0" });
    },
  },
  {
    name: "filsum: the first steps go from main into PedirEntero and LeerEntero, statement by statement",
    program: "filsum",
    input: FILSUM_INPUT,
    check(steps) {
      const at = (text, offset = 0) => ["filsum.cpp", lineOf("filsum", "filsum.cpp", text, offset)];
      const expected = [
        [...at("int filas = 0;"), "main"],
        [...at("int columnas = 0;"), "main"],
        [...at('if (!PedirEntero("Filas : ", filas)'), "main"],
        [...at("std::cout << pregunta;"), "main > PedirEntero"],
        [...at("respuesta = LeerEntero(valor);"), "main > PedirEntero"],
        [...at("if (std::cin >> valor) {"), "main > PedirEntero > LeerEntero"],
        [...at("return ENTERO;"), "main > PedirEntero > LeerEntero"],
        [...at("return NO_ENTERO;", 1), "main > PedirEntero > LeerEntero"],
        [...at("return respuesta == ENTERO;", -1), "main > PedirEntero"],
        [...at("return respuesta == ENTERO;"), "main > PedirEntero"],
        [...at("std::cout << pregunta;"), "main > PedirEntero"],
      ];
      assert.deepEqual(
        steps.slice(0, expected.length).map((s) => [s.file, s.line, stackOf(s)]),
        expected,
      );
      // What the program had written before each step: a question goes out when std::cin reads.
      assert.deepEqual(
        [steps[5].output, steps[6].output, steps[13].output],
        [0, "Filas : ".length, "Filas : Columnas : ".length],
      );
      // The answer read in LeerEntero is main's filas, through the reference of both calls.
      assert.deepEqual(valuesOf(frameOf(steps[6], "LeerEntero")), { valor: { reference: "main: filas", value: "2" } });
      assert.equal(valuesOf(steps[6].stack[0]).filas, "2");
    },
  },
  {
    name: "filsum: a word where a number goes asks again, and each question is a step",
    program: "filsum",
    input: `dos\n${FILSUM_INPUT}`,
    check(steps) {
      const asking = stepsAt(steps, "filsum", "filsum.cpp", "std::cout << pregunta;");
      assert.deepEqual(
        asking.map((s) => [stackOf(s), valuesOf(frameOf(s, "PedirEntero")).pregunta.text]),
        [
          ["main > PedirEntero", "Filas : "],
          ["main > PedirEntero", "Filas : "],
          ["main > PedirEntero", "Columnas : "],
        ],
      );
    },
  },
  {
    name: "filsum: a local shows from its declaration's line on, a block's locals only inside the block",
    program: "filsum",
    input: FILSUM_INPUT,
    check(steps) {
      const names = (step) => step.stack[step.stack.length - 1].locals.map((v) => v.name);
      assert.deepEqual(steps.slice(0, 3).map(names), [
        ["matriz"],
        ["matriz", "filas"],
        ["matriz", "filas", "columnas"],
      ]);
      // The lines of CargarMatrix's two loops, and the question inside them.
      const header = "void CargarMatrix(int (*matriz)[COLUMNA], int filas, int columnas) {";
      const at = (offset) => stepsAt(steps, "filsum", "filsum.cpp", header, offset);
      const loops = at(1);
      assert.deepEqual(
        [loops[0], loops[1], at(2)[0], stepsAt(steps, "filsum", "filsum.cpp", 'std::cout << "matriz["')[0]].map(names),
        [
          ["matriz", "filas", "columnas"],
          ["matriz", "filas", "columnas", "i"],
          ["matriz", "filas", "columnas", "i"],
          ["matriz", "filas", "columnas", "i", "j", "respuesta"],
        ],
      );
      // Past the loops, their variables are out of scope.
      const summing = steps.filter((s) => s.function === "SumarMatrix");
      assert.deepEqual(names(summing[summing.length - 1]), ["matriz", "filas", "columnas"]);
      const [printing] = stepsAt(steps, "filsum", "filsum.cpp", 'std::cout << "Suma Fila ["');
      assert.deepEqual(names(printing), ["matriz", "filas", "columnas", "i", "suma"]);
    },
  },
  {
    name: "filsum: main's matriz shows the typed cells row by row",
    program: "filsum",
    input: FILSUM_INPUT,
    check(steps) {
      const matriz = valuesOf(steps[steps.length - 1].stack[0]).matriz;
      assert.equal(matriz.length, 10);
      assert.deepEqual(
        matriz.slice(0, 2).map((cells) => cells.slice(0, 3)),
        [
          ["11", "12", "13"],
          ["14", "15", "16"],
        ],
      );
    },
  },
  {
    name: "filsum: CargarMatrix's matriz points at main's matrix",
    program: "filsum",
    input: FILSUM_INPUT,
    check(steps) {
      const inside = steps.filter((s) => frameOf(s, "CargarMatrix"));
      assert.ok(inside.length > 10);
      for (const s of inside) {
        assert.deepEqual(valuesOf(frameOf(s, "CargarMatrix")).matriz, { pointer: "main: matriz" }, `step ${s.index}`);
      }
    },
  },
  {
    name: "filsum: LeerEntero's reference names the cell it fills, which changes at that step",
    program: "filsum",
    input: FILSUM_INPUT,
    check(steps) {
      const read = stepsAt(steps, "filsum", "filsum.cpp", "return ENTERO;").filter((s) => {
        const loading = frameOf(s, "CargarMatrix");
        return loading && valuesOf(loading).i === "1" && valuesOf(loading).j === "2";
      });
      assert.equal(read.length, 1);
      assert.equal(stackOf(read[0]), "main > CargarMatrix > LeerEntero");
      assert.deepEqual(valuesOf(frameOf(read[0], "LeerEntero")).valor, {
        reference: "main: matriz[1][2]",
        value: "16",
      });
      assert.deepEqual(read[0].changes, ["main: matriz[1][2]", "LeerEntero: valor"]);
    },
  },
  {
    name: "filsum: each typed cell changes once, in the order it was asked for",
    program: "filsum",
    input: FILSUM_INPUT,
    check(steps) {
      const cells = steps.flatMap((s) => s.changes.filter((place) => place.startsWith("main: matriz")));
      assert.deepEqual(
        cells,
        [0, 1, 2, 10, 11, 12].map((n) => `main: matriz[${Math.floor(n / 10)}][${n % 10}]`),
      );
    },
  },
  {
    name: "filsum: SumarMatrix sums the typed values row by row while main's frame is below it",
    program: "filsum",
    input: FILSUM_INPUT,
    check(steps) {
      const printing = stepsAt(steps, "filsum", "filsum.cpp", 'std::cout << "Suma Fila ["');
      assert.deepEqual(
        printing.map((s) => {
          const { matriz, i, suma } = valuesOf(frameOf(s, "SumarMatrix"));
          return { stack: stackOf(s), matriz, i, suma };
        }),
        [
          { stack: "main > SumarMatrix", matriz: { pointer: "main: matriz" }, i: "0", suma: "36" },
          { stack: "main > SumarMatrix", matriz: { pointer: "main: matriz" }, i: "1", suma: "45" },
        ],
      );
    },
  },
  {
    name: "filsum: only the typed cells count as written, the others hold what the stack left",
    program: "filsum",
    input: FILSUM_INPUT,
    check(steps) {
      assert.equal(writtenOf(steps[0].stack[0]).matriz, false);
      const last = writtenOf(steps[steps.length - 1].stack[0]);
      assert.deepEqual(last.matriz, [row(true, true, true), row(true, true, true), ...Array(8).fill(false)]);
      assert.equal(last.filas, true);
    },
  },
  {
    name: "ciclorep: after iniciar the object holds its vehiculo part, peso 96.5 and ruedas 2",
    program: "ciclorep",
    input: "c\n\n",
    check(steps) {
      // The first step is iniciar's call: the object holds nothing of the program's yet.
      assert.equal(steps[0].line, lineOf("ciclorep", "ciclorep.cpp", "ciclomotor.iniciar(2, 20, 2, 96.5F);"));
      assert.equal(writtenOf(steps[0].stack[0]).ciclomotor, false);
      const [after] = stepsAt(steps, "ciclorep", "ciclorep.cpp", "int pasajeros = ciclomotor.ob_pasajeros();");
      assert.equal(stackOf(after), "main");
      assert.deepEqual(valuesOf(after.stack[0]).ciclomotor, {
        type: "motocicleta",
        bases: [{ type: "vehiculo", bases: [], fields: { peso: "96.5", ruedas: "2" } }],
        fields: { pasajeros: "2", combustible: "20", tipo: "'\\0'" },
      });
      assert.equal(writtenOf(after.stack[0]).ciclomotor, true);
      const end = valuesOf(steps[steps.length - 1].stack[0]);
      assert.deepEqual([end.ciclomotor.fields.tipo, end.ciclomotor.fields.pasajeros, end.pasajeros], ["'c'", "1", "1"]);
    },
  },
  {
    name: "ciclorep: this in a method points at main's ciclomotor, or at its vehiculo part",
    program: "ciclorep",
    input: "c\n\n",
    check(steps) {
      const [first] = steps.filter((s) => s.function === "motocicleta::iniciar");
      assert.equal(stackOf(first), "main > motocicleta::iniciar");
      assert.deepEqual(valuesOf(frameOf(first, "motocicleta::iniciar")), {
        this: { pointer: "main: ciclomotor" },
        p: "2",
        c: "20",
        r: "2",
        pe: "96.5",
      });
      // Parameters hold what the call passed: they count as written.
      assert.deepEqual(writtenOf(frameOf(first, "motocicleta::iniciar")), {
        this: true,
        p: true,
        c: true,
        r: true,
        pe: true,
      });
      const methods = steps.filter((s) => s.function.startsWith("motocicleta::"));
      for (const s of methods) assert.deepEqual(valuesOf(s.stack[1]).this, { pointer: "main: ciclomotor" });
      const [peso] = steps.filter((s) => s.function === "vehiculo::ob_peso");
      assert.deepEqual(valuesOf(peso.stack[1]).this, { pointer: "main: ciclomotor (parte vehiculo)" });
    },
  },
  {
    name: "radimet: the static object calcular1 is all zeros before the read, the area after it",
    program: "radimet",
    input: "2\n",
    check(steps) {
      const zeros = { type: "calcular", bases: [], fields: { radio: "0", area: "0", longitud: "0" } };
      const [reading] = stepsAt(steps, "radimet", "radimet.cpp", "if (std::cin >> leido) {");
      for (const s of steps.slice(0, reading.index + 1)) {
        assert.deepEqual(globalsOf(s).calcular1, zeros, `step ${s.index}`);
      }
      assert.deepEqual(valuesOf(frameOf(reading, "calcular::entradaDatos")).this, { pointer: "calcular1" });
      assert.deepEqual(globalsOf(steps[steps.length - 1]).calcular1.fields, {
        radio: "2",
        area: "12.566064",
        longitud: "12.566064",
      });
    },
  },
  {
    name: "radimet: pi is 3.141516 among the globals, and main has no locals",
    program: "radimet",
    input: "2\n",
    check(steps) {
      assert.deepEqual(
        steps[0].globals.map((v) => [v.name, v.type]),
        // In the order of the source.
        [
          ["pi", "const double"],
          ["calcular1", "calcular"],
        ],
      );
      assert.equal(globalsOf(steps[0]).pi, "3.141516");
      assert.deepEqual(steps[0].stack, [
        {
          function: "main",
          file: "radimet.cpp",
          line: lineOf("radimet", "radimet.cpp", "calcular1.iniciar();"),
          locals: [],
          statics: [],
          entered: true,
        },
      ]);
    },
  },
  {
    name: "recursion: one frame per call of factorial, each with its own n and resto",
    program: "variado",
    input: "",
    check(steps) {
      const deepest = steps.find((s) => stackOf(s) === "main > factorial > factorial > factorial");
      assert.deepEqual(
        deepest.stack.slice(1).map((frame) => valuesOf(frame).n),
        ["3", "2", "1"],
      );
      const returning = stepsAt(steps, "variado", "variado.cpp", "return n * resto;");
      assert.deepEqual(
        returning.map((s) => [stackOf(s), valuesOf(s.stack[s.stack.length - 1])]),
        [
          ["main > factorial > factorial", { n: "2", resto: "1" }],
          ["main > factorial", { n: "3", resto: "2" }],
        ],
      );
      const [after] = stepsAt(steps, "variado", "variado.cpp", "int llamadas = contar() + contar();");
      assert.equal(valuesOf(after.stack[0]).fact, "6");
    },
  },
  {
    name: "pointers and references: named by the variable they point at, and written through",
    program: "variado",
    input: "",
    check(steps) {
      const [entered] = steps.filter((s) => s.function === "duplicar");
      assert.deepEqual(valuesOf(entered.stack[1]), {
        r: { reference: "main: a", value: "3" },
        p: { pointer: "main: b" },
      });
      assert.deepEqual(valuesOf(entered.stack[0]).pb, { pointer: "main: b" });
      const [after] = stepsAt(steps, "variado", "variado.cpp", "int tabla[3][3] = {};");
      assert.deepEqual([valuesOf(after.stack[0]).a, valuesOf(after.stack[0]).b], ["6", "8"]);
    },
  },
  {
    name: "a class hierarchy: the base part inside the object, without the virtual table's pointer",
    program: "variado",
    input: "",
    check(steps) {
      // The object under construction is named before its declaration's line is over.
      const [building] = steps.filter((s) => s.function === "Cuadrado::Cuadrado");
      assert.deepEqual(valuesOf(building.stack[1]), { this: { pointer: "main: cuadro" }, l: "1.5" });
      assert.ok(!("cuadro" in valuesOf(building.stack[0])));
      const [method] = steps.filter((s) => s.function === "Cuadrado::calcular");
      assert.deepEqual(valuesOf(method.stack[1]), { this: { pointer: "main: cuadro" } });
      assert.deepEqual(valuesOf(method.stack[0]).figura, { pointer: "main: cuadro (parte Figura)" });
      const [after] = stepsAt(steps, "variado", "variado.cpp", "int fact = factorial(3);");
      assert.deepEqual(valuesOf(after.stack[0]).cuadro, {
        type: "Cuadrado",
        bases: [{ type: "Figura", bases: [], fields: { area: "2.25" } }],
        fields: { lado: "1.5" },
      });
      assert.equal(valuesOf(after.stack[0]).superficie, "2.25");
    },
  },
  {
    name: "a static local keeps its value between calls, apart from the locals",
    program: "variado",
    input: "",
    check(steps) {
      const calls = steps.filter((s) => s.function === "contar" && s.stack[1].entered);
      assert.deepEqual(
        calls.map((s) => [s.stack[1].locals, s.stack[1].statics.map((v) => [v.name, v.type, v.value])]),
        [
          [[], [["veces", "int", "0"]]],
          [[], [["veces", "int", "1"]]],
        ],
      );
      assert.deepEqual(steps[0].stack[0].statics, []);
      // The two calls of one line: the second one's frame takes the place of the first's.
      assert.deepEqual(calls.map(stackOf), ["main > contar", "main > contar"]);
      const [after] = stepsAt(steps, "variado", "variado.cpp", "int suma = 0;");
      assert.equal(valuesOf(after.stack[0]).llamadas, "3");
    },
  },
  {
    name: "a loop written on one line is one step",
    program: "variado",
    input: "",
    check(steps) {
      assert.equal(stepsAt(steps, "variado", "variado.cpp", "for (int k = 1; k <= 3; k++) suma += k;").length, 1);
      const [after] = stepsAt(steps, "variado", "variado.cpp", 'std::string nombre = "Ana";');
      assert.equal(valuesOf(after.stack[0]).suma, "6");
    },
  },
  {
    name: "strings, vectors, characters, floats and bools as the code writes them",
    program: "variado",
    input: "",
    check(steps) {
      const [printing] = stepsAt(steps, "variado", "variado.cpp", "std::cout << a << b");
      const shown = Object.fromEntries(printing.stack[0].locals.map((v) => [v.name, [v.type, v.value]]));
      const { nombre, largo, lista, letra, peso, listo } = shown;
      assert.deepEqual(
        { nombre, largo, lista, letra, peso, listo },
        {
          nombre: ["string", '"Ana"'],
          largo: ["string", '"una cadena bastante larga"'],
          lista: ["vector<int>", ["4", "5", "6"]],
          letra: ["char", "'x'"],
          peso: ["float", "0.1"],
          listo: ["bool", "true"],
        },
      );
      assert.deepEqual(globalsOf(printing)["tienda::ventas"], ["5", "7", "9"]);
    },
  },
  {
    name: "an array zeroed by its declaration counts as written, one left uninitialised only where assigned",
    program: "variado",
    input: "",
    check(steps) {
      const [after] = stepsAt(steps, "variado", "variado.cpp", "Cuadrado cuadro(1.5);");
      const written = writtenOf(after.stack[0]);
      assert.deepEqual([written.tabla, written.huecos], [true, [false, true, false, false]]);
      assert.deepEqual(valuesOf(after.stack[0]).tabla, [
        ["0", "0", "0"],
        ["0", "0", "0"],
        ["0", "0", "0"],
      ]);
      assert.equal(valuesOf(after.stack[0]).huecos[1], "7");
    },
  },
];

for (const c of CASES) {
  test(c.name, LIMITED, async () => {
    const { prepared } = await build(c.program);
    const run = runSteps(prepared, c.input, { args: c.args });
    assert.deepEqual([run.status, run.trap, run.stopped], [0, null, null], run.stderr);
    c.check(stepsOf(run), run);
  });
}

// Programs that do not end: each run, isolated, must stop at its step limit with the learner's
// message.
const ENDLESS_CASES = [
  {
    name: "an endless loop over a matrix stops at 5000 steps",
    program: "matriz-sin-fin",
    message: "más de 5000 pasos: el programa se detiene aquí (¿un bucle sin fin?)",
    length: 5000,
    line: "matriz[i][j] = vuelta + i * j;",
  },
  {
    name: "an empty endless loop is a step each time round, and stops too",
    program: "vuelta-vacia",
    message: "más de 5000 pasos: el programa se detiene aquí (¿un bucle sin fin?)",
    length: 5000,
    line: "while (true) {",
  },
  {
    name: "a lower step limit stops the run sooner",
    program: "matriz-sin-fin",
    maxSteps: 40,
    message: "más de 40 pasos: el programa se detiene aquí (¿un bucle sin fin?)",
    length: 40,
    line: "matriz[i][j] = vuelta + i * j;",
  },
];

for (const c of ENDLESS_CASES) {
  test(c.name, LIMITED, async () => {
    const run = await runIsolated(c.program, "", c.maxSteps);
    const file = `${c.program}.cpp`;
    assert.deepEqual(
      [run.stopped, run.trap, run.length, stackOf(run.last), run.last.line],
      [c.message, null, c.length, "main", lineOf(c.program, file, c.line)],
    );
  });
}

test("walking back: any step shown again is exactly as it was shown while the program ran", LIMITED, async () => {
  const { prepared } = await build("filsum");
  const shown = [];
  // The page's pause: the step is shown while the program waits for "Siguiente".
  const run = runSteps(prepared, FILSUM_INPUT, {
    pause: (step, decoder) => shown.push([step, JSON.stringify(decoder.step(step))]),
  });
  assert.deepEqual(
    shown.map(([step]) => step),
    Array.from({ length: run.recorder.length }, (_, n) => n),
  );
  // "Anterior", from the last step back to the first.
  for (let n = run.recorder.length - 1; n >= 0; n--) {
    assert.equal(JSON.stringify(run.decoder.step(n)), shown[n][1], `step ${n}`);
  }
});

test("5,000 steps of a loop over a 10x10 matrix are held in less than 2 MB", LIMITED, async (t) => {
  const { prepared } = await build("matriz-sin-fin");
  setFlagsFromString("--expose-gc");
  const gc = runInNewContext("gc");
  const held = () => {
    gc();
    gc();
    const { heapUsed, arrayBuffers } = process.memoryUsage();
    return heapUsed + arrayBuffers;
  };
  const before = held();
  const started = performance.now();
  const run = runSteps(prepared, "");
  const ms = performance.now() - started;
  const grown = held() - before;
  const perStep = ((ms * 1000) / run.recorder.length).toFixed(1);
  t.diagnostic(
    `${run.recorder.length} steps in ${ms.toFixed(0)} ms (${perStep} µs a step); ` +
      `the recorder's stores ${run.recorder.retainedBytes} bytes, the heap grew by ${grown} bytes`,
  );
  assert.equal(run.recorder.length, STEP_LIMIT);
  assert.ok(run.recorder.retainedBytes < 2 ** 20, `the recorder keeps ${run.recorder.retainedBytes} bytes`);
  assert.ok(grown < 2 * 2 ** 20, `the heap grew by ${grown} bytes`);
  // All of it is still there: the last step shows the matrix as the loop left it.
  const matriz = valuesOf(run.decoder.step(STEP_LIMIT - 1).stack[0]).matriz;
  const vuelta = Number(valuesOf(run.decoder.step(STEP_LIMIT - 1).stack[0]).vuelta);
  assert.deepEqual(
    matriz[2],
    Array.from({ length: 10 }, (_, j) => String(vuelta + 2 * j)),
  );
});

const title = "the program compiled for steps writes what the page's own build writes, instrumented or not";
test(title, { timeout: 300_000 }, async (t) => {
  const inputs = { filsum: FILSUM_INPUT, ciclorep: "g\n\n", radimet: "2\n" };
  for (const [name, input] of Object.entries(inputs)) {
    const { files, wasm, prepared } = await build(name);
    const plain = await compile(runClang, files, flags, quiet);
    // Every program runs with its checks, as the page runs it.
    const checked = (bytes) => {
      const { wasm: instrumented, table } = instrumentFaults(bytes, Object.keys(files));
      return runCase(new WebAssembly.Module(instrumented), input, { faults: table });
    };
    const expected = checked(plain.wasm);
    assert.match(expected.stdout, /\S/);
    // A runner that answers the hook's import with () => 0 runs the step view's build as the
    // page's own.
    const debug = checked(wasm);
    const stepped = runSteps(prepared, input);
    assert.deepEqual(
      [debug.stdout, debug.status, stepped.stdout, stepped.status],
      [expected.stdout, expected.status, expected.stdout, expected.status],
      name,
    );
    // The page's own build has only its line tables, and no step hook: it cannot be followed.
    assert.throws(() => prepareSteps(plain.wasm, Object.keys(files)), /no DWARF|does not import steps\.hook/);
    const { dwarf, instrument } = prepared.timings;
    t.diagnostic(
      `${name}: DWARF ${dwarf.toFixed(1)} ms, instrument ${instrument.toFixed(1)} ms, ` +
        `${prepared.program.sites.size} sites, ${stepped.recorder.length} steps; module ${plain.wasm.length} bytes, ` +
        `with -g ${wasm.length}, instrumented ${prepared.wasm.length}`,
    );
  }
});

test("a syntax error gives no module and the compiler's message", LIMITED, async () => {
  const files = { "roto.cpp": "int main() {\n  int x = 1\n  return x;\n}\n" };
  const { wasm, output } = await compileForSteps(runClang, files, flags, hook, quiet);
  assert.equal(wasm, null);
  const checker = new WebAssembly.Module(readFileSync(join(site, SITE.exercises, "comprobador.wasm")));
  assert.deepEqual(
    explainBuild(checker, output, files).map((m) => [m.file, m.line, m.kind, m.text]),
    [["roto.cpp", 2, "error", "expected ';' at end of declaration"]],
  );
});
