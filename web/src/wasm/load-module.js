// A program's module from its bytes. Streamed from a response of its own bytes: WebKit compiles
// all WebAssembly in one queue, where a plain compile waits seconds behind the compiler's own
// optimising work, and a streaming one does not.
export const moduleOf = (bytes) =>
  typeof WebAssembly.compileStreaming === "function"
    ? WebAssembly.compileStreaming(new Response(bytes, { headers: { "Content-Type": "application/wasm" } }))
    : WebAssembly.compile(bytes);
