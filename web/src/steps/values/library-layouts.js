// The C++ library's layouts of std::string and std::vector (libc++'s, as the page's compiler
// builds them), read through the fields that the DWARF names: where a string's characters and a
// vector's elements are in memory.
import { readBits, readU32 } from "./memory.js";

const field = (t, name) => t.fields?.find((f) => f.name === name);

/** Which of the standard library's types `t` is shown by its contents: "string", "vector" or null. */
export function libraryKind(t) {
  if (t.kind !== "record" || !t.recordName) return null;
  if (/^basic_string<char\b/.test(t.recordName)) return "string";
  if (/^vector<(?!bool\b)/.test(t.recordName)) return "vector";
  return null;
}

/**
 * Where a std::string's characters are, from the C++ library's layout as the DWARF gives it:
 * { data, size, inside } (inside: in the string object itself), or null.
 */
export function stringParts(memory, t, address) {
  const rep = field(t, "__rep_");
  const short = rep && field(rep.type, "__s");
  const long = rep && field(rep.type, "__l");
  const isLong = short && field(short.type, "__is_long_");
  if (!isLong || !long) return null;
  const at = address + rep.offset;
  const head = memory.find(at, t.size - rep.offset);
  if (!head) return null;
  if (!readBits(head.view, head.at + short.offset, isLong)) {
    const size = readBits(head.view, head.at + short.offset, field(short.type, "__size_"));
    return { data: at + short.offset + field(short.type, "__data_").offset, size, inside: true };
  }
  const data = readU32(memory, at + long.offset + field(long.type, "__data_").offset);
  const size = readU32(memory, at + long.offset + field(long.type, "__size_").offset);
  return data === null || size === null ? null : { data, size, inside: false };
}

/** Where a std::vector's elements are: { data, count, element }, or null. */
export function vectorParts(memory, t, address) {
  const begin = field(t, "__begin_");
  const end = field(t, "__end_");
  const element = begin?.type?.target;
  if (!end || !element?.size) return null;
  const from = readU32(memory, address + begin.offset);
  const to = readU32(memory, address + end.offset);
  if (from === null || to === null || to < from) return null;
  return { data: from, count: Math.floor((to - from) / element.size), element };
}
