// The step hook's side in JavaScript: the instrumented program calls hook(site, frameBase) before
// each statement of the learner's functions and before each of their returns (instrument.js).
// The recorder keeps a shadow call stack of the learner's functions and, at each step, the bytes of
// every frame's variables and of the globals, stored compactly (step-store.js: only what changed
// since the step before). A step is decoded into lines, frames and values (step-values.js) only
// when it is asked for, so that any recorded step can be shown again.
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
import { describeType } from "./dwarf.js";
import { exitedFunction } from "./instrument.js";
import { CHUNK, ChunkStore } from "./step-store.js";
import {
  differences,
  followParts,
  followPlan,
  LiveMemory,
  MemoryImage,
  ValueReader,
  writtenMask,
} from "./step-values.js";

/** How many steps a run records before it is stopped. */
export const STEP_LIMIT = 5000;

// At most this many bytes of a frame's variables, or of a stretch of globals, are kept.
const MAX_STRETCH = 1 << 16;
// Globals closer than this are kept as one stretch.
const GLOBALS_GAP = 16;

/** What the learner reads when a run is stopped at the step limit. */
export function stepLimitMessage(limit) {
  return `más de ${limit} pasos: el programa se detiene aquí (¿un bucle sin fin?)`;
}

/** Thrown by the hook, through the program, when a run reaches the step limit. */
export class StepLimitReached extends Error {}

// Each step is kept as integers: HEADER of them, then FRAME for each frame of the stack.
const HEADER = 5; // site, bytes of output so far, frames, globals' reference, extra stretches' reference
const FRAME = 6; // function, frame base, site, call number, bytes' reference, written bytes' reference

