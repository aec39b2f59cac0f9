// Byte arrays made of pieces, for the WebAssembly binary and for what programs read and write.

/** The pieces, one after the other, in one array. */
export function concat(chunks) {
  const all = new Uint8Array(chunks.reduce((sum, chunk) => sum + chunk.length, 0));
  let offset = 0;
  for (const chunk of chunks) {
    all.set(chunk, offset);
    offset += chunk.length;
  }
  return all;
}
