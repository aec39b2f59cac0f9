// The page's workshop: compiles the learner's sources in a Worker, runs the result in the
// terminal, and checks it against an exercise's cases, each case stopped after CASE_SECONDS.
import { check } from "./comprobar.js";

export const CASE_SECONDS = 5;

export class Workshop {
  constructor(warnings) {
    this.warnings = warnings;
    this.compiler = null;
    this.runner = null;
    this.asked = 0;
  }

  /**
   * Resolves to { wasm, output, messages }; `progress(done, total)` while Clang is fetched. With
   * `only`, the one source of `files` to compile: a structure test.
   */
  compile(files, progress = () => {}, only = undefined) {
    this.compiler ??= new Worker(new URL("./compilador-worker.js", import.meta.url), { type: "module" });
    const id = ++this.asked;
    return new Promise((resolve, reject) => {
      const answer = ({ data }) => {
        if (data.id !== id) return;
        if (data.type === "progreso") return progress(data.done, data.total);
        this.compiler.removeEventListener("message", answer);
        if (data.type === "fallo") reject(new Error(data.message));
        else resolve(data);
      };
      this.compiler.addEventListener("message", answer);
      this.compiler.postMessage({ id, files, warnings: this.warnings, only });
    });
  }

  /** One case: { stdout, stderr, status, stopped, trap }, stopped after CASE_SECONDS. */
  runCase(module, stdin) {
    this.runner ??= new Worker(new URL("./caso-worker.js", import.meta.url), { type: "module" });
    const runner = this.runner;
    const output = { 1: [], 2: [] };
    const text = (fd) => new TextDecoder().decode(concat(output[fd]));
    return new Promise((resolve) => {
      const timer = setTimeout(() => {
        // An endless loop: this Worker is lost with it, the next case gets a new one.
        runner.terminate();
        this.runner = null;
        resolve({ stdout: text(1), stderr: text(2), status: null, stopped: "timeout", trap: null });
      }, CASE_SECONDS * 1000);
      runner.onmessage = ({ data }) => {
        if (data.type === "salida") {
          output[data.fd].push(data.bytes);
          return;
        }
        clearTimeout(timer);
        resolve({ ...data.result, stdout: text(1), stderr: text(2) });
      };
      runner.postMessage({ module, stdin });
    });
  }

  /**
   * The exercise's check of `module`: { passed, results } (see comprobar.js). `reads` says where
   * the program reads its answers, `report` words a failure, and `structure` gives the files of
   * the exercise's structure test ({ name: text }) when it has one.
   */
  check(exercise, reads, module, report, { files, structure } = {}) {
    const structureCheck = async () => {
      const name = exercise.structure.name;
      const built = await this.compile({ ...files, ...(await structure()) }, undefined, exercise.structure.file);
      if (!built.wasm) {
        return { name, ok: false, report: [`No pasa: ${exercise.name}, «${name}»`, "", ...built.output.split("\n")] };
      }
      const outcome = await this.runCase(await WebAssembly.compile(built.wasm), "");
      const ok = outcome.status === 0 && !outcome.stopped && !outcome.trap;
      return { name, ok, report: ok ? [] : outcome.stdout.replace(/\n$/, "").split("\n") };
    };
    return check(exercise, reads, (stdin) => this.runCase(module, stdin), report, structureCheck);
  }
}

function concat(chunks) {
  const all = new Uint8Array(chunks.reduce((sum, chunk) => sum + chunk.length, 0));
  let offset = 0;
  for (const chunk of chunks) {
    all.set(chunk, offset);
    offset += chunk.length;
  }
  return all;
}