const strip = (file) => file.replace(/^\/+/, "");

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
    this.typeCache = new Map();
    this.store = new ChunkStore();
    this.starts = new Int32Array(256);
    this.count = 0;
    this.stack = [];
    this.calls = 0;
    this.header = [];
    this.scopes = new Map(); // site -> the variables in scope there
    this.stopped = null;
    this.layouts = program.functions.map((fn, index) => this.layout(fn, index));
    this.globalStretches = this.stretchesOfGlobals();
    this.globalsRef = -1;
    this.globalRefs = this.globalStretches.map(() => -1);
    this.extrasRef = -1;
    this.extras = new Map(); // "address:length" -> reference, of the last step's extra stretches
    this.globalFollows = program.globals
      .filter((v) => v.location?.addr !== undefined && followPlan(this.type(v.type)).length)
      .map((v) => ({ address: v.location.addr, type: this.type(v.type) }));
  }

  type(offset) {
    return describeType(this.program.types, offset, this.typeCache);
  }

  layout(fn, index) {
    const all = [];
    const collect = (scope) => {
      all.push(...scope.vars);
      for (const block of scope.blocks) collect(block);
    };
    collect(fn);
    let start = Infinity;
    let end = -Infinity;
    for (const v of all) {
      if (v.location?.fbreg === undefined) continue;
      start = Math.min(start, v.location.fbreg);
      end = Math.max(end, v.location.fbreg + this.type(v.type).size);
    }
    if (start === Infinity) start = end = 0;
    const declared = new Map(); // line -> the locals it declares
    for (const v of all) {
      if (v.param || v.location?.fbreg === undefined) continue;
      if (!declared.has(v.line)) declared.set(v.line, []);
      declared.get(v.line).push(v);
    }
    const firstSite = new Map(); // line -> the first site of that line
    for (const [site, s] of this.program.sites) {
      if (s.fn === index && !(site > (firstSite.get(s.line) ?? Infinity))) firstSite.set(s.line, site);
    }
    return {
      fn,
      start,
      length: Math.min(end - start, MAX_STRETCH),
      frameful: fn.frameBase?.local !== undefined,
      params: all.filter((v) => v.param && v.location?.fbreg !== undefined),
      declared,
      firstSite,
    };
  }

  // The globals and static locals, in stretches of nearby addresses.
  stretchesOfGlobals() {
    const placed = [...this.program.globals, ...this.program.functions.flatMap((fn) => fn.statics)]
      .filter((v) => v.location?.addr !== undefined)
      .map((v) => ({ address: v.location.addr, end: v.location.addr + Math.max(this.type(v.type).size, 1) }))
      .sort((a, b) => a.address - b.address);
    const stretches = [];
    for (const p of placed) {
      const last = stretches[stretches.length - 1];
      if (last && p.address <= last.end + GLOBALS_GAP) last.end = Math.max(last.end, p.end);
      else stretches.push({ ...p });
    }
    return stretches.map((s) => ({ address: s.address, length: Math.min(s.end - s.address, MAX_STRETCH) }));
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
  hook(site, frameBase) {
    const fb = frameBase >>> 0;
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
    const layout = this.layouts[index];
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
    const to = Math.min(from + this.type(v.type).size, frame.length);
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
    const layout = this.layouts[frame.fn];
    for (const v of layout.declared.get(line) ?? []) this.markWritten(frame, layout, v);
  }

  /** The variables of function `index` in scope at `site`: { visible, hidden } (not declared yet). */
  scope(index, site) {
    let found = this.scopes.get(site);
    if (found) return found;
    const layout = this.layouts[index];
    const line = this.program.sites.get(site)?.line ?? layout.fn.line;
    found = { visible: [], hidden: [] };
    const visit = (scope) => {
      for (const v of scope.vars) {
        // A local shows once its declaration's line has started; names that start with __
        // are the compiler's (a range for's __range1, __begin1, __end1).
        const declared = v.param || v.line < line || (v.line === line && site > layout.firstSite.get(line));
        (declared && !v.name?.startsWith("__") ? found.visible : found.hidden).push(v);
      }
      for (const block of scope.blocks) {
        if (block.ranges.some(([low, high]) => site >= low && site < high)) visit(block);
      }
    };
    visit(layout.fn);
    this.scopes.set(site, found);
    return found;
  }

  record(site) {
    const buffer = this.memory().buffer;
    const heap = new Uint8Array(buffer);
    const store = this.store;
    const header = this.header;
    header.length = 0;
    header.push(site, this.output(), this.stack.length, 0, 0);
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
    this.globalStretches.forEach((s, i) => {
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
      for (const v of this.scope(frame.fn, frame.site).visible) {
        if (v.location?.fbreg === undefined) continue;
        const t = this.type(v.type);
        if (!followPlan(t).length) continue;
        live ??= new LiveMemory(buffer);
        followParts(live, t, frame.fb + v.location.fbreg, keep);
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

  /**
   * Step `n` (0 to length - 1), decoded:
   *   { index, file, line, function, output, stack, globals, changes }
   * output: how many bytes the program had written before it; stack: the frames, outermost
   * first, each { function, file, line, entered, locals, statics }, entered when the frame was
   * not on the stack at the step before; locals, the parameters and locals in scope, [{ name,
   * type, value, written }]; statics, the function's static locals, and globals: [{ name, type,
   * value }] (they start as zeros, which are values); value as step-values.js describes it,
   * written as writtenMask gives it; changes: the places whose value differs from the step
   * before ("main: matriz[1][2]", "calcular1.radio"), and the variables that came into scope,
   * in the frames that were there before.
   */
  step(n) {
    const current = this.decode(n);
    const changes = [];
    if (n > 0) {
      const before = this.decode(n - 1);
      const calls = new Map(before.frames.map((f, i) => [f.call, before.stack[i]]));
      current.stack.forEach((frame, i) => {
        const old = calls.get(current.frames[i].call);
        frame.entered = !old;
        if (!old) return;
        for (const list of ["locals", "statics"]) {
          const was = new Map(old[list].map((v) => [v.name, v.value]));
          for (const v of frame[list]) {
            const path = `${frame.function}: ${v.name}`;
            if (!was.has(v.name)) changes.push(path);
            else differences(was.get(v.name), v.value, path, changes);
          }
        }
      });
      const was = new Map(before.globals.map((v) => [v.name, v.value]));
      for (const v of current.globals) differences(was.get(v.name), v.value, v.name, changes);
    } else {
      for (const frame of current.stack) frame.entered = true;
    }
    const top = current.stack[current.stack.length - 1];
    return {
      index: n,
      file: top.file,
      line: top.line,
      function: top.function,
      output: current.output,
      stack: current.stack,
      globals: current.globals,
      changes,
    };
  }

  decode(n) {
    if (!(n >= 0 && n < this.count)) throw new RangeError(`no step ${n}: ${this.count} recorded`);
    const { store, program } = this;
    const ints = store.ints;
    const at = this.starts[n];
    const frameCount = ints[at + 2];
    const frames = [];
    const stretches = [];
    const written = [];
    for (let f = 0; f < frameCount; f++) {
      const p = at + HEADER + f * FRAME;
      const frame = { fn: ints[p], fb: ints[p + 1] >>> 0, site: ints[p + 2], call: ints[p + 3] };
      const layout = this.layouts[frame.fn];
      const address = frame.fb + layout.start;
      if (layout.length) {
        stretches.push({ address, bytes: store.load(ints[p + 4], layout.length) });
        written.push({ address, bytes: store.load(ints[p + 5], layout.length) });
      }
      frames.push(frame);
    }
    const globalsRef = ints[at + 3];
    this.globalStretches.forEach((s, i) => {
      stretches.push({ address: s.address, bytes: store.load(globalsRef >= 0 ? ints[globalsRef + i] : -1, s.length) });
    });
    const extrasRef = ints[at + 4];
    if (extrasRef >= 0) {
      for (let i = 0; i < ints[extrasRef]; i++) {
        const e = extrasRef + 1 + i * 3;
        stretches.push({ address: ints[e], bytes: store.load(ints[e + 2], ints[e + 1]) });
      }
    }

    // What a pointer can be named after: the variables in scope, then the others of each
    // frame (an object under construction), the static locals, the globals.
    const places = [];
    const place = (v, address, owner) => places.push({ address, type: this.type(v.type), name: v.name, owner });
    const scopes = frames.map((frame) => this.scope(frame.fn, frame.site));
    for (const kind of ["visible", "hidden"]) {
      frames.forEach((frame, i) => {
        for (const v of scopes[i][kind]) {
          if (v.location?.fbreg !== undefined && v.name) {
            place(v, frame.fb + v.location.fbreg, program.functions[frame.fn].name);
          }
        }
      });
    }
    for (const fn of program.functions) for (const v of fn.statics) place(v, v.location.addr, fn.name);
    for (const v of program.globals) if (v.location?.addr !== undefined) place(v, v.location.addr, null);

    const reader = new ValueReader(new MemoryImage(stretches), places);
    const writtenImage = new MemoryImage(written);
    const show = (v, address, withWritten) => {
      const t = this.type(v.type);
      const entry = { name: v.name, type: t.name };
      if (v.location?.constValue !== undefined) entry.value = reader.constant(v.location.constValue, t);
      else if (address === undefined) entry.value = "?";
      else entry.value = reader.value(t, address);
      if (withWritten) entry.written = address === undefined ? true : writtenMask(writtenImage, t, address);
      return entry;
    };
    const stack = frames.map((frame, i) => {
      const fn = program.functions[frame.fn];
      const site = program.sites.get(frame.site);
      return {
        function: fn.name,
        file: strip(site?.file ?? fn.file),
        line: site?.line ?? fn.line,
        locals: scopes[i].visible.map((v) =>
          show(v, v.location?.fbreg !== undefined ? frame.fb + v.location.fbreg : undefined, true),
        ),
        statics: fn.statics.map((v) => show(v, v.location.addr, false)),
      };
    });
    const globals = program.globals.map((v) => show(v, v.location?.addr, false));
    return { frames, stack, globals, output: ints[at + 1] };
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
