// Decodes the steps that a StepRecorder (recorder.js) recorded into what the view shows (see
// ../step.js): the line, the call stack with each frame's variables, the globals, and what
// changed since the step before; values as ../values/value-reader.js reads them from the recorded
// bytes.
import { differences, writtenMask } from "../values/changes.js";
import { UNREADABLE } from "../values/format.js";
import { MemoryImage } from "../values/memory.js";
import { ValueReader } from "../values/value-reader.js";
import { STEP_FRAME, STEP_HEADER } from "./layout.js";

// What a global or a static local shows when the program never uses it and the linker left it
// out, with no constant value in the debugging information to show instead.
const UNUSED = "el programa no la usa";

const strip = (file) => file.replace(/^\/+/, "");

export class StepDecoder {
  /** Reads the steps of `recorder`, those recorded so far and those to come. */
  constructor(recorder) {
    this.recorder = recorder;
    this.layout = recorder.layout;
    this.program = recorder.program;
  }

  /**
   * Step `n` (0 to length - 1), decoded:
   *   { index, file, line, function, output, stack, globals, changes }
   * output: how many bytes the program had written before it; stack: the frames, outermost
   * first, each { function, file, line, entered, locals, statics }, entered when the frame was
   * not on the stack at the step before; locals, the parameters and locals in scope, [{ name,
   * type, value, written }]; statics, the function's static locals, and globals: [{ name, type,
   * value }] (they start as zeros, which are values); value as value-reader.js describes it,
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
    if (!(n >= 0 && n < this.recorder.count)) throw new RangeError(`no step ${n}: ${this.recorder.count} recorded`);
    const { program } = this;
    const { store, starts } = this.recorder;
    const ints = store.ints;
    const at = starts[n];
    const frameCount = ints[at + 2];
    const frames = [];
    const stretches = [];
    const written = [];
    for (let f = 0; f < frameCount; f++) {
      const p = at + STEP_HEADER + f * STEP_FRAME;
      const frame = { fn: ints[p], fb: ints[p + 1] >>> 0, site: ints[p + 2], call: ints[p + 3] };
      const layout = this.layout.frames[frame.fn];
      const address = frame.fb + layout.start;
      if (layout.length) {
        stretches.push({ address, bytes: store.load(ints[p + 4], layout.length) });
        written.push({ address, bytes: store.load(ints[p + 5], layout.length) });
      }
      frames.push(frame);
    }
    const globalsRef = ints[at + 3];
    this.layout.globalStretches.forEach((s, i) => {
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
    const place = (v, address, owner) => places.push({ address, type: this.layout.type(v.type), name: v.name, owner });
    const scopes = frames.map((frame) => this.layout.scope(frame.fn, frame.site));
    // Where a frame's variable is: in the frame, or where a local says (an object passed by value).
    const addressIn = (frame, v) =>
      v.location?.fbreg !== undefined ? frame.fb + v.location.fbreg : this.recorder.addressOf(frame, v);
    for (const kind of ["visible", "hidden"]) {
      frames.forEach((frame, i) => {
        for (const v of scopes[i][kind]) {
          const address = addressIn(frame, v);
          if (address !== undefined && v.name) place(v, address, program.functions[frame.fn].name);
        }
      });
    }
    for (const fn of program.functions) {
      for (const v of fn.statics) if (v.location?.addr !== undefined) place(v, v.location.addr, fn.name);
    }
    for (const v of program.globals) if (v.location?.addr !== undefined) place(v, v.location.addr, null);

    const reader = new ValueReader(new MemoryImage(stretches), places);
    const writtenImage = new MemoryImage(written);
    const show = (v, address, withWritten) => {
      const t = this.layout.type(v.type);
      const entry = { name: v.name, type: t.name };
      if (v.location?.constValue !== undefined) entry.value = reader.constant(v.location.constValue, t);
      else if (v.location?.removed) entry.value = UNUSED;
      else if (address === undefined) entry.value = UNREADABLE;
      else entry.value = reader.value(t, address);
      // A parameter is written by the call; one outside the frame is an object passed by value.
      const outside = address === undefined || v.location?.fbreg === undefined;
      if (withWritten) entry.written = outside ? true : writtenMask(writtenImage, t, address);
      return entry;
    };
    const stack = frames.map((frame, i) => {
      const fn = program.functions[frame.fn];
      const site = program.sites.get(frame.site);
      return {
        function: fn.name,
        file: strip(site?.file ?? fn.file),
        line: site?.line ?? fn.line,
        locals: scopes[i].visible.map((v) => show(v, addressIn(frame, v), true)),
        statics: fn.statics.map((v) => show(v, v.location.addr, false)),
      };
    });
    const globals = program.globals.map((v) => show(v, v.location?.addr, false));
    return { frames, stack, globals, output: ints[at + 1] };
  }
}
