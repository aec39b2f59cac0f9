// The page's side of the step view's Worker (worker.js): the messages that start the program,
// move it on and feed it what was typed, and the steps asked for, each answered once it is
// decoded. What the Worker says of its own accord goes to `heard(data)`; `args` are the program's
// command line, its name first.
export class StepChannel {
  constructor(heard, args = []) {
    this.args = args;
    this.worker = new Worker(new URL("./worker.js", import.meta.url), { type: "module" });
    this.asked = new Map(); // step index -> its answer's resolve
    this.worker.onmessage = ({ data }) => {
      if (data.type !== "step") return heard(data);
      this.asked.get(data.index)?.(data.step);
      this.asked.delete(data.index);
    };
  }

  /**
   * Starts `wasm` made of `files`: `suspend` to stop after each step; otherwise run from the
   * start on `typed`, to the read that wants more unless the input `ended`. Its checks stop it
   * once it has computed `seconds` without reading or stepping.
   */
  start(wasm, files, { suspend, typed = null, ended = false, seconds = Infinity }) {
    this.worker.postMessage({ type: "start", wasm, files, suspend, typed, ended, seconds, args: this.args });
  }

  /** Step `index`, decoded: a promise. */
  step(index) {
    return new Promise((resolve) => {
      this.asked.set(index, resolve);
      this.worker.postMessage({ type: "get", index });
    });
  }

  /** A suspended program goes on to its next step, or, with `free`, to its next read or its end. */
  next(free = false) {
    this.worker.postMessage({ type: free ? "continue" : "next" });
  }

  /** What was typed, for the read that waits. */
  input(bytes) {
    this.worker.postMessage({ type: "input", bytes });
  }

  terminate() {
    this.worker.terminate();
  }
}
