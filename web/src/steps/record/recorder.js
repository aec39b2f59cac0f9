// The step hook's side in JavaScript: the instrumented program calls hook(site, frameBase) before
// each statement of the learner's functions and before each of their returns (instrument.js).
// The recorder keeps a shadow call stack of the learner's functions and, at each step, the bytes of
// every frame's variables and of the globals, stored compactly (store.js: only what changed
// since the step before), where layout.js says they are. A step is decoded into lines, frames
// and values (decoder.js) only when it is asked for, so that any recorded step can be shown
// again.
//
// The same recorder serves a run that records every step with its input known in advance (Node,
// tests) and a run that stops at each step until the learner asks for the next one: hook()
// returns the index of the step it recorded, or -1, and the caller decides whether to wait then
// (see stepHook in run-steps.js).
//
// Which bytes the program has written: a frame's bytes at its first step are what the stack held
// before (leftovers of earlier calls, or zeros). A byte counts as written once it differs from
// that first snapshot at any later step, and, for a variable whose declaration line has code (an
// initializer, a constructor), once that line has run; parameters count as written. A write of
// the very value that was already there, on a line that is no declaration, is not seen: typing 0
// into a cell that held a leftover 0. Globals and statics start as zeros, which are values.
import { RunStopped } from "../../runtime/ending.js";
import { followParts, followPlan } from "../values/kept-parts.js";
import { LiveMemory } from "../values/memory.js";
import { exitedFunction } from "./instrument.js";
import { ProgramLayout } from "./layout.js";
import { CHUNK, ChunkStore } from "./store.js";

/** How many steps a run records before it is stopped. */
export const STEP_LIMIT = 5000;

/** What the learner reads when a run is stopped at the step limit. */
export function stepLimitMessage(limit) {
  return `más de ${limit} pasos: el programa se detiene aquí (¿un bucle sin fin?)`;
}

/** Thrown by the hook, through the program, when a run reaches the step limit. */
export class StepLimitReached extends RunStopped {}

export class StepRecorder {
  /**
   * `program` is what prepareSteps gives (functions, globals, types, sites, exits);
   * `memory()` gives the program's memory, `output()` how many bytes it has written so far.
   */
  constructor(program, { memory, output = () => 0, maxSteps = STEP_LIMIT }) {
    this.program = program;
    this.memory = memory;
    this.output = output;
    this.maxSteps = maxSteps;
    this.layout = new ProgramLayout(program);
    this.store = new ChunkStore();
    this.starts = new Int32Array(256);
    this.count = 0;
    this.stack = [];
    this.calls = 0;
    this.header = [];
    this.stopped = null;
    this.pending = []; // the addresses given for the next step, by slot
    this.addresses = new Map(); // call number -> the addresses of its objects passed by value
    this.globalsRef = -1;
    this.globalRefs = this.layout.globalStretches.map(() => -1);
    this.extrasRef = -1;
    this.extras = new Map(); // "address:length" -> reference, of the last step's extra stretches
    this.globalFollows = program.globals
      .filter((v) => v.location?.addr !== undefined && followPlan(this.layout.type(v.type)).length)
      .map((v) => ({ address: v.location.addr, type: this.layout.type(v.type) }));
  }

  /** How many steps have been recorded. */
  get length() {
    return this.count;
  }

  /** The bytes the recording holds (what its stores have reserved). */
  get retainedBytes() {
    return this.store.retainedBytes + this.starts.byteLength;
  }

  /** Lets go of the program's memory once the run is over; every step can still be shown. */
  finish() {
    this.memory = null;
    this.output = null;
  }

  /**
   * The hook: `site` is a statement's code address, or a function's return (instrument.js).
   * Returns the index of the step it recorded, or -1 when it recorded none (at a return).
   * Throws StepLimitReached past the step limit.
   */
  /** The address import: the variable of `slot` (see addressedVariables) is at `address`. */
  address(slot, address) {
    if (slot >= 0) this.pending[slot] = address >>> 0;
  }

