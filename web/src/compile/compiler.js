// The page's compiler, seen from the page: each compile is a message to the compiler's Worker
// (compiler-worker.js), answered with the module or what the compiler wrote.
import { COMPILER_KEPT } from "../offline/files.js";

// Whether the site's service worker has this page in hand, and so the compiler's Worker too.
const controlled = () => Boolean(navigator.serviceWorker?.controller);

/** A compile that found no compiler: the browser does not keep it yet, and it did not arrive. */
export class CompilerUnfetched extends Error {}

export class Compiler {
  constructor() {
    this.worker = null;
    this.asked = 0;
    this.pending = new Set(); // the rejections of the compiles that have not ended
  }

  /**
   * Resolves to { wasm, output, faults }, wasm null when the program does not build, faults the
   * places of its checks (faults/instrument.js) for a plain compile; rejects
   * with CompilerUnfetched when the compiler did not arrive.
   * `progress(done, loaded)` is told how many bytes of the compiler have arrived, the first time,
   * and at last that all of it has (loaded true); with
   * `only`, only that source of `files` is compiled (a structure test); with `debug`, it is
   * compiled for the step-by-step view; with `keepStart` too, the standard headers that `only`
   * starts with are precompiled once and kept for the next such compile (compileOneKept).
   */
  compile(files, { progress = () => {}, only = undefined, debug = false, keepStart = false } = {}) {
    this.start();
    const id = ++this.asked;
    return new Promise((resolve, reject) => {
      this.pending.add(reject);
      const answer = ({ data }) => {
        if (data.type === "progress") return progress(data.done, data.loaded === true);
        if (data.id !== id) return;
        this.worker.removeEventListener("message", answer);
        this.pending.delete(reject);
        if (data.type === "failed") reject(new (data.unfetched ? CompilerUnfetched : Error)(data.message));
        else resolve(data);
      };
      this.worker.addEventListener("message", answer);
      this.worker.postMessage({ id, files, only, debug, keepStart, controlled: controlled() });
    });
  }

  /**
   * Makes the compiler ready before the learner asks for a compile, where the browser already
   * keeps it: loaded, and run once on a small program, since an engine runs a program it has
   * just compiled slowly at first. Nothing is fetched for it.
   */
  warm() {
    this.start();
    this.worker.postMessage({ warm: true, controlled: controlled() });
  }

  /** Ends the compiler's Worker: the compiles that have not ended reject, and the next one starts it again. */
  stop() {
    this.worker?.terminate();
    this.worker = null;
    for (const reject of this.pending) reject(new Error("the compiler was stopped"));
    this.pending.clear();
  }

  start() {
    if (this.worker) return;
    this.worker = new Worker(new URL("./compiler-worker.js", import.meta.url), { type: "module" });
    // A service worker that takes the page in hand takes its Worker too: the Worker is told.
    navigator.serviceWorker?.addEventListener("controllerchange", () =>
      this.worker?.postMessage({ type: "controlled", controlled: controlled() }),
    );
    // The compiler fetched is kept: the page may say that it works offline.
    this.worker.addEventListener("message", ({ data }) => {
      if (data.type === "kept") document.dispatchEvent(new Event(COMPILER_KEPT));
    });
  }
}
