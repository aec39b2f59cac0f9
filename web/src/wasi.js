// The WASI host of the page: the system calls that the programs make (standard input and
// output, and little else), and the run of a prebuilt program with the terminal as its console.
//
// A prebuilt program reads its standard input through fd_read. When nothing has been typed yet,
// the read must wait without freezing the page: the module is built with binaryen's Asyncify,
// so fd_read can unwind the program's stack, let the page wait for the person's typing, and
// rewind it where it stopped. No thread and no SharedArrayBuffer is needed. A program compiled
// in the page waits through JavaScript Promise Integration instead (see wasiImports).

const NORMAL = 0;
const UNWINDING = 1;
const REWINDING = 2;

const SUCCESS = 0;
const BADF = 8;
const NOSYS = 52;
const SPIPE = 70;
const CHARACTER_DEVICE = 2;
const RIGHT_READ = 1n << 1n;
const RIGHT_WRITE = 1n << 6n;

// Where Asyncify keeps the unwound stack: one page of memory of its own.
const PAGE = 65536;

export class ProgramExit extends Error {
  constructor(status) {
    super(`exit ${status}`);
    this.status = status;
  }
}

/**
 * The WASI imports of a program compiled in the page: its console is `read(buffers)`, which
 * fills the buffers from standard input and returns how many bytes it put there, and
 * `write(fd, bytes)`. `args` are its command line, the program's name first. `memory()` gives
 * the program's memory once it is instantiated. With
 * `suspend`, read returns a promise and fd_read suspends the program until it resolves
 * (JavaScript Promise Integration), so the program can wait for typing.
 */
export function wasiImports(module, memory, { read, write, suspend = false, args = [] }) {
  const view = () => new DataView(memory().buffer);
  const encodedArgs = args.map((arg) => new TextEncoder().encode(arg));
  const buffers = (iovs, count) =>
    Array.from(
      { length: count },
      (_, i) => new Uint8Array(memory().buffer, view().getUint32(iovs + 8 * i, true), view().getUint32(iovs + 8 * i + 4, true)),
    );
  const readDone = (done, total) => {
    view().setUint32(done, total, true);
    return SUCCESS;
  };
  const wasi = {
    fd_write(fd, iovs, count, done) {
      if (fd !== 1 && fd !== 2) return BADF;
      let total = 0;
      for (const buffer of buffers(iovs, count)) {
        write(fd, buffer.slice());
        total += buffer.length;
      }
      view().setUint32(done, total, true);
      return SUCCESS;
    },
    fd_read: suspend
      ? new WebAssembly.Suspending(async (fd, iovs, count, done) =>
          fd !== 0 ? BADF : readDone(done, await read(buffers(iovs, count))),
        )
      : (fd, iovs, count, done) => (fd !== 0 ? BADF : readDone(done, read(buffers(iovs, count)))),
    fd_fdstat_get(fd, stat) {
      if (fd > 2) return BADF;
      const memoryView = view();
      memoryView.setUint8(stat, CHARACTER_DEVICE);
      memoryView.setUint16(stat + 2, 0, true);
      memoryView.setBigUint64(stat + 8, fd === 0 ? RIGHT_READ : RIGHT_WRITE, true);
      memoryView.setBigUint64(stat + 16, 0n, true);
      return SUCCESS;
    },
    fd_seek: (fd) => (fd > 2 ? BADF : SPIPE),
    fd_close: () => SUCCESS,
    fd_prestat_get: () => BADF, // no folder is open to the program
    fd_prestat_dir_name: () => BADF,
    environ_sizes_get(count, size) {
      view().setUint32(count, 0, true);
      view().setUint32(size, 0, true);
      return SUCCESS;
    },
    environ_get: () => SUCCESS,
    args_sizes_get(count, size) {
      view().setUint32(count, encodedArgs.length, true);
      view().setUint32(size, encodedArgs.reduce((sum, arg) => sum + arg.length + 1, 0), true);
      return SUCCESS;
    },
    args_get(pointers, buffer) {
      let at = buffer;
      encodedArgs.forEach((arg, i) => {
        view().setUint32(pointers + 4 * i, at, true);
        new Uint8Array(memory().buffer, at, arg.length + 1).set([...arg, 0]);
        at += arg.length + 1;
      });
      return SUCCESS;
    },
    proc_exit(status) {
      throw new ProgramExit(status);
    },
  };
  // Whatever else a learner's program asks of the system (the clock, random numbers) is
  // answered "not available", which the C library turns into an error it can report.
  const imports = {};
  for (const { module: from, name } of WebAssembly.Module.imports(module)) {
    imports[from] ??= {};
    imports[from][name] = from === "wasi_snapshot_preview1" ? (wasi[name] ?? (() => NOSYS)) : () => 0;
  }
  return imports;
}

// Runs `module` to its end and returns its exit status. `input` is the console's input queue,
// `write(fd, text)` shows output, `waiting(bool)` tells when the program waits for input.
export async function run(module, { input, write, waiting }) {
  let instance;
  let stack = 0;
  let pending = null;
  const decoders = { 1: new TextDecoder(), 2: new TextDecoder() };
  const imports = wasiImports(module, () => instance.exports.memory, {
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
      let total = 0;
      for (const buffer of buffers) {
        const taken = input.take(buffer.length);
        buffer.set(taken);
        total += taken.length;
        if (taken.length < buffer.length) break;
      }
      return total;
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
    if (error instanceof ProgramExit) return error.status;
    throw error;
  }
}
