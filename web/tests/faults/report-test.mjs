// The checks that the page builds into every program (src/faults/): small programs compiled with
// the page's compiler in Node and run with their checks, each with one fault of a kind, stopped
// at its place with a report as the command line's sanitizers write theirs (its first line, the
// learner's frame and the objects it names); and programs that do what the library does on the
// learner's behalf (copies of objects with padding, texts read a word at a time, a vector that
// grows, a string that grows, a struct returned by value, recursion that ends), which no check
// may stop.
//
//     node web/tests/faults/report-test.mjs --compiler COMPILER
//
// COMPILER is the page's compiler as the build cuts it, with the checks' runtime in its files.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { pathToFileURL } from "node:url";
import { parseArgs } from "node:util";
import { compile, options } from "../../src/compile/compile.js";
import { instrumentFaults } from "../../src/faults/instrument.js";
import { runCase } from "../../src/runtime/run-case.js";
import { WARNINGS_FILE } from "../../src/site-paths.js";

const { values } = parseArgs({ options: { compiler: { type: "string" } } });
const { runClang } = await import(pathToFileURL(join(values.compiler, "bundle.js")));
const flags = options(JSON.parse(readFileSync(join(values.compiler, WARNINGS_FILE), "utf8")).clang);

async function checked(source, stdin, seconds = 2) {
  const files = { "a.cpp": source };
  const { wasm, output } = await compile(runClang, files, flags);
  assert.ok(wasm, `it does not compile:\n${output}`);
  const { wasm: instrumented, table } = instrumentFaults(wasm, Object.keys(files));
  return runCase(new WebAssembly.Module(instrumented), stdin, { faults: table, seconds, limit: 1 << 20 });
}

const program = (body, before = "") => `#include <iostream>\n${before}int main() {\n${body}    return 0;\n}\n`;

