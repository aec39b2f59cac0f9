// Beginner's programs, each compiled by the page's compiler in Node as "Tu programa" compiles it
// (with the checks of its memory and arithmetic) and run with its input: the output and the exit
// status must be those of the same program built natively with g++. The table's programs read,
// loop, fill arrays, handle strings and vectors, use a class, a function and recursion; the
// first is the program that "Tu programa" starts with.
//
//     node web/tests/compile/beginner-programs-test.mjs --compiler COMPILER --work DIR [--gxx g++]
//
// COMPILER is the page's compiler as the build cuts it, with its warnings (warnings.json); DIR a
// folder for the native builds.
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { pathToFileURL } from "node:url";
import { parseArgs } from "node:util";
import { compile, options } from "../../src/compile/compile.js";
import { instrumentFaults } from "../../src/faults/instrument.js";
import { START, START_FILE } from "../../src/own/start.js";
import { runCase } from "../../src/runtime/run-case.js";
import { WARNINGS_FILE } from "../../src/site-paths.js";

const { values } = parseArgs({
  options: { compiler: { type: "string" }, work: { type: "string" }, gxx: { type: "string", default: "g++" } },
});
if (!values.compiler || !values.work) throw new Error("usage: beginner-programs-test.mjs --compiler DIR --work DIR");
const { runClang } = await import(pathToFileURL(join(values.compiler, "bundle.js")));
const flags = options(JSON.parse(readFileSync(join(values.compiler, WARNINGS_FILE), "utf8")).clang);

// Each program: its files, and the inputs it is run with.
const PROGRAMS = [
  {
    name: "the first program of «Tu programa»",
    files: { [START_FILE]: START },
    inputs: ["21\n", "-4\n", "hola\n", ""],
  },
  {
    name: "reading a name and an age",
    files: {
      "main.cpp": `#include <iostream>
#include <string>

int main() {
    std::string nombre;
    int edad = 0;
    std::cout << "Como te llamas? ";
    std::cin >> nombre;
    std::cout << "Cuantos anios tienes? ";
    if (!(std::cin >> edad) || edad < 0) {
        std::cout << "Esa edad no sirve.\\n";
        return 1;
    }
    std::cout << "Hola, " << nombre << ". El anio que viene tendras " << edad + 1 << ".\\n";
    return 0;
}
`,
    },
    inputs: ["Ana 17\n", "Luis\n-3\n", "Eva\ndiez\n"],
  },
  {
    name: "a loop: a multiplication table, asked again until the number is good",
    files: {
      "tabla.cpp": `#include <iostream>

int main() {
    int n = 0;
    do {
        std::cout << "Tabla del (1 a 10): ";
        if (!(std::cin >> n)) return 1;
    } while (n < 1 || n > 10);
    for (int i = 1; i <= 10; ++i) {
        std::cout << n << " x " << i << " = " << n * i << '\\n';
    }
    int suma = 0;
    int i = 0;
    while (i < 10) {
        ++i;
        if (i % 2 == 0) continue;
        suma += n * i;
    }
    std::cout << "Suma de los impares: " << suma << '\\n';
}
`,
    },
    inputs: ["7\n", "0\n11\n3\n", "x\n"],
  },
  {
    name: "an array: the largest, the smallest and the mean",
    files: {
      "main.cpp": `#include <iomanip>
#include <iostream>

const int CANTIDAD = 5;

int main() {
    int notas[CANTIDAD];
    for (int i = 0; i < CANTIDAD; ++i) {
        std::cout << "Nota " << i + 1 << ": ";
        std::cin >> notas[i];
    }
    int mayor = notas[0];
    int menor = notas[0];
    int suma = 0;
    for (int nota : notas) {
        if (nota > mayor) mayor = nota;
        if (nota < menor) menor = nota;
        suma += nota;
    }
    std::cout << "Mayor: " << mayor << ", menor: " << menor << '\\n';
    std::cout << std::fixed << std::setprecision(2) << "Media: " << static_cast<double>(suma) / CANTIDAD << '\\n';
}
`,
    },
    inputs: ["7 4 9 10 6\n", "1\n2\n3\n4\n4\n"],
  },
  {
    name: "strings: a line read whole, its vowels counted, turned around and in capitals",
    files: {
      "main.cpp": `#include <algorithm>
#include <cctype>
#include <iostream>
#include <string>

int main() {
    std::string linea;
    std::cout << "Escribe una frase: ";
    std::getline(std::cin, linea);
    int vocales = 0;
    for (char letra : linea) {
        if (std::string("aeiouAEIOU").find(letra) != std::string::npos) ++vocales;
    }
    std::string alreves(linea.rbegin(), linea.rend());
    std::string mayusculas = linea;
    std::transform(mayusculas.begin(), mayusculas.end(), mayusculas.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    std::cout << "Vocales: " << vocales << "\\nAl reves: " << alreves << "\\nEn mayusculas: " << mayusculas
              << "\\nLetras: " << linea.size() << '\\n';
    if (linea.find("hola") != std::string::npos) std::cout << "Dice hola en " << linea.find("hola") << ".\\n";
}
`,
    },
    inputs: ["hola a todos, buenas tardes\n", "\n", "sin fin de linea"],
  },
  {
    name: "a vector: numbers up to the end of the input, sorted, without repeats",
    files: {
      "main.cpp": `#include <algorithm>
#include <iostream>
#include <vector>

int main() {
    std::vector<int> numeros;
    int numero;
    while (std::cin >> numero) numeros.push_back(numero);
    if (numeros.empty()) {
        std::cout << "No hay numeros.\\n";
        return 0;
    }
    std::sort(numeros.begin(), numeros.end());
    numeros.erase(std::unique(numeros.begin(), numeros.end()), numeros.end());
    std::cout << numeros.size() << " distintos:";
    for (std::size_t i = 0; i < numeros.size(); ++i) std::cout << ' ' << numeros[i];
    std::cout << "\\nEl mayor es " << numeros.back() << ".\\n";
}
`,
    },
    inputs: ["5 3 9 3 1 5 -2\n", "", "4 4 4 fin 8\n"],
  },
  {
    name: "a class in a header of its own: a bank account",
    files: {
      "main.cpp": `#include <iostream>
#include "cuenta.h"

int main() {
    Cuenta cuenta("Ana", 100);
    char orden;
    int cantidad;
    while (std::cin >> orden >> cantidad) {
        bool hecho = orden == 'd' ? cuenta.depositar(cantidad) : cuenta.retirar(cantidad);
        std::cout << (hecho ? "Hecho" : "No se puede") << ". ";
        cuenta.mostrar();
    }
    return cuenta.saldo() < 0 ? 1 : 0;
}
`,
      "cuenta.h": `#pragma once
#include <iostream>
#include <string>

class Cuenta {
public:
    Cuenta(const std::string& titular, int saldo) : titular_(titular), saldo_(saldo) {}
    bool depositar(int cantidad) {
        if (cantidad <= 0) return false;
        saldo_ += cantidad;
        return true;
    }
    bool retirar(int cantidad) {
        if (cantidad <= 0 || cantidad > saldo_) return false;
        saldo_ -= cantidad;
        return true;
    }
    int saldo() const { return saldo_; }
    void mostrar() const { std::cout << titular_ << " tiene " << saldo_ << " pesos.\\n"; }

private:
    std::string titular_;
    int saldo_;
};
`,
    },
    inputs: ["d 50\nr 30\nr 500\nd -5\n", ""],
  },
  {
    name: "a function in a file of its own: the primes up to a number",
    files: {
      "main.cpp": `#include <iostream>
#include "primos.h"

int main() {
    int hasta = 0;
    std::cout << "Primos hasta: ";
    std::cin >> hasta;
    int cuantos = 0;
    for (int n = 2; n <= hasta; ++n) {
        if (esPrimo(n)) {
            std::cout << n << (n < hasta ? " " : "");
            ++cuantos;
        }
    }
    std::cout << "\\nSon " << cuantos << ".\\n";
}
`,
      "primos.h": "#pragma once\n\nbool esPrimo(int n);\n",
      "primos.cpp": `#include "primos.h"

bool esPrimo(int n) {
    if (n < 2) return false;
    for (int d = 2; d * d <= n; ++d) {
        if (n % d == 0) return false;
    }
    return true;
}
`,
    },
    inputs: ["50\n", "1\n", "2\n"],
  },
  {
    name: "recursion: factorial, Fibonacci and the towers of Hanoi",
    files: {
      "main.cpp": `#include <iostream>

long long factorial(int n) { return n <= 1 ? 1 : n * factorial(n - 1); }

int fibonacci(int n) { return n < 2 ? n : fibonacci(n - 1) + fibonacci(n - 2); }

void hanoi(int discos, char desde, char hasta, char otra) {
    if (discos == 0) return;
    hanoi(discos - 1, desde, otra, hasta);
    std::cout << "Disco " << discos << ": " << desde << " -> " << hasta << '\\n';
    hanoi(discos - 1, otra, hasta, desde);
}

int main() {
    int n = 0;
    std::cout << "n: ";
    std::cin >> n;
    std::cout << n << "! = " << factorial(n) << "\\nfib(" << n << ") = " << fibonacci(n) << '\\n';
    hanoi(n < 5 ? n : 4, 'A', 'C', 'B');
}
`,
    },
    inputs: ["3\n", "20\n", "0\n"],
  },
];

