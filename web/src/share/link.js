// A learner's files in a link: the site's address whose fragment (#archivos=...) holds them,
// compressed by the browser's own CompressionStream (raw deflate), followed by the CRC-32 of
// those bytes, and written in base64url. Nothing goes to any server: the fragment stays in the
// browser. The CRC-32 is of the link's own bytes, not of the text: deflate ignores some bits
// (its last byte's padding), and a link changed there is refused too. A CRC-32 tells every
// change of up to 32 bits in a row, so every character changed, or any few in a row, and almost
// every cut.
//
// What comes in a link is untrusted: its size is bounded before and after it is unpacked, it
// must be the one way of writing its bytes, its CRC-32 right, unpack whole, be UTF-8 and JSON of the right shape,
// its files' names plain .cpp and .h names; anything else is refused with a Spanish message,
// and the caller changes nothing. The files are only ever put in the editors as text.

/** The fragment's start that says it holds files. */
export const PREFIX = "#archivos=";
/** The longest fragment that the page reads, in characters. */
export const MAX_FRAGMENT = 32_000;
/** The most text that a link may hold once unpacked, in bytes, and the most files. */
export const MAX_BYTES = 100_000;
export const MAX_FILES = 12;

/** A file name that the page takes: letters without accents, digits, - and _, then .cpp or .h. */
export const FILE_NAME = /^[A-Za-z_][A-Za-z0-9_-]{0,39}\.(cpp|h)$/;
// An exercise's name, as the lessons have them (radimet-pi).
const EXERCISE = /^[a-z][a-z0-9]*(-[a-z0-9]+)+$/;

/** A link that the page refuses, with what it says to the learner. */
export class BadLink extends Error {}

const DAMAGED =
  "Este enlace está cortado o alterado y no se puede leer. No se cambió nada. Pide el enlace otra vez y cópialo entero.";
const TOO_BIG = `Este enlace es demasiado grande: un enlace lleva como mucho ${MAX_BYTES / 1000} KB de código. No se cambió nada.`;
export const TOO_BIG_TO_SHARE =
  `Tus archivos son demasiado grandes para un enlace: caben como mucho unos ${MAX_BYTES / 1000} KB de código. ` +
  "Usa «Descargar» para guardarlos.";

// CRC-32 (the polynomial of zip and PNG), one table made at first use.
let table = null;
function crc32(bytes) {
  table ??= Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  let crc = 0xffffffff;
  for (const byte of bytes) crc = table[(crc ^ byte) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}
const CRC_BYTES = 4;

const toBase64Url = (bytes) => {
  let binary = "";
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
};
const fromBase64Url = (text) => {
  const binary = atob(text.replace(/-/g, "+").replace(/_/g, "/"));
  return Uint8Array.from(binary, (char) => char.charCodeAt(0));
};

// Bytes through a (de)compression stream, `limit` bytes out at most (null past it).
async function through(stream, bytes, limit = Infinity) {
  const writer = stream.writable.getWriter();
  writer.write(bytes).catch(() => {});
  writer.close().catch(() => {});
  const reader = stream.readable.getReader();
  const parts = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.length;
    if (size > limit) {
      reader.cancel().catch(() => {});
      return null;
    }
    parts.push(value);
  }
  const out = new Uint8Array(size);
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}

/**
 * The link to the page at `address` (a URL or its text; its own fragment is left out) that holds
 * `files` ({ name: text }) and, where given, the exercise chosen. Rejects with BadLink when they
 * are too big for a link.
 */
export async function shareLink(address, files, exercise = undefined) {
  const json = JSON.stringify(exercise ? { files, exercise } : { files });
  const bytes = new TextEncoder().encode(json);
  if (bytes.length > MAX_BYTES) throw new BadLink(TOO_BIG_TO_SHARE);
  const fragment = await packBytes(bytes);
  if (fragment.length > MAX_FRAGMENT) throw new BadLink(TOO_BIG_TO_SHARE);
  const url = new URL(address);
  url.hash = "";
  return `${url.href.replace(/#$/, "")}${fragment}`;
}

/** The fragment that holds `bytes` as a link holds its files: deflated, sealed, in base64url. */
export async function packBytes(bytes) {
  const deflated = await through(new CompressionStream("deflate-raw"), bytes);
  const sealed = new Uint8Array(deflated.length + CRC_BYTES);
  sealed.set(deflated);
  new DataView(sealed.buffer).setUint32(deflated.length, crc32(deflated));
  return PREFIX + toBase64Url(sealed);
}

/** Whether the fragment `hash` (location.hash) is a link's files, good or bad. */
export const holdsFiles = (hash) => hash.startsWith(PREFIX);

/**
 * The files that the fragment `hash` holds: { files, exercise } (exercise null when the link
 * names none). Rejects with BadLink, its message for the learner, on a fragment that is too long,
 * cut or altered, or holds anything but files with good names.
 */
export async function readLink(hash) {
  if (!holdsFiles(hash)) throw new BadLink(DAMAGED);
  const packed = hash.slice(PREFIX.length);
  if (hash.length > MAX_FRAGMENT) throw new BadLink(TOO_BIG);
  if (!/^[A-Za-z0-9_-]+$/.test(packed) || packed.length % 4 === 1) throw new BadLink(DAMAGED);
  const sealed = fromBase64Url(packed);
  // Base64's last character may carry bits that no byte keeps: a link whose characters are not
  // the one way of writing its bytes was changed on the way.
  if (toBase64Url(sealed) !== packed || sealed.length <= CRC_BYTES) throw new BadLink(DAMAGED);
  const deflated = sealed.subarray(0, sealed.length - CRC_BYTES);
  const seal = new DataView(sealed.buffer, sealed.byteOffset).getUint32(deflated.length);
  if (crc32(deflated) !== seal) throw new BadLink(DAMAGED);
  let unpacked;
  try {
    unpacked = await through(new DecompressionStream("deflate-raw"), deflated, MAX_BYTES);
  } catch {
    throw new BadLink(DAMAGED);
  }
  if (unpacked === null) throw new BadLink(TOO_BIG);
  let held;
  try {
    held = JSON.parse(new TextDecoder("utf-8", { fatal: true }).decode(unpacked));
  } catch {
    throw new BadLink(DAMAGED);
  }
  return checked(held);
}

// The link's contents held to their shape: an object of files, each a good name and a text.
function checked(held) {
  const plain = (value) => typeof value === "object" && value !== null && !Array.isArray(value);
  if (!plain(held) || !plain(held.files)) throw new BadLink(DAMAGED);
  const extra = Object.keys(held).filter((key) => key !== "files" && key !== "exercise");
  const names = Object.keys(held.files);
  const good =
    extra.length === 0 &&
    names.length >= 1 &&
    names.length <= MAX_FILES &&
    names.every((name) => FILE_NAME.test(name) && typeof held.files[name] === "string") &&
    (held.exercise === undefined || (typeof held.exercise === "string" && EXERCISE.test(held.exercise)));
  if (!good) throw new BadLink(DAMAGED);
  return { files: Object.fromEntries(names.map((name) => [name, held.files[name]])), exercise: held.exercise ?? null };
}
