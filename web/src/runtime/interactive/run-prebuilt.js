// Runs a prebuilt program (programas/NAME.wasm) with the terminal as its console.
//
// A prebuilt program reads its standard input through fd_read. When nothing has been typed yet,
// the read must wait without freezing the page: the module is built with binaryen's Asyncify,
// so fd_read can unwind the program's stack, let the page wait for the person's typing, and
// rewind it where it stopped. No thread and no SharedArrayBuffer is needed.
import { endOf } from "../ending.js";
import { ProgramTrap } from "../run-errors.js";
import { fillBuffers, wasiImports } from "../wasi.js";

const NORMAL = 0;
const UNWINDING = 1;
const REWINDING = 2;

// Where Asyncify keeps the unwound stack: one page of memory of its own.
const PAGE = 65536;

// Runs `module` to its end and returns its exit status. `input` is the console's input queue,
// `write(fd, text)` shows output, `waiting(bool)` tells when the program waits for input. `args`
// are its command line, its name first, as on a console.
export async function runPrebuilt(module, { input, write, waiting }, { args = [] } = {}) {
  let instance;
  let stack = 0;
  let pending = null;
  const decoders = { 1: new TextDecoder(), 2: new TextDecoder() };
  const imports = wasiImports(module, () => instance.exports.memory, {
    args,
    read(buffers) {
      const program = instance.exports;
      if (program.asyncify_get_state() === REWINDING) {
        program.asyncify_stop_rewind();
      } else if (!input.ready()) {
        // Nothing typed yet: unwind, and come back here once there is. The page for the
        // unwound stack is added to memory only now: by then the C library's allocator has
        // taken the memory it started with, and later grows past this page.
        if (!stack) stack = program.memory.grow(1) * PAGE;
        const view = new DataView(program.memory.buffer);
        view.setInt32(stack, stack + 8, true);
        view.setInt32(stack + 4, stack + PAGE, true);
        program.asyncify_start_unwind(stack);
        pending = input.wait();
        return 0;
      }
      return fillBuffers(buffers, (count) => input.take(count));
    },
    write(fd, bytes) {
      write(fd, decoders[fd].decode(bytes, { stream: true }));
    },
  });

  instance = await WebAssembly.instantiate(module, imports);
  const program = instance.exports;
  try {
    program._start();
    while (program.asyncify_get_state() === UNWINDING) {
      program.asyncify_stop_unwind();
      waiting(true);
      await pending;
      waiting(false);
      program.asyncify_start_rewind(stack);
      program._start();
    }
    if (program.asyncify_get_state() !== NORMAL) throw new Error("the program stopped halfway");
    return 0;
  } catch (error) {
    const { status, trap } = endOf(error);
    if (trap !== null) throw new ProgramTrap(trap);
    return status;
  }
}
