// The console's line discipline, as a terminal in line mode has it: typed characters are
// echoed, Backspace edits the line, Enter sends it with its line break, and Ctrl-D ends the
// input (or, after some typing, sends what was typed without a line break). Lines typed while
// the program is busy wait in the input queue, as type-ahead does on a console. A tab comes
// only from a paste (the Tab key moves the focus out of the terminal): it reaches the program
// as a tab and shows as the blanks up to the next tab stop.
import { Cancelled } from "../runtime/run-errors.js";

const ENTER = "\r";
const BACKSPACE = ["\x7f", "\b"];
const CTRL_D = "\x04";
const TAB = "\t";
const TAB_STOP = 8;

// What the program has not read yet, in bytes, and whether the input has ended.
export class InputQueue {
  constructor() {
    this.bytes = new Uint8Array(0);
    this.ended = false;
    this.cancelled = false;
    this.waiters = [];
  }

  add(text) {
    const added = new TextEncoder().encode(text);
    const joined = new Uint8Array(this.bytes.length + added.length);
    joined.set(this.bytes);
    joined.set(added, this.bytes.length);
    this.bytes = joined;
    this.wake();
  }

  end() {
    this.ended = true;
    this.wake();
  }

  // No more reads: the one waiting and any later one fail with Cancelled.
  cancel() {
    this.cancelled = true;
    this.wake();
  }

  // A read can go on now: there is something to read, or the input has ended.
  ready() {
    return !this.cancelled && (this.bytes.length > 0 || this.ended);
  }

  wait() {
    if (this.cancelled) return Promise.reject(new Cancelled());
    return this.ready() ? Promise.resolve() : new Promise((resolve) => this.waiters.push(resolve));
  }

  take(count) {
    const taken = this.bytes.slice(0, count);
    this.bytes = this.bytes.slice(taken.length);
    return taken;
  }

  wake() {
    for (const resolve of this.waiters.splice(0)) resolve();
  }
}

// Connects a terminal's keyboard to an input queue. Everything shown on the terminal goes
// through `write(text)`, so that the discipline knows the cursor's column and can take back a
// character across a wrapped row. `endInput()` does what Ctrl-D does; `used` tells whether
// anything was typed or ended; `stop()` disconnects.
export function lineDiscipline(terminal, queue) {
  let line = []; // the characters typed and not sent yet
  let shown = []; // the columns taken by the last of them, those shown since the program wrote
  let column = 0; // the cursor's column; terminal.cols when a full row waits to wrap

  const advance = (count) => {
    for (let i = 0; i < count; i++) column = column >= terminal.cols ? 1 : column + 1;
  };

  function write(text) {
    for (const char of text) {
      if (char === "\n" || char === "\r") column = 0;
      else if (char === TAB) column = Math.min((Math.floor(column / TAB_STOP) + 1) * TAB_STOP, terminal.cols - 1);
      else if (char === "\b") column = Math.max(Math.min(column, terminal.cols - 1) - 1, 0);
      else if (char >= " ") advance(1);
    }
    shown = [];
    terminal.write(text);
  }

  function echo(char) {
    const width = char === TAB ? TAB_STOP - ((column >= terminal.cols ? 0 : column) % TAB_STOP) : 1;
    line.push(char);
    shown.push(width);
    terminal.write(char === TAB ? " ".repeat(width) : char);
    advance(width);
  }

  // Takes back the last character, on the row above if it wrapped there, and clears what
  // followed it on the screen.
  function erase() {
    if (!line.length) return;
    line.pop();
    const width = shown.pop();
    if (width === undefined) return; // typed before the program's last output: not beside the cursor
    let to = column - width;
    let up = 0;
    for (; to < 0; up++) to += terminal.cols;
    terminal.write(`${up ? `\x1b[${up}A` : ""}\x1b[${to + 1}G\x1b[J`);
    column = to;
  }

  function send(text) {
    queue.add(text);
    line = [];
    shown = [];
  }

  let used = false;
  function endInput() {
    used = true;
    if (queue.ended) return;
    if (line.length) send(line.join(""));
    else queue.end();
  }

  const keys = terminal.onData((data) => {
    if (data.startsWith("\x1b")) return; // arrows and other special keys do not edit the line
    used = true;
    for (const key of data) {
      if (queue.ended) return;
      if (key === ENTER) {
        terminal.write("\r\n");
        column = 0;
        send(`${line.join("")}\n`);
      } else if (BACKSPACE.includes(key)) {
        erase();
      } else if (key === CTRL_D) {
        endInput();
      } else if (key >= " " || key === TAB) {
        echo(key);
      }
    }
  });
  // After a change of size the terminal rewraps its rows: ask it where the cursor is now.
  const sizes = terminal.onResize(() => terminal.write("", () => (column = terminal.buffer.active.cursorX)));
  return {
    write,
    endInput,
    get used() {
      return used;
    },
    stop: () => {
      keys.dispose();
      sizes.dispose();
    },
  };
}
