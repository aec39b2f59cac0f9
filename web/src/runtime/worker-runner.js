// Runs programs compiled in the page on an input known in advance (runCase), each in a Worker
// (run-case-worker.js) that is ended when the run takes longer than allowed: an endless loop
// never freezes the page, and the next run gets a new Worker.
import { concat } from "../wasm/bytes.js";

// How long a program with the checks may go on past its time, stopping itself, before its
// Worker is ended.
const SPARE_SECONDS = 2;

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
   * { stdout, stderr, status, stopped, trap, wantsMore, fault, input }, stopped "timeout" when it
   * took too long, and input then { ended, left: null } (what was left unread is not known). `output(fd, bytes)` sees what it writes as it comes. A program compiled with
   * the checks, whose places are `faults`, stops itself when it runs too long, where it is; the
   * Worker is ended a moment later in case it does not (a loop in the library's own code).
   * `args` are its command line, its name first (see runCase).
   */
  run(module, stdin, { open = false, output = () => {}, faults = null, args = [] } = {}) {
    this.worker ??= new Worker(new URL("./run-case-worker.js", import.meta.url), { type: "module" });
    const worker = this.worker;
    const written = { 1: [], 2: [] };
    let ended = false; // a read found the end of the input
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
        const input = { ended, left: null };
        end({ status: null, stopped: "timeout", trap: null, wantsMore: false, fault: null, input });
      };
      const limit = this.seconds + (faults ? SPARE_SECONDS : 0);
      const timer = Number.isFinite(limit) ? setTimeout(timeout, limit * 1000) : null;
      this.stopRun = () => {
        clearTimeout(timer);
        this.stopRun = null;
      };
      worker.onmessage = ({ data }) => {
        if (data.type === "output") {
          written[data.fd].push(data.bytes);
          output(data.fd, data.bytes);
        } else if (data.type === "input-ended") {
          ended = true;
        } else {
          end(data.result);
        }
      };
      worker.postMessage({ module, stdin, limit: this.limit, open, faults, seconds: this.seconds, args });
    });
  }

  /** Ends the Worker and whatever runs in it; a run still waiting never resolves. */
  stop() {
    this.stopRun?.();
    this.worker?.terminate();
    this.worker = null;
  }
}
