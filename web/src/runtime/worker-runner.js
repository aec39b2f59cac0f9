// Runs programs compiled in the page on an input known in advance (runCase), each in a Worker
// (run-case-worker.js) that is ended when the run takes longer than allowed: an endless loop
// never freezes the page, and the next run gets a new Worker.
import { concat } from "../wasm/bytes.js";

export class WorkerRunner {
  /** Runs are stopped after `seconds` and at `limit` bytes of output. */
  constructor({ seconds = Infinity, limit = Infinity } = {}) {
    this.seconds = seconds;
    this.limit = limit;
    this.worker = null;
    this.stopRun = null;
  }

  /**
   * One run of `module` on `stdin` (see runCase; `open` when more may be typed): resolves to
   * { stdout, stderr, status, stopped, trap, wantsMore }, stopped "timeout" when it took too
   * long. `output(fd, bytes)` sees what it writes as it comes.
   */
  run(module, stdin, { open = false, output = () => {} } = {}) {
    this.worker ??= new Worker(new URL("./run-case-worker.js", import.meta.url), { type: "module" });
    const worker = this.worker;
    const written = { 1: [], 2: [] };
    const text = (fd) => new TextDecoder().decode(concat(written[fd]));
    return new Promise((resolve) => {
      const end = (result) => {
        clearTimeout(timer);
        this.stopRun = null;
        resolve({ ...result, stdout: text(1), stderr: text(2) });
      };
      // An endless loop: this Worker is lost with it, the next run gets a new one.
      const timeout = () => {
        this.stop();
        end({ status: null, stopped: "timeout", trap: null, wantsMore: false });
      };
      const timer = Number.isFinite(this.seconds) ? setTimeout(timeout, this.seconds * 1000) : null;
      this.stopRun = () => {
        clearTimeout(timer);
        this.stopRun = null;
      };
      worker.onmessage = ({ data }) => {
        if (data.type === "output") {
          written[data.fd].push(data.bytes);
          output(data.fd, data.bytes);
        } else {
          end(data.result);
        }
      };
      worker.postMessage({ module, stdin, limit: this.limit, open });
    });
  }

  /** Ends the Worker and whatever runs in it; a run still waiting never resolves. */
  stop() {
    this.stopRun?.();
    this.worker?.terminate();
    this.worker = null;
  }
}
