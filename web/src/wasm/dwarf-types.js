// The types of a program's variables, as its DWARF (dwarf.js) describes them, for reading values
// from memory and for naming the types as C++ spells them: "int", "const char *", "int (*)[10]",
// "int[3][4]". What DWARF leaves unnamed (a class without a name, a function's type) is named by
// the caller.
import { AT, TAG } from "./dwarf.js";

const ENCODINGS = {
  1: "address",
  2: "bool",
  4: "float",
  5: "signed",
  6: "char",
  7: "unsigned",
  8: "uchar",
  16: "utf",
};

/** Whether the class `entry` is a lambda's closure: it has no name, and an operator(). */
export const isClosure = (entry) =>
  entry.at[AT.name] === undefined &&
  entry.children.some((c) => c.tag === TAG.subprogram && c.at[AT.name] === "operator()");

// Names that spell nothing but what DWARF says.
const DWARF_NAMES = { record: ({ name }) => name ?? "", functionType: "function" };

/**
 * What the type at `offset` among `types` (the entries by offset) is. Descriptions are kept in
 * `cache`, so that a type that refers to itself (a list's node) is one object; `names` names
 * what DWARF does not: `record({ name, closure })` a class (name undefined when it has none,
 * closure when it is a lambda's), `functionType` a function's type.
 *   { kind: "base", name, size, encoding }     encoding: signed, unsigned, char, uchar, bool, float, utf
 *   { kind: "enum", name, size, values }       values: Map from number to name
 *   { kind: "pointer" | "reference", name, size, target }
 *   { kind: "array", name, size, element, count }
 *   { kind: "record", name, recordName, size, bases: [{ type, offset }], fields: [{ name, type,
 *     offset, bitSize?, bitOffset?, artificial? }], incomplete }   recordName: DWARF's own name
 *   { kind: "other", name, size }              void, a function, anything else
 * A field is artificial when the compiler made it: the pointer to the virtual table.
 */
export function describeType(types, offset, { cache = new Map(), names = DWARF_NAMES } = {}) {
  const describe = (at) => {
    if (at === undefined) return { kind: "other", name: "void", size: 0 };
    if (cache.has(at)) return cache.get(at);
    const entry = types.get(at);
    const d = { kind: "other", name: "?", size: entry.at[AT.byteSize] ?? 0 };
    cache.set(at, d);
    const inner = () => describe(entry.at[AT.type]?.ref);
    switch (entry.tag) {
      case TAG.base:
        Object.assign(d, { kind: "base", name: entry.at[AT.name], encoding: ENCODINGS[entry.at[AT.encoding]] ?? "?" });
        break;
      case TAG.typedef:
      case TAG.const:
      case TAG.volatile:
      case TAG.restrict:
      case TAG.atomic: {
        const t = inner();
        const prefix = entry.tag === TAG.const ? "const " : entry.tag === TAG.volatile ? "volatile " : "";
        Object.assign(d, t, { name: entry.tag === TAG.typedef ? entry.at[AT.name] : prefix + t.name });
        break;
      }
      case TAG.pointer:
      case TAG.reference:
      case TAG.rvalueReference: {
        const target = inner();
        const mark = entry.tag === TAG.pointer ? "*" : entry.tag === TAG.reference ? "&" : "&&";
        // A pointer to int[10] is written int (*)[10].
        const name = target.kind === "array" ? target.name.replace("[", ` (${mark})[`) : `${target.name} ${mark}`;
        Object.assign(d, {
          kind: entry.tag === TAG.pointer ? "pointer" : "reference",
          name,
          size: d.size || 4,
          target,
        });
        break;
      }
      case TAG.array: {
        const element = inner();
        const counts = entry.children
          .filter((c) => c.tag === TAG.subrange)
          .map((c) => c.at[AT.count] ?? (c.at[AT.upperBound] !== undefined ? c.at[AT.upperBound] + 1 : 0));
        // int[10][10] is one entry with two subranges: here an array of arrays.
        let t = element;
        for (let i = counts.length - 1; i >= 0; i--) {
          const base = t.kind === "array" ? t.name.replace(/\[.*$/, "") : t.name;
          const name = `${base}${counts
            .slice(i)
            .map((n) => `[${n}]`)
            .join("")}`;
          t = { kind: "array", name, size: counts[i] * t.size, element: t, count: counts[i] };
        }
        Object.assign(d, t);
        break;
      }
      case TAG.enumeration: {
        const values = new Map();
        for (const c of entry.children) {
          if (c.tag === TAG.enumerator) values.set(Number(c.at[AT.constValue]), c.at[AT.name]);
        }
        Object.assign(d, { kind: "enum", name: entry.at[AT.name] ?? "enum", values, size: d.size || 4 });
        break;
      }
      case TAG.class:
      case TAG.structure:
      case TAG.union: {
        const recordName = entry.at[AT.name];
        const name = names.record({ name: recordName, closure: isClosure(entry) });
        Object.assign(d, { kind: "record", name, bases: [], fields: [] });
        Object.assign(d, { recordName, incomplete: Boolean(entry.at[AT.declaration]) });
        for (const c of entry.children) {
          if (c.tag === TAG.inheritance) {
            d.bases.push({ type: describe(c.at[AT.type]?.ref), offset: c.at[AT.dataMemberLocation] ?? 0 });
          } else if (c.tag === TAG.member && !c.at[AT.declaration] && !c.at[AT.external]) {
            const location = c.at[AT.dataMemberLocation];
            const field = {
              name: c.at[AT.name] ?? "",
              type: describe(c.at[AT.type]?.ref),
              offset: typeof location === "number" ? location : 0,
            };
            // A bit-field: its bits, counted from the start of the record. DWARF 2 counted them, as
            // clang-14 still does, from the most significant bit of a storage unit of byte_size
            // bytes at the member's location: in a little-endian memory, from its other end.
            const bitSize = c.at[AT.bitSize];
            if (bitSize !== undefined) {
              const unit = c.at[AT.byteSize] ?? field.type.size;
              const fromTop = c.at[AT.bitOffset];
              const bitOffset =
                c.at[AT.dataBitOffset] ?? (fromTop === undefined ? 0 : field.offset * 8 + unit * 8 - fromTop - bitSize);
              Object.assign(field, { bitSize, bitOffset, offset: Math.floor(bitOffset / 8) });
            }
            if (c.at[AT.artificial] || field.name.startsWith("_vptr")) field.artificial = true;
            d.fields.push(field);
          }
        }
        break;
      }
      case TAG.subroutineType:
        Object.assign(d, { name: names.functionType, size: 4 });
        break;
      default:
        d.name = entry.at[AT.name] ?? "?";
    }
    return d;
  };
  return describe(offset);
}
