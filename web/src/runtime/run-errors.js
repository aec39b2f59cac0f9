// How a program's run ends when it does not exit, for whoever shows the run: a crash, a stop by
// the page, or a new run that took the console's place. Every runner throws these, and the
// terminal and the step view tell them apart; they import nothing, so that the terminal can know
// them without the runners.

/** A program stopped by a WebAssembly trap (a crash); `trap` is the engine's message. */
export class ProgramTrap extends Error {
  constructor(trap) {
    super(trap);
    this.trap = trap;
  }
}

/** A program that the page stopped itself, with what the learner reads of it. */
export class ProgramStopped extends Error {}

/** A run stopped by a new one: its pending read ends with this error. */
export class Cancelled extends Error {
  constructor() {
    super("a new run took the terminal");
  }
}
