// The WASI host of the page: runs one program's .wasm with the terminal as its console.
//
// The program reads its standard input through fd_read. When nothing has been typed yet, the
// read must wait without freezing the page: the module is built with binaryen's Asyncify, so
// fd_read can unwind the program's stack, let the page wait for the person's typing, and rewind
// it where it stopped. No thread and no SharedArrayBuffer is needed.

const NORMAL = 0;
const UNWINDING = 1;
const REWINDING = 2;

const SUCCESS = 0;
const BADF = 8;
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

// Runs `module` to its end and returns its exit status. `input` is the console's input queue,
// `write(fd, text)` shows output, `waiting(bool)` tells when the program waits for input.
export async function run(module, { input, write, waiting }) {
  let instance;
  let stack = 0;
  let pending = null;
  const decoders = { 1: new TextDecoder(), 2: new TextDecoder() };
  const view = () => new DataView(instance.exports.memory.buffer);
  const bytes = (address, length) =>
    new Uint8Array(instance.exports.memory.buffer, address, length);
  const buffers = (iovs, count) =>
    Array.from({ length: count }, (_, i) =>
      bytes(view().getUint32(iovs + 8 * i, true), view().getUint32(iovs + 8 * i + 4, true)),
    );

  const wasi = {
    fd_write(fd, iovs, count, written) {
      if (!(fd in decoders)) return BADF;
      let total = 0;
      for (const buffer of buffers(iovs, count)) {
        write(fd, decoders[fd].decode(buffer, { stream: true }));
        total += buffer.length;
      }
      view().setUint32(written, total, true);
      return SUCCESS;
    },
    fd_read(fd, iovs, count, read) {
      if (fd !== 0) return BADF;
      const program = instance.exports;
      if (program.asyncify_get_state() === REWINDING) {
        program.asyncify_stop_rewind();
      } else if (!input.ready()) {
        // Nothing typed yet: unwind, and come back here once there is. The page for the
        // unwound stack is added to memory only now: by then the C library's allocator has
        // taken the memory it started with, and later grows past this page.
        if (!stack) stack = instance.exports.memory.grow(1) * PAGE;
        view().setInt32(stack, stack + 8, true);
        view().setInt32(stack + 4, stack + PAGE, true);
        program.asyncify_start_unwind(stack);
        pending = input.wait();
        return SUCCESS;
      }
      let total = 0;
      for (const buffer of buffers(iovs, count)) {
        const taken = input.take(buffer.length);
        buffer.set(taken);
        total += taken.length;
        if (taken.length < buffer.length) break;
      }
      view().setUint32(read, total, true);
      return SUCCESS;
    },
    fd_fdstat_get(fd, stat) {
      if (fd > 2) return BADF;
      const memory = view();
      memory.setUint8(stat, CHARACTER_DEVICE);
      memory.setUint16(stat + 2, 0, true);
      memory.setBigUint64(stat + 8, fd === 0 ? RIGHT_READ : RIGHT_WRITE, true);
      memory.setBigUint64(stat + 16, 0n, true);
      return SUCCESS;
    },
    fd_seek: (fd) => (fd > 2 ? BADF : SPIPE),
    fd_close: () => SUCCESS,
    environ_sizes_get(count, size) {
      view().setUint32(count, 0, true);
      view().setUint32(size, 0, true);
      return SUCCESS;
    },
    environ_get: () => SUCCESS,
    proc_exit(status) {
      throw new ProgramExit(status);
    },
  };

  instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasi });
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
