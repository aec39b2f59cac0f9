// A program compiled in the page, run in the terminal where the browser has JavaScript Promise
// Integration: in a Worker, so that an endless loop never freezes the page and "Ejecutar de
// nuevo" can end it at once. Each read suspends the program until the page sends what was typed.
import { endOf } from "../ending.js";
import { fillBuffers, reader, wasiImports } from "../wasi.js";

let pending = null; // the read that waits for the page's answer

addEventListener("message", async ({ data }) => {
  if (data.type === "input") {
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
      postMessage({ type: "read", max: wanted });
      const bytes = await new Promise((resolve) => (pending = resolve));
      return fillBuffers(buffers, reader(bytes));
    },
    write(fd, bytes) {
      postMessage({ type: "output", fd, bytes }, [bytes.buffer]);
    },
  });
  try {
    instance = await WebAssembly.instantiate(module, imports);
    await WebAssembly.promising(instance.exports._start)();
    postMessage({ type: "end", status: 0 });
  } catch (error) {
    try {
      postMessage({ type: "end", ...endOf(error) });
    } catch (fault) {
      postMessage({ type: "end", failed: String(fault?.message ?? fault) });
    }
  }
});
