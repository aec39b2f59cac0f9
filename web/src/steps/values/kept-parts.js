// The parts of a variable's value that live elsewhere in memory, which a step must keep with the
// variable's own bytes for the value to be shown (value-reader.js): a long std::string's
// characters, a std::vector's elements and, once more, what those hold, and the text that a char
// pointer points at.
import { isCharacter } from "./format.js";
import { libraryKind, stringParts, vectorParts } from "./library-layouts.js";
import { readU32 } from "./memory.js";
import { MAX_C_STRING, MAX_ITEMS, MAX_TEXT } from "./value-reader.js";

const MAX_FOLLOWS = 64; // heap parts kept per variable

const plans = new WeakMap();

/**
 * The parts of a value of type `t` that live elsewhere in memory and must be kept with it:
 * [{ offset, kind, type }], kind "string", "vector" or "cstring" (what a char pointer points at).
 */
export function followPlan(t) {
  let plan = plans.get(t);
  if (plan) return plan;
  plan = [];
  const visit = (type, offset, depth) => {
    if (plan.length >= MAX_FOLLOWS || depth > 8) return;
    const kind = libraryKind(type);
    if (kind) plan.push({ offset, kind, type });
    else if (type.kind === "pointer" && isCharacter(type.target)) plan.push({ offset, kind: "cstring", type });
    else if (type.kind === "array" && type.element.size) {
      for (let i = 0; i < Math.min(type.count, MAX_ITEMS) && plan.length < MAX_FOLLOWS; i++) {
        visit(type.element, offset + i * type.element.size, depth + 1);
      }
    } else if (type.kind === "record" && !type.incomplete) {
      for (const b of type.bases) visit(b.type, offset + b.offset, depth + 1);
      for (const f of type.fields) if (!f.artificial && !f.bitSize) visit(f.type, offset + f.offset, depth + 1);
    }
  };
  visit(t, 0, 0);
  plans.set(t, plan);
  return plan;
}

/**
 * The stretches of memory, outside the value itself, that showing the value of type `t` at
 * `address` needs, read from `memory` (a LiveMemory): calls keep(address, length) for each (a
 * long string's characters, a vector's elements and, once more, what those hold; the text a
 * char pointer points at).
 */
export function followParts(memory, t, address, keep, depth = 0) {
  const limit = memory.view.byteLength;
  for (const { offset, kind, type } of followPlan(t)) {
    const at = address + offset;
    if (kind === "string") {
      const parts = stringParts(memory, type, at);
      if (parts && !parts.inside && parts.data) keep(parts.data, Math.min(parts.size, MAX_TEXT, limit - parts.data));
    } else if (kind === "vector") {
      const parts = vectorParts(memory, type, at);
      if (!parts?.data) continue;
      const count = Math.min(parts.count, MAX_ITEMS);
      keep(parts.data, Math.min(count * parts.element.size, limit - parts.data));
      if (depth < 1 && followPlan(parts.element).length) {
        for (let i = 0; i < count; i++) {
          followParts(memory, parts.element, parts.data + i * parts.element.size, keep, depth + 1);
        }
      }
    } else {
      const to = readU32(memory, at);
      if (to) keep(to, Math.min(MAX_C_STRING, limit - to));
    }
  }
}
