// A fault of a program's checks (runtime.c), read back from the program's memory as the report
// that the command line's sanitizers would print of it: AddressSanitizer's for memory that may
// not be used, MemorySanitizer's for a value read before it was written, UndefinedBehaviorSanitizer's
// runtime errors, AddressSanitizer's stack overflow, and its ABRT for a loop stopped in time. The
// checker reads these reports, the command line's and the page's alike, and explains them.

import { SHADOW as LAYOUT_SHADOW } from "./layout.js";

// The fault's record: its words, by place (struct fault in runtime.c).
const WORD = {
  kind: 0,
  site: 1,
  address: 2,
  size: 3,
  write: 4,
  shadow: 5,
  check: 6,
  data: 7,
  values: 8,
  stackNow: 10,
  globals: 15,
  registered: 16,
  depth: 17,
  functions: 18,
};
const STACK_DEPTH = 64;
// The shadow of a frame that has returned, and how far below an access its frame's start is
// looked for.
const STACK_RETURNED = 0xf5;
const MAX_FRAME = 64 * 1024;

export const FAULT = {
  access: 1,
  unwritten: 2,
  null: 3,
  doubleFree: 4,
  badFree: 5,
  stack: 6,
  loop: 7,
  undefined: 8,
  outOfMemory: 9,
  // Told by the page, not by the runtime: the program called abort (a trap of "unreachable").
  aborted: 10,
  mismatch: 11,
};

// How a heap block was asked for and given back (the runtime's WAY_*), in the C++ library's
// names as the sanitizers write them in a stack and in a mismatch's heading.
const WAYS = [
  { given: "malloc", back: "free", named: "malloc", backNamed: "free" },
  {
    given: "operator new(unsigned long)",
    back: "operator delete(void*)",
    named: "operator new",
    backNamed: "operator delete",
  },
  {
    given: "operator new[](unsigned long)",
    back: "operator delete[](void*)",
    named: "operator new []",
    backNamed: "operator delete []",
  },
];
const way = (index) => WAYS[index] ?? WAYS[0];

const UNDEFINED = {
  add: 1,
  sub: 2,
  mul: 3,
  negate: 4,
  divrem: 5,
  shift: 6,
  bounds: 7,
  null: 8,
  misaligned: 9,
  invalid: 10,
  return: 11,
  unreachable: 12,
  vla: 13,
  floatCast: 14,
};

// What a shadow byte says of memory that may not be used, as AddressSanitizer names it.
const SHADOW = {
  241: "stack-buffer-underflow",
  242: "stack-buffer-overflow",
  243: "stack-buffer-overflow",
  245: "stack-use-after-return",
  248: "stack-use-after-scope",
  249: "global-buffer-overflow",
  250: "heap-buffer-overflow",
  253: "heap-use-after-free",
};

const FRAME_MAGIC = 0x41b58ab3;
const SHADOW_OFFSET = LAYOUT_SHADOW;
const BLOCK_MAGIC = 0x426c6f63;
const FREED_MAGIC = 0x46726565;
const BLOCK_HEADER = 32;

const hex = (value) => `0x${(value >>> 0).toString(16).padStart(12, "0")}`;

/**
 * The report of the fault whose record stands at `record` in `memory` (the program's memory, an
 * ArrayBuffer), with `table` the places that instrument.js numbered. Returns { kind, text }:
 * kind one of FAULT, text the report as the sanitizers write it.
 */
