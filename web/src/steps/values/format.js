// Numbers and characters as C++ source writes them, from their bytes and their type (see
// describeType): "96.5", "-0", "inf", "'c'", "'\\n'", "true", "ROJO", the shortest decimal that reads
// back as the same float; and what a value shows when it cannot be read.

/** What a value that cannot be read shows, in the learner's words. */
export const UNREADABLE = "no se puede mostrar";

/** Whether `t` is a character type, whose values show as characters and whose pointers as text. */
export const isCharacter = (t) =>
  t.kind === "base" && t.size === 1 && (t.encoding === "char" || t.encoding === "uchar");

// A float as the shortest decimal that reads back as the same float, as source code writes it.
function formatFloat(x, single) {
  if (Number.isNaN(x)) return "nan";
  if (!Number.isFinite(x)) return x < 0 ? "-inf" : "inf";
  if (Object.is(x, -0)) return "-0";
  if (!single) return String(x);
  for (let digits = 1; digits < 9; digits++) {
    const text = x.toPrecision(digits);
    if (Math.fround(Number(text)) === x) return String(Number(text));
  }
  return String(Number(x.toPrecision(9)));
}

// A binary128 long double, as near as a double comes.
function longDouble(view, at) {
  const high = view.getBigUint64(at + 8, true);
  const low = view.getBigUint64(at, true);
  const sign = high >> 63n ? -1 : 1;
  const exponent = Number((high >> 48n) & 0x7fffn);
  const fraction = Number(high & 0xffffffffffffn) / 2 ** 48 + Number(low) / 2 ** 112;
  if (exponent === 0x7fff) return fraction ? NaN : sign * Infinity;
  if (exponent === 0) return sign * fraction * 2 ** -16382;
  return sign * (1 + fraction) * 2 ** (exponent - 16383);
}

const ESCAPES = { 0: "\\0", 9: "\\t", 10: "\\n", 13: "\\r", 39: "\\'", 92: "\\\\" };

/** A character as C++ source writes it: 'c', '\n', '\xe1'. */
export function formatChar(code) {
  const byte = code & 0xff;
  if (ESCAPES[byte]) return `'${ESCAPES[byte]}'`;
  if (byte < 32 || byte >= 127) return `'\\x${byte.toString(16).padStart(2, "0")}'`;
  return `'${String.fromCharCode(byte)}'`;
}

/** The value of the base type `t` at `at` in `view`, as source code writes it. */
export function formatBase(view, at, t) {
  const { size, encoding } = t;
  if (encoding === "float") {
    if (size === 4) return formatFloat(view.getFloat32(at, true), true);
    if (size === 8) return formatFloat(view.getFloat64(at, true), false);
    if (size === 16) return formatFloat(longDouble(view, at), false);
  }
  if (encoding === "bool") return view.getUint8(at) ? "true" : "false";
  if (encoding === "char" || encoding === "uchar") return formatChar(view.getUint8(at));
  if (encoding === "utf" && size <= 4) {
    const code = size === 1 ? view.getUint8(at) : size === 2 ? view.getUint16(at, true) : view.getUint32(at, true);
    return code >= 32 && code < 0x110000 && code !== 127 ? `'${String.fromCodePoint(code)}'` : String(code);
  }
  const signed = encoding === "signed";
  switch (size) {
    case 1:
      return String(signed ? view.getInt8(at) : view.getUint8(at));
    case 2:
      return String(signed ? view.getInt16(at, true) : view.getUint16(at, true));
    case 4:
      return String(signed ? view.getInt32(at, true) : view.getUint32(at, true));
    case 8:
      return String(signed ? view.getBigInt64(at, true) : view.getBigUint64(at, true));
    default:
      return UNREADABLE;
  }
}

/** The enumerator of `t` whose value is `n`, or the number when there is none. */
export function enumName(t, n) {
  return t.values.get(n) ?? String(n);
}
