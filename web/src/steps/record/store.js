// Compact storage for the bytes of many steps of a program: each step keeps, for each stretch of
// memory it watches (a frame's variables, the globals), only what changed since the step before.
// A stretch is cut into chunks of CHUNK bytes, and its chunks' places into groups of GROUP; a
// stored stretch is a list of groups, a group a list of chunks. A chunk equal to the previous
// step's is not stored again but shared, and so is a group whose chunks are all shared, and a
// whole stretch when nothing in it changed. Everything lives in two growing arrays, one of bytes
// and one of 32-bit integers, so that thousands of steps cost few objects and little memory.

export const CHUNK = 32;
export const GROUP = 32;

export class ChunkStore {
  constructor() {
    this.bytes = new Uint8Array(1 << 14);
    this.byteLength = 0;
    this.ints = new Int32Array(1 << 12);
    this.intLength = 0;
    // The chunks of the last store() that differ from the previous stretch's: their indexes.
    this.changed = [];
    this.scratch = new Int32Array(GROUP);
  }

  /** Bytes held, counting what the growing arrays have reserved. */
  get retainedBytes() {
    return this.bytes.byteLength + this.ints.byteLength;
  }

  /** Keeps integers; returns where they start (their reference). */
  addInts(values, count = values.length) {
    if (this.intLength + count > this.ints.length) {
      const grown = new Int32Array(Math.max(this.ints.length * 2, this.intLength + count));
      grown.set(this.ints.subarray(0, this.intLength));
      this.ints = grown;
    }
    const at = this.intLength;
    for (let i = 0; i < count; i++) this.ints[at + i] = values[i];
    this.intLength += count;
    return at;
  }

  addBytes(source, start, length) {
    if (this.byteLength + length > this.bytes.length) {
      const grown = new Uint8Array(Math.max(this.bytes.length * 2, this.byteLength + length));
      grown.set(this.bytes.subarray(0, this.byteLength));
      this.bytes = grown;
    }
    const at = this.byteLength;
    this.bytes.set(source.subarray(start, start + length), at);
    this.byteLength += length;
    return at;
  }

  /**
   * Stores `source` (a Uint8Array), sharing what is unchanged with `previous`, the reference
   * of a stretch of the same length stored before (or -1). Returns the stretch's reference:
   * `previous` itself when nothing changed, -1 for an empty stretch. Afterwards `changed`
   * lists the chunks that differ from `previous`.
   */
  store(source, previous = -1) {
    const length = source.length;
    this.changed.length = 0;
    if (!length) return -1;
    const chunks = Math.ceil(length / CHUNK);
    const groups = Math.ceil(chunks / GROUP);
    let groupRefs = null;
    for (let g = 0; g < groups; g++) {
      const before = previous >= 0 ? this.ints[previous + g] : -1;
      const inGroup = Math.min(GROUP, chunks - g * GROUP);
      const offsets = this.scratch;
      let groupChanged = before < 0;
      for (let c = 0; c < inGroup; c++) {
        const index = g * GROUP + c;
        const start = index * CHUNK;
        const size = Math.min(CHUNK, length - start);
        const old = before >= 0 ? this.ints[before + c] : -1;
        let same = old >= 0;
        for (let i = 0; same && i < size; i++) same = source[start + i] === this.bytes[old + i];
        if (same) {
          offsets[c] = old;
        } else {
          offsets[c] = this.addBytes(source, start, size);
          this.changed.push(index);
          groupChanged = true;
        }
      }
      if (groupChanged) {
        groupRefs ??= Array.from({ length: groups }, (_, i) => (previous >= 0 ? this.ints[previous + i] : -1));
        groupRefs[g] = this.addInts(offsets, inGroup);
      }
    }
    return groupRefs ? this.addInts(groupRefs) : previous;
  }

  /** Where chunk `index` of a stored stretch is, in `bytes`. */
  chunkOffset(ref, index) {
    return this.ints[this.ints[ref + Math.floor(index / GROUP)] + (index % GROUP)];
  }

  /** A stored stretch of `length` bytes, as a new Uint8Array (zeros for an empty reference). */
  load(ref, length) {
    const out = new Uint8Array(length);
    if (ref < 0) return out;
    const chunks = Math.ceil(length / CHUNK);
    for (let index = 0; index < chunks; index++) {
      const start = index * CHUNK;
      const at = this.chunkOffset(ref, index);
      out.set(this.bytes.subarray(at, at + Math.min(CHUNK, length - start)), start);
    }
    return out;
  }
}
