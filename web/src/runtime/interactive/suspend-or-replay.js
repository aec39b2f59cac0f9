// A program compiled in the page that waits for typing, run one of two ways, chosen here for the
// terminal's runs (run-compiled.js) and the step-by-step view (steps/session.js) alike.
//
// Where the browser has JavaScript Promise Integration (WebAssembly.Suspending: Chromium,
// Firefox), the program runs once, and each read that finds nothing typed suspends it until
// there is. Elsewhere (WebKit: Safari, and every browser on an iPhone or iPad) it runs again
// from the start on everything typed so far each time it asks for more, stopped at that read.
// That is sound because the page's system calls give a program no clock and no randomness and
// its memory starts zeroed: a run repeats exactly. It costs a run from the start per answer,
// which for these programs is a few milliseconds.
import { concat } from "../../wasm/bytes.js";

export const canSuspend = typeof WebAssembly.Suspending === "function" && typeof WebAssembly.promising === "function";

/** Runs `suspended()` or `replayed()`, whichever way this browser can. */
export const runInteractive = ({ suspended, replayed }) => (canSuspend ? suspended() : replayed());

/**
 * What the learner types next, once there is something (the terminal says that the program
 * waits, and then `resumed`); null when the run was stopped meanwhile. An empty answer is the
 * end of the input.
 */
export async function nextTyped(input, waiting, resumed = undefined) {
  if (!input.ready()) {
    waiting(true);
    await input.wait().catch(() => {});
    waiting(false, resumed);
  }
  return input.cancelled ? null : input.take(Infinity);
}

/** Everything typed so far, which a replayed run is given from the start. */
export class TypedSoFar {
  constructor() {
    this.bytes = new Uint8Array(0);
    this.ended = false;
  }

  /** Keeps what nextTyped gave: more bytes, or the end of the input. */
  add(more) {
    if (more.length) this.bytes = concat([this.bytes, more]);
    else this.ended = true;
  }
}
