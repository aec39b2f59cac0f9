// What a program followed step by step has written, shown in the terminal only as far as the
// step shown. A replayed run writes again what the run before it wrote: each piece, known by
// where it starts in the output, is kept once.
export class OutputLog {
  /** `write(fd, text)` shows text in the terminal. */
  constructor(write) {
    this.write = write;
    this.chunks = []; // { fd, bytes, at }, in the order written
    this.decoders = { 1: new TextDecoder(), 2: new TextDecoder() };
    this.shown = 0; // how many bytes of output the terminal shows
  }

  /** Keeps a piece of output, { fd, bytes, at }: at is how much was written before it. */
  add(piece) {
    if (piece.bytes.length && !this.chunks.some((chunk) => chunk.at === piece.at)) this.chunks.push(piece);
  }

  /** Shows the output as far as `limit` bytes, what the terminal does not show yet. */
  reveal(limit = Infinity) {
    for (const { fd, bytes, at } of this.chunks) {
      const from = Math.max(this.shown - at, 0);
      const to = Math.min(bytes.length, limit - at);
      if (from < to) {
        this.write(fd, this.decoders[fd].decode(bytes.subarray(from, to), { stream: true }));
        this.shown = at + to;
      }
    }
  }
}
