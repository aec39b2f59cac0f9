// A program compiled in the page, run in the terminal: in a Worker, so that an endless loop never
// freezes the page and "Ejecutar de nuevo" can end it at once. Its standard input waits for
// typing through JavaScript Promise Integration: fd_read suspends the program until the page
// sends what was typed.
import { ProgramExit, wasiImports } from "./wasi.js";

let pending = null; // the read that waits for the page's answer

addEventListener("message", async ({ data }) => {
  if (data.type === "entrada") {
    pending?.(data.bytes);
    pending = null;
    return;
  }
  const { module } = data;
  let instance;
  const imports = wasiImports(module, () => instance.exports.memory, {
    suspend: true,
    async read(buffers) {
      const wanted = buffers.reduce((sum, buffer) => sum + buffer.length, 0);
      postMessage({ type: "leer", max: wanted });
      const bytes = await new Promise((resolve) => (pending = resolve));
      let offset = 0;
      for (const buffer of buffers) {
        const taken = bytes.subarray(offset, offset + buffer.length);
        buffer.set(taken);
        offset += taken.length;
        if (offset >= bytes.length) break;
      }
      return offset;
    },
    write(fd, bytes) {
      postMessage({ type: "salida", fd, bytes }, [bytes.buffer]);
    },
  });
  try {
    instance = await WebAssembly.instantiate(module, imports);
    await WebAssembly.promising(instance.exports._start)();
    postMessage({ type: "fin", status: 0 });
  } catch (error) {
    if (error instanceof ProgramExit) postMessage({ type: "fin", status: error.status });
    else postMessage({ type: "fin", status: null, trap: String(error?.message ?? error) });
  }
});