  /** Where variable `v` of `frame` is in memory, when a WebAssembly local holds its address. */
  addressOf(frame, v) {
    const slot = this.layout.frames[frame.fn].addressed.indexOf(v);
    const at = slot >= 0 ? this.addresses.get(frame.call)?.[slot] : undefined;
    return at === undefined ? undefined : at + (v.location.offset ?? 0);
  }

  hook(site, frameBase) {
    const fb = frameBase >>> 0;
    const given = this.pending;
    this.pending = [];
    if (site < 0) {
      // A call is over: its frame goes, with any left above it.
      const i = this.find(exitedFunction(site), fb);
      if (i >= 0) this.stack.length = i;
      return -1;
    }
    const s = this.program.sites.get(site);
    if (!s) return -1;
    const stack = this.stack;
    // The frame of this call, and none above it; or the first step of a call.
    const i = this.find(s.fn, fb);
    if (i >= 0) stack.length = i + 1;
    const top = i >= 0 ? stack[i] : this.enter(s.fn, fb, site);
    if (this.count >= this.maxSteps) {
      this.stopped = stepLimitMessage(this.maxSteps);
      throw new StepLimitReached(this.stopped);
    }
    if (given.length) this.addresses.set(top.call, given);
    if (top.recorded) this.declare(top, top.line);
    Object.assign(top, { site, line: s.line, recorded: true });
    return this.record(site);
  }

  // The innermost frame of function `index` with frame base `fb`, or -1.
  find(index, fb) {
    let i = this.stack.length - 1;
    while (i >= 0 && !(this.stack[i].fn === index && this.stack[i].fb === fb)) i--;
    return i;
  }

  // A call of function `index` with frame base `fb`, at its first step. The frames that
  // returned are gone already where returns are instrumented; of a function whose returns are
  // not, frames at or below the new one have returned (the stack grows down), but a function
  // without a frame of its own has its caller's frame base: an equal base is its caller's.
  enter(index, fb, site) {
    const layout = this.layout.frames[index];
    const stack = this.stack;
    while (stack.length) {
      const top = stack[stack.length - 1];
      if (top.fb < fb || (layout.frameful && top.fb === fb)) stack.pop();
      else break;
    }
    const frame = {
      fn: index,
      fb,
      call: this.calls++,
      site,
      line: -1,
      recorded: false,
      address: fb + layout.start,
      length: layout.length,
      bytesRef: -1,
      firstRef: -1,
      written: new Uint8Array(layout.length),
      writtenRef: -1,
      dirty: true,
    };
    for (const v of layout.params) this.markWritten(frame, layout, v);
    stack.push(frame);
    return frame;
  }

  markWritten(frame, layout, v) {
    const from = v.location.fbreg - layout.start;
    const to = Math.min(from + this.layout.type(v.type).size, frame.length);
    for (let i = from; i < to; i++) {
      if (!frame.written[i]) {
        frame.written[i] = 1;
        frame.dirty = true;
      }
    }
  }

  // The frame's previous step, on `line`, has run: the locals declared there with code of
  // their own (an initializer, a constructor) hold what it wrote.
  declare(frame, line) {
    const layout = this.layout.frames[frame.fn];
    for (const v of layout.declared.get(line) ?? []) this.markWritten(frame, layout, v);
  }

  record(site) {
    const buffer = this.memory().buffer;
    const heap = new Uint8Array(buffer);
    const store = this.store;
    const header = this.header;
    header.length = 0;
    header.push(site, this.output(), this.stack.length, 0, 0); // STEP_HEADER of them
    for (const frame of this.stack) {
      if (frame.length) {
        const ref = store.store(slice(heap, frame.address, frame.length), frame.bytesRef);
        if (frame.firstRef < 0) frame.firstRef = ref;
        else if (ref !== frame.bytesRef) this.compareWithFirst(frame, ref);
        frame.bytesRef = ref;
      }
      if (frame.dirty) {
        frame.writtenRef = store.store(frame.written, frame.writtenRef);
        frame.dirty = false;
      }
      header.push(frame.fn, frame.fb, frame.site, frame.call, frame.bytesRef, frame.writtenRef);
    }

