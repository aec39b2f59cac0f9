// The console's line discipline, as a terminal in line mode has it: typed characters are
// echoed, Backspace edits the line, Enter sends it with its line break, and Ctrl-D ends the
// input (or, after some typing, sends what was typed without a line break). Lines typed while
// the program is busy wait in the input queue, as type-ahead does on a console.

const ENTER = "\r";
const BACKSPACE = ["\x7f", "\b"];
const CTRL_D = "\x04";

// What the program has not read yet, in bytes, and whether the input has ended.
export class InputQueue {
  constructor() {
    this.bytes = new Uint8Array(0);
    this.ended = false;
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

  // A read can go on now: there is something to read, or the input has ended.
  ready() {
    return this.bytes.length > 0 || this.ended;
  }

  wait() {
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

// Connects a terminal's keyboard to an input queue; `stop()` disconnects it.
export function lineDiscipline(terminal, queue) {
  let line = "";
  const keys = terminal.onData((data) => {
    if (data.startsWith("\x1b")) return; // arrows and other special keys do not edit the line
    for (const key of data) {
      if (queue.ended) return;
      if (key === ENTER) {
        terminal.write("\r\n");
        queue.add(line + "\n");
        line = "";
      } else if (BACKSPACE.includes(key)) {
        if (line) {
          line = Array.from(line).slice(0, -1).join("");
          terminal.write("\b \b");
        }
      } else if (key === CTRL_D) {
        if (line) queue.add(line);
        else queue.end();
        line = "";
      } else if (key >= " ") {
        line += key;
        terminal.write(key);
      }
    }
  });
  return { stop: () => keys.dispose() };
}
