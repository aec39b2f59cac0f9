// The page's compiler, seen from the page: each compile is a message to the compiler's Worker
// (compiler-worker.js), answered with the module or the compiler's messages.
export class Compiler {
  /** `warnings` are Clang's warnings of the learner's own build (the compiler folder's warnings file). */
  constructor(warnings) {
    this.warnings = warnings;
    this.worker = null;
    this.asked = 0;
  }

  /**
   * Resolves to { wasm, output, messages }, wasm null when the program does not build.
   * `progress(done)` is told how many bytes of the compiler have arrived, the first time; with
   * `only`, only that source of `files` is compiled (a structure test); with `debug`, it is
   * compiled for the step-by-step view.
   */
  compile(files, { progress = () => {}, only = undefined, debug = false } = {}) {
    this.worker ??= new Worker(new URL("./compiler-worker.js", import.meta.url), { type: "module" });
    const id = ++this.asked;
    return new Promise((resolve, reject) => {
      const answer = ({ data }) => {
        if (data.type === "progress") return progress(data.done);
        if (data.id !== id) return;
        this.worker.removeEventListener("message", answer);
        if (data.type === "failed") reject(new Error(data.message));
        else resolve(data);
      };
      this.worker.addEventListener("message", answer);
      this.worker.postMessage({ id, files, warnings: this.warnings, only, debug });
    });
  }
}