// Each: its source (main on line 2, after what comes before it), its input, the report's first
// line (a piece of it), where the learner's innermost frame stands ("a.cpp:LINE"), and what else
// the report must say.
const FAULTS = [
  {
    name: "a write past a local array, through the library's read",
    source: program("    int v[3];\n    for (int i = 0; i <= 3; i++) {\n        std::cin >> v[i];\n    }\n"),
    stdin: "1 2 3 4\n",
    first: "AddressSanitizer: stack-buffer-overflow",
    at: "a.cpp:5",
    says: ["WRITE of size 4", "'v' <== Memory access at offset", "overflows this variable"],
  },
  {
    name: "a read past a global array",
    source: program(
      "    int suma = 0;\n    for (int i = 0; i < 10; i++) suma += *(tabla + i);\n    std::cout << suma;\n",
      "int tabla[5] = {1, 2, 3, 4, 5};\n",
    ),
    stdin: "",
    first: "AddressSanitizer: global-buffer-overflow",
    at: "a.cpp:5",
    says: ["READ of size 4", "global variable 'tabla'", "of size 20"],
  },
  {
    name: "a write past a block given by new",
    source: program("    int *v = new int[5];\n    for (int i = 0; i <= 5; i++) v[i] = i;\n    delete[] v;\n"),
    stdin: "",
    first: "AddressSanitizer: heap-buffer-overflow",
    at: "a.cpp:4",
    says: ["0 bytes to the right of 20-byte region", "allocated by thread T0 here:", "in main a.cpp:3"],
  },
  {
    name: "a read of memory given back",
    source: program("    int *v = new int[4];\n    v[1] = 7;\n    delete[] v;\n    std::cout << v[1];\n"),
    stdin: "",
    first: "AddressSanitizer: heap-use-after-free",
    at: "a.cpp:6",
    says: ["freed by thread T0 here:", "in main a.cpp:5", "previously allocated by thread T0 here:"],
  },
  {
    name: "memory given back twice",
    source: program("    int *p = new int(5);\n    delete p;\n    delete p;\n"),
    stdin: "",
    first: "AddressSanitizer: attempting double-free",
    at: "a.cpp:5",
    says: ["freed by thread T0 here:", "in main a.cpp:4"],
  },
  {
    name: "an array from new[] given back with delete, in another function",
    source: program(
      "    int *notas = new int[3];\n    notas[0] = 7;\n    cerrar(notas);\n",
      "void cerrar(int *notas) {\n    delete notas;\n}\n",
    ),
    stdin: "",
    first: "AddressSanitizer: alloc-dealloc-mismatch (operator new [] vs operator delete)",
    at: "a.cpp:3",
    says: [
      "in operator delete(void*)",
      "allocated by thread T0 here:",
      "in operator new[](unsigned long)",
      "in main a.cpp:6",
    ],
  },
  {
    name: "an array from new[] of a count read as -1, more than any memory",
    source: program("    std::size_t n = 0;\n    std::cin >> n;\n    int *datos = new int[n];\n    datos[0] = 1;\n"),
    stdin: "-1\n",
    first: "AddressSanitizer: out of memory",
    at: "a.cpp:5",
    says: ["in malloc"],
  },
  {
    name: "memory from new given back with free",
    source: `#include <cstdlib>\n${program("    int *p = new int(5);\n    std::free(p);\n")}`,
    stdin: "",
    first: "AddressSanitizer: alloc-dealloc-mismatch (operator new vs free)",
    at: "a.cpp:5",
    says: ["in operator new(unsigned long)", "in main a.cpp:4"],
  },
  {
    name: "a null pointer used",
    source: program(
      "    Nodo *p = nullptr;\n    int n = 0;\n    std::cin >> n;\n    if (n > 0) p = new Nodo{n};\n    std::cout << p->valor;\n",
      "struct Nodo {\n    int valor;\n};\n",
    ),
    stdin: "0\n",
    first: "AddressSanitizer: SEGV on unknown address",
    at: "a.cpp:10",
    says: ["READ memory access", "zero page"],
  },
  {
    name: "a value read before it was given",
    source: program(
      "    int suma;\n    for (int i = 0; i < 3; i++) {\n        suma = suma + i;\n    }\n    std::cout << suma;\n",
    ),
    stdin: "",
    first: "MemorySanitizer: use-of-uninitialized-value",
    at: "a.cpp:5",
    says: ["in the stack frame of function 'main'"],
  },
  {
    name: "a field read before it was given, in a method",
    source: program(
      "    Camion c;\n    c.cargar(3);\n    std::cout << c.carga;\n",
      "class Camion {\n  public:\n    int carga;\n    void cargar(int ca) {\n        carga = carga + ca;\n    }\n};\n",
    ),
    stdin: "",
    first: "MemorySanitizer: use-of-uninitialized-value",
    at: "a.cpp:6",
    says: ["in Camion::cargar a.cpp:6", "in main a.cpp:", "allocation of 'c'"],
  },
  {
    name: "an int past its range",
    source: program("    int a = 2147483647;\n    int b = 0;\n    std::cin >> b;\n    std::cout << a + b;\n"),
    stdin: "1\n",
    first: "a.cpp:6:20: runtime error: signed integer overflow: 2147483647 + 1 cannot be represented in type 'int'",
    at: "a.cpp:6",
    says: [],
  },
  {
    name: "a division by zero",
    source: program(
      "    int total = 10;\n    int cuantos = 0;\n    std::cin >> cuantos;\n    std::cout << total / cuantos;\n",
    ),
    stdin: "0\n",
    first: "runtime error: division by zero",
    at: "a.cpp:6",
    says: [],
  },
  {
    name: "an index past an array's bounds that the compiler knows",
    source: program("    int matriz[2][3] = {};\n    int j = 0;\n    std::cin >> j;\n    std::cout << matriz[1][j];\n"),
    stdin: "4\n",
    first: "runtime error: index 4 out of bounds for type 'int [3]'",
    at: "a.cpp:6",
    says: [],
  },
  {
    name: "a call without end",
    source: program(
      "    int n = 0;\n    std::cin >> n;\n    std::cout << cuenta(n);\n",
      "int cuenta(int n) {\n    if (n == 0) {\n        return 0;\n    }\n    return 1 + cuenta(n + 1);\n}\n",
    ),
    stdin: "1\n",
    first: "AddressSanitizer: stack-overflow",
    at: "a.cpp:6",
    says: ["in cuenta a.cpp:6", "#1 0x000000000000 in cuenta a.cpp:6"],
  },
  {
    name: "a loop that goes on once the input ended",
    source: program("    char tipo = 'x';\n    while (tipo != 'c') {\n        std::cin >> tipo;\n    }\n"),
    stdin: "x\n",
    first: "AddressSanitizer: ABRT",
    at: "a.cpp:4",
    says: [],
    stopped: "timeout",
    input: { ended: true, left: 0 },
  },
  {
    // A read takes one line, as from a console: the lines after the fault are known as not read.
    name: "a division by a count read as 0, with answers left after it",
    source: program("    int n = 0;\n    std::cin >> n;\n    std::cout << 10 / n;\n"),
    stdin: "0\n7\n8\n",
    first: "runtime error: division by zero",
    at: "a.cpp:5",
    says: [],
    input: { ended: false, left: 4 },
  },
];