export function faultReport(memory, record, table) {
  const view = new DataView(memory);
  const bytes = new Uint8Array(memory);
  const word = (name, i = 0) => view.getUint32(record + 4 * (WORD[name] + i), true);
  const at = (address) => view.getUint32(address, true);
  const text = (address) => {
    let end = address;
    while (end < bytes.length && bytes[end] !== 0) end++;
    return new TextDecoder().decode(bytes.subarray(address, end));
  };
  const kind = word("kind");
  const address = word("address");

  // The learner's calls that were running, innermost first: each with its place.
  const depth = word("depth");
  const frames = [];
  for (let d = depth - 1; d >= Math.max(0, depth - STACK_DEPTH); d--) {
    const slot = d % STACK_DEPTH;
    const fn = view.getUint32(record + 4 * (WORD.functions + slot), true);
    const call = view.getUint32(record + 4 * (WORD.functions + STACK_DEPTH + slot), true);
    const top = view.getUint32(record + 4 * (WORD.functions + 2 * STACK_DEPTH + slot), true);
    frames.push({ name: table.functions[fn] ?? "?", site: d === depth - 1 ? word("site") : call, top });
  }
  // The call that returned last, in the slot after the running ones, with the place it left from.
  const slot = depth % STACK_DEPTH;
  const slotWord = (row) => view.getUint32(record + 4 * (WORD.functions + row * STACK_DEPTH + slot), true);
  const returned = { name: table.functions[slotWord(0)] ?? "?", site: slotWord(1), top: slotWord(2) };
  const placed = (site) => {
    const place = table.sites[site];
    return place ? ` ${place.file}:${place.line}:${place.column}` : "";
  };
  const stack = (list = frames) =>
    list.map((frame, i) => `    #${i} ${hex(0)} in ${frame.name}${placed(frame.site)}`).join("\n");
  const at0 = (site) => {
    const place = table.sites[site];
    return `    #0 ${hex(0)} in ${place ? table.functions[place.fn] : "?"}${placed(site)}`;
  };

  const access = `${word("write") ? "WRITE" : "READ"} of size ${word("size")} at ${hex(address)} thread T0`;
  const heading = (what) => `==1==ERROR: AddressSanitizer: ${what}`;

  if (kind === FAULT.access) {
    // A granule that may be used in part: its first bytes, and the rest as the next one says.
    let shadow = word("shadow");
    if (shadow > 0 && shadow < 8) shadow = bytes[((address + 8) >>> 3) + SHADOW_OFFSET];
    const name = SHADOW[shadow] ?? "unknown-crash";
    const described = describeAccess({ shadow, address, at, text, frames, returned, table, word, placed });
    return {
      kind,
      text: [
        heading(`${name} on address ${hex(address)} at pc ${hex(0)} bp ${hex(0)} sp ${hex(0)}`),
        access,
        stack(),
        "",
        described,
        `SUMMARY: AddressSanitizer: ${name}${placed(frames[0]?.site)} in ${frames[0]?.name ?? "?"}`,
      ].join("\n"),
    };
  }
  if (kind === FAULT.null) {
    return {
      kind,
      text: [
        heading(`SEGV on unknown address ${hex(address)} (pc ${hex(0)} bp ${hex(0)} sp ${hex(0)} T0)`),
        `==1==The signal is caused by a ${word("write") ? "WRITE" : "READ"} memory access.`,
        "==1==Hint: address points to the zero page.",
        stack(),
        "",
        `SUMMARY: AddressSanitizer: SEGV${placed(frames[0]?.site)} in ${frames[0]?.name ?? "?"}`,
      ].join("\n"),
    };
  }
  if (kind === FAULT.unwritten) {
    return {
      kind,
      text: [
        "==1==WARNING: MemorySanitizer: use-of-uninitialized-value",
        stack(),
        "",
        describeOrigin({ address, at, text, frames, bytes, view, record, placed }),
        "",
        `SUMMARY: MemorySanitizer: use-of-uninitialized-value${placed(frames[0]?.site)} in ${frames[0]?.name ?? "?"}`,
      ].join("\n"),
    };
  }
  if (kind === FAULT.doubleFree || kind === FAULT.badFree) {
    const block = heapBlock(address + 0, at, word);
    const lines = [
      kind === FAULT.doubleFree
        ? heading(`attempting double-free on ${hex(address)} in thread T0:`)
        : heading(`attempting free on address which was not malloc()-ed: ${hex(address)} in thread T0`),
      `    #0 ${hex(0)} in free`,
      stack(frames).replace(/#(\d+)/g, (_, n) => `#${Number(n) + 1}`),
    ];
    if (block) lines.push("", ...heapLines(block, address, 0, placed, at0));
    lines.push("", `SUMMARY: AddressSanitizer: ${kind === FAULT.doubleFree ? "double-free" : "bad-free"}`);
    return { kind, text: lines.join("\n") };
  }
  if (kind === FAULT.mismatch) {
    const block = heapBlock(address + 0, at, word);
    const back = way(word("check"));
    const lines = [
      heading(`alloc-dealloc-mismatch (${way(block?.way).named} vs ${back.backNamed}) on ${hex(address)}`),
      `    #0 ${hex(0)} in ${back.back}`,
      stack(frames).replace(/#(\d+)/g, (_, n) => `#${Number(n) + 1}`),
    ];
    if (block) lines.push("", ...heapLines(block, address, 0, placed, at0));
    lines.push("", "SUMMARY: AddressSanitizer: alloc-dealloc-mismatch");
    return { kind, text: lines.join("\n") };
  }
  if (kind === FAULT.stack) {
    return {
      kind,
      text: [
        heading(`stack-overflow on address ${hex(word("stackNow"))} (pc ${hex(0)} bp ${hex(0)} sp ${hex(0)} T0)`),
        stack(),
        "",
        `SUMMARY: AddressSanitizer: stack-overflow${placed(frames[0]?.site)} in ${frames[0]?.name ?? "?"}`,
      ].join("\n"),
    };
  }
  if (kind === FAULT.loop || kind === FAULT.aborted) {
    return {
      kind,
      text: [
        heading(`ABRT on unknown address ${hex(0)} (pc ${hex(0)} bp ${hex(0)} sp ${hex(0)} T0)`),
        stack(),
        "",
        `SUMMARY: AddressSanitizer: ABRT${placed(frames[0]?.site)} in ${frames[0]?.name ?? "?"}`,
      ].join("\n"),
    };
  }
  if (kind === FAULT.outOfMemory) {
    return {
      kind,
      text: [
        heading(`out of memory: allocator is trying to allocate ${hex(word("size"))} bytes`),
        `    #0 ${hex(0)} in malloc`,
        stack().replace(/#(\d+)/g, (_, n) => `#${Number(n) + 1}`),
        "",
        "SUMMARY: AddressSanitizer: out-of-memory",
      ].join("\n"),
    };
  }
  if (kind === FAULT.undefined) {
    return { kind, text: `${undefinedLine(word, at, text, view)}\n${stack()}` };
  }
  return { kind, text: `==1==ERROR: the program stopped at a fault of kind ${kind}\n${stack()}` };
}

// An object of a frame that the compiler's address checks laid out: the frame's start holds their
// word, then their description of its objects ("2 32 400 6 matriz:20 448 4 5 filas:21").
function frameAt(address, at, text, lowest) {
  for (let base = address & ~31; base >= lowest; base -= 32) {
    if (at(base) !== FRAME_MAGIC) continue;
    // Each object: its offset, its size, its name's length and its name, with ":LINE" after it
    // when the compile made debugging information.
    const words = text(at(base + 4)).split(" ");
    const count = Number(words[0]);
    const objects = [];
    for (let i = 0, w = 1; i < count && w + 3 < words.length + 1; i++, w += 4) {
      const [name, line] = words[w + 3].split(":");
      objects.push({ begin: Number(words[w]), size: Number(words[w + 1]), name, line: line ? Number(line) : null });
    }
    if (objects.length) return { base, objects };
  }
  return null;
}

// Which of a frame's objects an access at `offset` concerns: the one it is in, or else the nearest.
function nearestObject(objects, offset) {
  let best = null;
  for (const object of objects) {
    const end = object.begin + object.size;
    const distance = offset < object.begin ? object.begin - offset : offset >= end ? offset - end + 1 : 0;
    if (!best || distance < best.distance) best = { ...object, distance };
  }
  return best;
}

// The learner's frame that holds `address`: the innermost whose stack, when it started, was above it.
function frameOf(address, frames) {
  return frames.find((frame) => frame.top > address) ?? frames[frames.length - 1];
}

function describeAccess({ shadow, address, at, text, frames, returned, table, word, placed }) {
  if (shadow === 0xf9) {
    for (const global of globalsOf(at, word)) {
      if (address >= global.begin && address < global.begin + global.sizeWithRedzone) {
        const place = global.location
          ? `${text(at(global.location))}:${at(global.location + 4)}:${at(global.location + 8)}`
          : "?";
        const offset = address - global.begin;
        const where =
          offset >= global.size ? `${offset - global.size} bytes to the right of` : `${offset} bytes inside of`;
        return (
          `${hex(address)} is located ${where} global variable '${text(global.name)}' defined in ` +
          `'${place.replace(/^\//, "")}' (${hex(global.begin)}) of size ${global.size}`
        );
      }
    }
    return `${hex(address)} is located in a global variable's redzone`;
  }
  if (shadow === 0xfa || shadow === 0xfd || shadow === 0xfc) {
    const block = heapBlock(address, at, word);
    if (block) return heapLines(block, address, shadow, placed, (site) => siteFrame(site, table, placed)).join("\n");
    return `${hex(address)} is located in the heap`;
  }
  // A frame that has returned stands below the stack's bound, as it was left.
  const gone = shadow === STACK_RETURNED && returned.top > address;
  const frame = frameAt(address, at, text, gone ? address - MAX_FRAME : word("stackNow") - 128);
  if (!frame && gone) {
    // Its objects' description is gone with it: the function is named alone.
    return [
      `Address ${hex(address)} is located in stack of thread T0 at offset 0 in frame`,
      `    #0 ${hex(0)} in ${returned.name}${placed(returned.site)}`,
      "",
      "  This frame has 0 object(s):",
    ].join("\n");
  }
  if (!frame) {
    return `Address ${hex(address)} is located in stack of thread T0`;
  }
  const offset = address - frame.base;
  const owner = gone ? returned : frameOf(address, frames);
  const object = nearestObject(frame.objects, offset);
  const lines = [
    `Address ${hex(address)} is located in stack of thread T0 at offset ${offset} in frame`,
    // The frame's function with where it stood, as its own frame says it: the objects' lines are
    // known only to a compile with debugging information, and their declarations are looked up
    // from that place.
    `    #0 ${hex(0)} in ${owner?.name ?? "?"}${owner ? placed(owner.site) : ""}`,
    "",
    `  This frame has ${frame.objects.length} object(s):`,
  ];
  for (const each of frame.objects) {
    let note = "";
    if (object && each.name === object.name && each.begin === object.begin) {
      const end = each.begin + each.size;
      const how = offset >= end ? "overflows" : offset < each.begin ? "underflows" : "is inside";
      note = ` <== Memory access at offset ${offset} ${how} this variable`;
    }
    const line = each.line ? ` (line ${each.line})` : "";
    lines.push(`    [${each.begin}, ${each.begin + each.size}) '${each.name}'${line}${note}`);
  }
  return lines.join("\n");
}

function siteFrame(site, table, placed) {
  const place = table.sites[site];
  return `    #0 ${hex(0)} in ${place ? table.functions[place.fn] : "?"}${placed(site)}`;
}

// The globals that the compiler described, each { begin, size, sizeWithRedzone, name, location }.
function* globalsOf(at, word) {
  const registry = word("globals");
  for (let i = 0; i < word("registered"); i++) {
    const array = at(registry + 8 * i);
    const count = at(registry + 8 * i + 4);
    for (let g = 0; g < count; g++) {
      const entry = array + 32 * g;
      yield {
        begin: at(entry),
        size: at(entry + 4),
        sizeWithRedzone: at(entry + 8),
        name: at(entry + 12),
        location: at(entry + 24),
      };
    }
  }
}

// The heap block that `address` falls in or just after: its header, 32 bytes before what it gives.
function heapBlock(address, at, word) {
  const lowest = Math.max(0, address - 1024 * 1024);
  for (let header = (address & ~15) - BLOCK_HEADER + 16; header >= lowest; header -= 16) {
    const magic = at(header);
    if (magic === BLOCK_MAGIC || magic === FREED_MAGIC) {
      return {
        user: header + BLOCK_HEADER,
        size: at(header + 4),
        site: at(header + 12),
        freedAt: at(header + 16),
        way: at(header + 24),
        freed: magic === FREED_MAGIC,
      };
    }
  }
  void word;
  return null;
}

function heapLines(block, address, shadow, placed, frameLine) {
  const offset = address - block.user;
  const where =
    offset < 0
      ? `${-offset} bytes to the left of`
      : offset >= block.size
        ? `${offset - block.size} bytes to the right of`
        : `${offset} bytes inside of`;
  const lines = [
    `${hex(address)} is located ${where} ${block.size}-byte region [${hex(block.user)},${hex(block.user + block.size)})`,
  ];
  if (block.freed) {
    lines.push(
      "freed by thread T0 here:",
      `    #0 ${hex(0)} in ${way(block.way).back}`,
      frameLine(block.freedAt).replace("#0", "#1"),
      "",
    );
    lines.push("previously allocated by thread T0 here:");
  } else {
    lines.push("allocated by thread T0 here:");
  }
  lines.push(`    #0 ${hex(0)} in ${way(block.way).given}`, frameLine(block.site).replace("#0", "#1"));
  void shadow;
  void placed;
  return lines;
}

// Where a value read before it was written came from: an object of a frame, or the heap.
function describeOrigin({ address, at, text, frames, placed }) {
  const lowest = frames.length ? Math.min(...frames.map((f) => f.top)) - 64 * 1024 : address - 64 * 1024;
  const owner = frameOf(address, frames);
  const frame =
    address < (frames[0]?.top ?? 0) || frames.length ? frameAt(address, at, text, Math.max(0, lowest)) : null;
  if (frame) {
    const object = nearestObject(frame.objects, address - frame.base);
    if (object && object.distance === 0) {
      return [
        `  Uninitialized value was created by an allocation of '${object.name}' in the stack frame of function '${owner?.name ?? "?"}'`,
        `    #0 ${hex(0)} in ${owner?.name ?? "?"}${owner ? placed(owner.site) : ""}`,
      ].join("\n");
    }
  }
  const block = heapBlock(address, at, () => 0);
  if (block) {
    return ["  Uninitialized value was created by a heap allocation", `    #0 ${hex(0)} in malloc`].join("\n");
  }
  return `  Uninitialized value was created by an allocation in the stack frame of function '${owner?.name ?? "?"}'`;
}

// UndefinedBehaviorSanitizer's line for a check that failed: "FILE:LINE:COL: runtime error: ...".
function undefinedLine(word, at, text, view) {
  const data = word("data");
  const file = text(at(data)).replace(/^\//, "");
  const line = at(data + 4);
  const column = at(data + 8);
  // The compiler writes a type's name quoted, and an array's without the space that the
  // sanitizer's own messages put before its bounds.
  const type = (pointer) => ({
    kind: view.getUint16(pointer, true),
    info: view.getUint16(pointer + 2, true),
    name: text(pointer + 4)
      .replace(/^'(.*)'$/, "$1")
      .replace(/(\S)\[/, "$1 ["),
  });
  // A value as the compiler passes it: in the handle, or where it points, when wider than it.
  const value = (handle, descriptor) => {
    if (descriptor.kind === 0) {
      const bits = 1 << (descriptor.info >> 1);
      const signed = (descriptor.info & 1) === 1;
      const raw = bits <= 32 ? BigInt(handle >>> 0) : view.getBigUint64(handle, true);
      const masked = BigInt.asUintN(bits, raw);
      return String(signed ? BigInt.asIntN(bits, masked) : masked);
    }
    if (descriptor.kind === 1) {
      const bits = descriptor.info;
      const number =
        bits === 32 ? new Float32Array(new Uint32Array([handle]).buffer)[0] : view.getFloat64(handle, true);
      return String(number);
    }
    return String(handle);
  };
  const [a, b] = [word("values"), word("values", 1)];
  const where = `${file}:${line}:${column}: runtime error: `;
  const check = word("check");
  const one = type(at(data + 12));
  const operator = { [UNDEFINED.add]: "+", [UNDEFINED.sub]: "-", [UNDEFINED.mul]: "*" };
  if (operator[check]) {
    return `${where}signed integer overflow: ${value(a, one)} ${operator[check]} ${value(b, one)} cannot be represented in type '${one.name}'`;
  }
  if (check === UNDEFINED.negate) {
    return `${where}negation of ${value(a, one)} cannot be represented in type '${one.name}'; cast to an unsigned type to negate this value to itself`;
  }
  if (check === UNDEFINED.divrem) {
    return value(b, one) === "0"
      ? `${where}division by zero`
      : `${where}division of ${value(a, one)} by ${value(b, one)} cannot be represented in type '${one.name}'`;
  }
  if (check === UNDEFINED.shift) {
    const left = one;
    const right = type(at(data + 16));
    const exponent = value(b, right);
    if (Number(exponent) < 0) return `${where}shift exponent ${exponent} is negative`;
    const width = 1 << (left.info >> 1);
    if (Number(exponent) >= width) {
      return `${where}shift exponent ${exponent} is too large for ${width}-bit type '${left.name}'`;
    }
    if (value(a, left).startsWith("-")) return `${where}left shift of negative value ${value(a, left)}`;
    return `${where}left shift of ${value(a, left)} by ${exponent} places cannot be represented in type '${left.name}'`;
  }
  if (check === UNDEFINED.bounds) {
    const index = type(at(data + 16));
    return `${where}index ${value(a, index)} out of bounds for type '${one.name}'`;
  }
  if (check === UNDEFINED.null || check === UNDEFINED.misaligned) {
    const kinds = [
      "load of",
      "store to",
      "reference binding to",
      "member access within",
      "member call on",
      "constructor call on",
      "downcast of",
      "downcast of",
      "upcast of",
      "cast to virtual base of",
      "_Nonnull binding to",
      "dynamic operation on",
    ];
    const how = kinds[view.getUint8(data + 17)] ?? "access of";
    if (check === UNDEFINED.null) return `${where}${how} null pointer of type '${one.name}'`;
    const alignment = 1 << view.getUint8(data + 16);
    return `${where}${how} misaligned address ${hex(a)} for type '${one.name}', which requires ${alignment} byte alignment`;
  }
  if (check === UNDEFINED.invalid) {
    return `${where}load of value ${value(a, one)}, which is not a valid value for type '${one.name}'`;
  }
  if (check === UNDEFINED.return) {
    return `${where}execution reached the end of a value-returning function without returning a value`;
  }
  if (check === UNDEFINED.unreachable) return `${where}execution reached an unreachable program point`;
  if (check === UNDEFINED.vla) {
    return `${where}variable length array bound evaluates to non-positive value ${value(a, one)}`;
  }
  if (check === UNDEFINED.floatCast) {
    const from = type(at(data + 12));
    const to = type(at(data + 16));
    return `${where}${value(a, from)} is outside the range of representable values of type '${to.name}'`;
  }
  return `${where}undefined behavior`;
}

/**
 * `report` (see faultReport) of a program that called abort because the C++ library threw
 * `stderr` says what: the library's throw put in as its innermost frame
 * (`std::__throw_invalid_argument`), as a native stack shows it. The program is built without
 * exceptions, and the library says on the standard error what it would have thrown.
 */
export function withThrow(report, stderr) {
  const thrown = /(\w+) was thrown in -fno-exceptions mode/.exec(stderr)?.[1];
  if (!thrown) return report;
  const lines = report.text.split("\n");
  const first = lines.findIndex((line) => /^ {4}#\d+ /.test(line));
  if (first < 0) return report;
  const renumbered = lines.map((line, i) =>
    i >= first ? line.replace(/^( {4}#)(\d+)/, (_, mark, n) => `${mark}${Number(n) + 1}`) : line,
  );
  renumbered.splice(first, 0, `    #0 ${hex(0)} in std::__throw_${thrown}(char const*)`);
  return { ...report, text: renumbered.join("\n") };
}
