// Checks a program against an exercise's cases (exported from tests/exercise_cases.py), the way
// the command line's check does, and words each failure as the learner's report. The page's
// programs use LLVM's C++ library: where it reads a number otherwise, its output is expected.
import { report } from "./informe.js";

// A crash of a WebAssembly program is a trap; its message is the engine's, in English.
const TRAPS = [
  [/memory access out of bounds|out of bounds memory access/i,
    "un acceso a memoria fuera de un arreglo, o a través de un puntero no válido"],
  [/divide by zero|division by zero|remainder by zero/i, "una operación imposible, como dividir un entero entre 0"],
  [/unreachable/i,
    "una instrucción no válida, por ejemplo una función que no devuelve su valor, o el " +
      "programa se detuvo a sí mismo (abort)"],
  [/call stack|stack overflow|recursion/i,
    "un desbordamiento de la pila: una función que se llama a sí misma sin fin"],
];

/** How the program ended, in words, when it did not end well; null when it ended with 0. */
export function ended({ status, trap }) {
  if (trap) {
    const cause = TRAPS.find(([pattern]) => pattern.test(trap))?.[1] ?? trap;
    return `Tu programa terminó de golpe por un error grave: ${cause}.`;
  }
  if (status) return `Tu programa terminó con el estado ${status}; se esperaba 0 (return 0 en main).`;
  return null;
}

/**
 * Runs every case of `exercise` ({ nombre, programa, casos }) with `run(stdin)`, which resolves
 * to { stdout, stderr, status, stopped, trap } (stopped: "timeout" or "output"). Resolves to
 * { passed, results }, each result { name, ok, report } with the report as lines.
 */
export async function check(exercise, run) {
  const results = [];
  for (const testCase of exercise.casos) {
    const outcome = await run(testCase.stdin);
    const lines = report({
      title: `${exercise.nombre}, «${testCase.name}»`,
      program: exercise.programa,
      stdin: testCase.stdin,
      expected: testCase.libcxx_stdout ?? testCase.stdout,
      obtained: outcome.stdout,
      ending: outcome.stopped ? null : ended(outcome),
      stopped: outcome.stopped,
      stderr: outcome.stderr,
    });
    results.push({ name: testCase.name, ok: lines.length === 0, report: lines });
  }
  return { passed: results.filter((result) => result.ok).length, results };
}
