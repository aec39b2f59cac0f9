// A program's memory as the step view reads it: the stretches kept from a step (MemoryImage) or
// the running program's memory itself (LiveMemory), each asked where some bytes are, and the
// little-endian reads of a 32-bit word and of a bit-field.

/** Memory kept from a step: stretches { address, bytes }; find() gives where some bytes are. */
export class MemoryImage {
  constructor(stretches) {
    this.stretches = stretches
      .filter((s) => s.bytes.length)
      .sort((a, b) => a.address - b.address)
      .map((s) => ({ ...s, end: s.address + s.bytes.length, view: null }));
  }

  /** { view, at } for `size` bytes at `address`, or null when they were not kept. */
  find(address, size) {
    for (const s of this.stretches) {
      if (s.address > address) break;
      if (address + size <= s.end) {
        s.view ??= new DataView(s.bytes.buffer, s.bytes.byteOffset, s.bytes.byteLength);
        return { view: s.view, at: address - s.address };
      }
    }
    return null;
  }
}

/** The program's memory itself, with the same find() as a MemoryImage. */
export class LiveMemory {
  constructor(buffer) {
    this.view = new DataView(buffer);
  }
  find(address, size) {
    return address >= 0 && address + size <= this.view.byteLength ? { view: this.view, at: address } : null;
  }
}

/** The 32-bit word at `address` of `memory`, or null when it is not there. */
export const readU32 = (memory, address) => {
  const place = memory.find(address, 4);
  return place ? place.view.getUint32(place.at, true) : null;
};

/** A bit-field's value (little-endian, unsigned), from the record at `at` in `view`: `f` is its field. */
export function readBits(view, at, f) {
  let value = 0n;
  const first = Math.floor(f.bitOffset / 8);
  const last = Math.floor((f.bitOffset + f.bitSize - 1) / 8);
  for (let i = last; i >= first; i--) value = (value << 8n) | BigInt(view.getUint8(at + i));
  return Number((value >> BigInt(f.bitOffset % 8)) & ((1n << BigInt(f.bitSize)) - 1n));
}
