// How a program's run ended, decided in one place for every runner: an exit with its status, or
// a crash (a WebAssembly trap, or the engine's stack running out: a RangeError, or Firefox's
// InternalError "too much recursion"). Anything else is a fault of the page, not of the program.
import { ProgramExit } from "./wasi.js";

/** Thrown by an import, through the program, to stop its run with `message` for the learner. */
export class RunStopped extends Error {}

/** Whether `error`, thrown out of a program's run, is the program's crash. */
export const isCrash = (error) =>
  error instanceof WebAssembly.RuntimeError || error instanceof RangeError || error?.name === "InternalError";

/**
 * The end of a run that `error` stopped: { status } for an exit, { trap } (the engine's message)
 * for a crash. Any other error is thrown again.
 */
export function endOf(error) {
  if (error instanceof ProgramExit) return { status: error.status, trap: null };
  if (isCrash(error)) return { status: null, trap: error.message };
  throw error;
}