    let changed = false;
    this.layout.globalStretches.forEach((s, i) => {
      const ref = store.store(slice(heap, s.address, s.length), this.globalRefs[i]);
      if (ref !== this.globalRefs[i]) changed = true;
      this.globalRefs[i] = ref;
    });
    if (changed || (this.globalsRef < 0 && this.globalRefs.length)) this.globalsRef = store.addInts(this.globalRefs);
    header[3] = this.globalsRef;
    header[4] = this.keepExtras(buffer, heap);

    if (this.count === this.starts.length) {
      const grown = new Int32Array(this.starts.length * 2);
      grown.set(this.starts);
      this.starts = grown;
    }
    this.starts[this.count] = store.addInts(header);
    return this.count++;
  }

  // Marks the bytes of the chunks that just changed and differ from the frame's first snapshot.
  compareWithFirst(frame, ref) {
    const { store } = this;
    const bytes = store.bytes;
    for (const index of store.changed) {
      const first = store.chunkOffset(frame.firstRef, index);
      const now = store.chunkOffset(ref, index);
      const start = index * CHUNK;
      const size = Math.min(CHUNK, frame.length - start);
      for (let i = 0; i < size; i++) {
        if (bytes[first + i] !== bytes[now + i] && !frame.written[start + i]) {
          frame.written[start + i] = 1;
          frame.dirty = true;
        }
      }
    }
  }

  // The stretches outside frames and globals that the values in scope need (a long string's
  // characters, a vector's elements, a char pointer's text), shared with the last step's when
  // the same.
  keepExtras(buffer, heap) {
    const wanted = [];
    let live = null;
    const keep = (address, length) => {
      if (length > 0) wanted.push(address, length);
    };
    for (const frame of this.stack) {
      for (const v of this.layout.scope(frame.fn, frame.site).visible) {
        const t = this.layout.type(v.type);
        // An object passed by value lives where its caller put it: kept whole.
        const addressed = this.addressOf(frame, v);
        if (addressed !== undefined) keep(addressed, t.size);
        const at = addressed ?? (v.location?.fbreg !== undefined ? frame.fb + v.location.fbreg : undefined);
        if (at === undefined || !followPlan(t).length) continue;
        live ??= new LiveMemory(buffer);
        followParts(live, t, at, keep);
      }
    }
    if (this.globalFollows.length) live ??= new LiveMemory(buffer);
    for (const g of this.globalFollows) followParts(live, g.type, g.address, keep);
    if (!wanted.length && this.extrasRef < 0) return -1;
    const list = [wanted.length / 2];
    const next = new Map();
    let same = this.extrasRef >= 0 && wanted.length / 2 === this.extras.size;
    for (let i = 0; i < wanted.length; i += 2) {
      const key = `${wanted[i]}:${wanted[i + 1]}`;
      const before = this.extras.get(key) ?? -1;
      const ref = next.get(key) ?? this.store.store(heap.subarray(wanted[i], wanted[i] + wanted[i + 1]), before);
      if (ref !== before) same = false;
      next.set(key, ref);
      list.push(wanted[i], wanted[i + 1], ref);
    }
    this.extras = next;
    if (!same) this.extrasRef = wanted.length ? this.store.addInts(list) : -1;
    return this.extrasRef;
  }
}

// `length` bytes of memory at `address`, zeros where they fall outside it.
function slice(heap, address, length) {
  if (address >= 0 && address + length <= heap.length) return heap.subarray(address, address + length);
  const out = new Uint8Array(length);
  if (address < heap.length) {
    out.set(heap.subarray(Math.max(address, 0), Math.min(address + length, heap.length)), Math.max(-address, 0));
  }
  return out;
}