rmSync(values.work, { recursive: true, force: true });
mkdirSync(values.work, { recursive: true });

for (const [index, { name, files, inputs }] of PROGRAMS.entries()) {
  test(name, async () => {
    // Natively, with g++, from a folder of its own.
    const folder = join(values.work, String(index));
    mkdirSync(folder);
    for (const [file, text] of Object.entries(files)) writeFileSync(join(folder, file), text);
    const sources = Object.keys(files).filter((file) => file.endsWith(".cpp"));
    const native = join(folder, "programa");
    execFileSync(values.gxx, ["-std=c++17", "-Wall", "-Wextra", "-Werror", "-o", native, ...sources], { cwd: folder });
    // In the page's way: compiled, its checks put in, run as a terminal runs it.
    const { wasm, output } = await compile(runClang, files, flags);
    assert.ok(wasm, `the page's compiler does not build it:\n${output}`);
    assert.equal(output.trim(), "", "the page's compiler warns");
    const { wasm: checked, table } = instrumentFaults(wasm, Object.keys(files));
    const module = new WebAssembly.Module(checked);
    for (const input of inputs) {
      const expected = spawnSync(native, [], { input, encoding: "utf8", timeout: 10000 });
      assert.equal(expected.error, undefined, `the native build on ${JSON.stringify(input)}`);
      const got = runCase(module, input, { faults: table, seconds: 10, args: ["programa"] });
      assert.equal(got.fault?.text ?? null, null, `the page's checks stopped it on ${JSON.stringify(input)}`);
      assert.equal(got.stdout, expected.stdout, `its output on ${JSON.stringify(input)}`);
      assert.equal(got.status, expected.status, `its exit status on ${JSON.stringify(input)}`);
    }
  });
}
