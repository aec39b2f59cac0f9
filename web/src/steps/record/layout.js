// Where a program's variables are, from its DWARF (prepare.js): their types, each function's
// frame (the stretch of its variables, its parameters, the locals each line declares), the
// variables in scope at each site, and the globals and static locals in stretches of nearby
// addresses; and how a recorded step is laid out. The recorder (recorder.js) keeps bytes where
// this says, and the decoder (decoder.js) reads them back.
import { addressedVariables } from "./instrument.js";
import { learnerType } from "./names.js";

// At most this many bytes of a frame's variables, or of a stretch of globals, are kept.
const MAX_STRETCH = 1 << 16;
// Globals closer than this are kept as one stretch.
const GLOBALS_GAP = 16;

// Each step is kept as integers: STEP_HEADER of them, then STEP_FRAME for each frame of the stack.
export const STEP_HEADER = 5; // site, bytes of output so far, frames, globals' reference, extra stretches' reference
export const STEP_FRAME = 6; // function, frame base, site, call number, bytes' reference, written bytes' reference

export class ProgramLayout {
  /** `program` is what prepareSteps gives (functions, globals, types, sites, exits). */
  constructor(program) {
    this.program = program;
    this.typeCache = new Map();
    this.scopes = new Map(); // site -> the variables in scope there
    this.frames = program.functions.map((fn, index) => this.layout(fn, index));
    this.globalStretches = this.stretchesOfGlobals();
  }

  /** The type at `offset` in the DWARF, described and named for the learner (names.js). */
  type(offset) {
    return learnerType(this.program.types, offset, this.typeCache);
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
      addressed: addressedVariables(fn),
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

  /** The variables of function `index` in scope at `site`: { visible, hidden } (not declared yet). */
  scope(index, site) {
    let found = this.scopes.get(site);
    if (found) return found;
    const layout = this.frames[index];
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
}