for (const { name, source, stdin, first, at, says, stopped = null, input } of FAULTS) {
  test(`a fault stopped where it happens: ${name}`, async () => {
    const run = await checked(source, stdin);
    assert.ok(run.fault, `the program ran to its end:\n${run.stdout}`);
    const lines = run.fault.text.split("\n");
    assert.ok(lines[0].includes(first), `the report starts:\n${run.fault.text}`);
    // The learner's innermost frame: the first frame line of the report.
    const frame = lines.find((line) => /^ {4}#\d+ /.test(line) && / a\.cpp:\d+/.test(line));
    assert.ok(frame?.includes(`${at}:`), `the fault is not placed at ${at}:\n${run.fault.text}`);
    for (const words of says) assert.ok(run.fault.text.includes(words), `it does not say ${words}:\n${run.fault.text}`);
    assert.equal(run.stopped, stopped);
    if (input) assert.deepEqual(run.input, { ...input, text: stdin });
  });
}

const RIGHT = [
  [
    "objects with padding copied and passed by value",
    program(
      "    Cuenta c;\n    c.numero = 1;\n    c.saldo = 2.5;\n    Cuenta d = c;\n    std::cout << mitad(d) << d.numero;\n",
      "struct Cuenta {\n    int numero;\n    double saldo;\n};\ndouble mitad(Cuenta c) {\n    return c.saldo / 2;\n}\n",
    ),
    "1.251",
  ],
  [
    "texts read a word at a time by the library",
    `#include <cstring>\n${program('    const char *texto = "hola";\n    char copia[8];\n    std::strcpy(copia, texto);\n    std::cout << std::strlen(copia) << copia;\n')}`,
    "4hola",
  ],
  [
    "a vector and a string that grow, and a struct returned by value",
    `#include <string>\n#include <vector>\n${program(
      "    std::vector<int> v;\n    std::string s;\n    for (int i = 0; i < 100; i++) {\n        v.push_back(i);\n        s += 'a';\n    }\n    Punto p = medio(v[10], v[20]);\n    std::cout << v.size() << s.size() << p.x;\n",
      "struct Punto {\n    int x;\n    char nombre;\n};\nPunto medio(int a, int b) {\n    Punto p;\n    p.x = (a + b) / 2;\n    p.nombre = 'M';\n    return p;\n}\n",
    )}`,
    "10010015",
  ],
  [
    "each way of asking for memory given back its own way",
    `#include <cstdlib>\n#include <new>\n${program(
      "    int *uno = new int(1);\n    int *tres = new int[3]();\n    int *nada = new (std::nothrow) int(2);\n    int *c = static_cast<int *>(std::malloc(sizeof(int)));\n    *c = 4;\n    std::cout << *uno + tres[2] + *nada + *c;\n    delete uno;\n    delete[] tres;\n    delete nada;\n    std::free(c);\n",
    )}`,
    "7",
  ],
  [
    "an over-aligned type, and the library's own pointers, a shared one's count among them",
    `#include <memory>\n#include <string>\n#include <vector>\n${program(
      '    Bloque *x = new Bloque;\n    x->a = 1;\n    Bloque *y = new Bloque[2];\n    y[1].a = 2;\n    std::unique_ptr<int> u(new int(3));\n    std::unique_ptr<int[]> w(new int[2]());\n    auto s = std::make_shared<std::string>("hola");\n    std::vector<Bloque> v(3);\n    std::cout << x->a + y[1].a + *u + w[1] + static_cast<int>(s->size() + v.size());\n    delete x;\n    delete[] y;\n',
      "struct alignas(64) Bloque {\n    int a;\n};\n",
    )}`,
    "13",
  ],
  [
    "recursion that ends, and memory given and given back many times",
    program(
      '    int total = 0;\n    for (int i = 0; i < 20000; i++) {\n        int *p = new int[8];\n        p[7] = i;\n        total += p[7] % 3;\n        delete[] p;\n    }\n    std::cout << factorial(10) << " " << total;\n',
      "long factorial(int n) {\n    return n <= 1 ? 1 : n * factorial(n - 1);\n}\n",
    ),
    "3628800 19999",
  ],
];

for (const [name, source, stdout] of RIGHT) {
  test(`no false alarm: ${name}`, async () => {
    const run = await checked(source, "", 10);
    assert.equal(run.fault?.text ?? null, null);
    assert.deepEqual([run.stdout, run.status], [stdout, 0]);
  });
}
