// What changed in a variable's value for the step view: which of its parts the program has
// written, and where two readings of it differ.
import { isCharacter } from "./format.js";
import { libraryKind } from "./library-layouts.js";
import { MAX_ITEMS } from "./value-reader.js";

/**
 * Which parts of the value of type `t` at `address` the program has written, from `written`,
 * a memory whose bytes are 1 where the program wrote: the value's shape with true or false for
 * each element or field, and true or false alone for a part that is all one or all the other.
 */
export function writtenMask(written, t, address) {
  const leaf = (start, size) => {
    const place = written.find(start, Math.max(size, 1));
    if (!place) return true;
    for (let i = 0; i < size; i++) if (place.view.getUint8(place.at + i)) return true;
    return false;
  };
  const collapse = (parts) => (parts.every((p) => p === true) ? true : parts.every((p) => p === false) ? false : null);
  // A char array that is not a row of another array is one text (see value-reader.js): written
  // as a whole once any of it is.
  const visit = (type, at, row = false) => {
    if (type.kind === "array" && !row && isCharacter(type.element)) return leaf(at, type.size);
    if (type.kind === "array" && type.element.size) {
      const items = [];
      for (let i = 0; i < Math.min(type.count, MAX_ITEMS); i++) {
        items.push(visit(type.element, at + i * type.element.size, true));
      }
      return collapse(items) ?? items;
    }
    if (type.kind === "record" && !type.incomplete && !libraryKind(type)) {
      const bases = type.bases.map((b) => visit(b.type, at + b.offset));
      const fields = {};
      for (const f of type.fields) if (!f.artificial) fields[f.name] = visit(f.type, at + f.offset);
      return collapse([...bases, ...Object.values(fields)]) ?? { bases, fields };
    }
    return leaf(at, type.size);
  };
  return visit(t, address);
}

/**
 * The places where two values differ, added to `out` as `path` followed by the element or
 * field ("main: matriz[1][2]", "main: ciclomotor.peso": a base class's fields are the
 * object's).
 */
export function differences(before, after, path, out) {
  if (typeof before === "string" || typeof after === "string") {
    if (before !== after) out.push(path);
  } else if (Array.isArray(before) || Array.isArray(after)) {
    if (!Array.isArray(before) || !Array.isArray(after)) out.push(path);
    else {
      for (let i = 0; i < Math.max(before.length, after.length); i++) {
        differences(before[i], after[i], `${path}[${i}]`, out);
      }
    }
  } else if (before?.fields && after?.fields) {
    if (before.type !== after.type) return void out.push(path);
    for (let i = 0; i < Math.max(before.bases.length, after.bases.length); i++) {
      differences(before.bases[i], after.bases[i], path, out);
    }
    for (const name of new Set([...Object.keys(before.fields), ...Object.keys(after.fields)])) {
      differences(before.fields[name], after.fields[name], `${path}.${name}`, out);
    }
  } else if (before && after && "reference" in before && "reference" in after) {
    if (before.reference !== after.reference) out.push(path);
    else differences(before.value, after.value, path, out);
  } else if (before && after && "pointer" in before && "pointer" in after) {
    // A pointer into an array changes too when the element it points at does.
    if (before.pointer !== after.pointer || before.text !== after.text) out.push(path);
    else differences(before.value, after.value, path, out);
  } else if (before !== after) {
    out.push(path);
  }
}
