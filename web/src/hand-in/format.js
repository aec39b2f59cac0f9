// The hand-in file, version 1, as ejercicios/entrega.md describes it: made from a learner's work
// (makeHandIn) and read back with every check that a file from outside needs (readHandIn), for the
// practice tab and for the teacher's page. The command line's checker writes the same format
// (comprobador --hand-in).

/** What says that a file is a hand-in. */
export const FORMAT = "entrega-ejercicios-cpp";
/** The format's version that this module writes and reads. */
export const VERSION = 1;
/** A file over this many bytes is not read. */
export const MAX_BYTES = 1_000_000;
/** The longest learner's name or e-mail, in characters. */
export const MAX_NAME = 200;
/** The most files an exercise's sources may have. */
export const MAX_FILES = 20;

const PROGRAMS = ["ciclorep", "filsum", "radimet"];
const VERDICTS = ["bien", "mal"];
const ORIGINS = ["pagina", "consola"];
// A source's name: what a program's folder holds, and no path.
const FILE_NAME = /^[A-Za-z0-9_-][A-Za-z0-9_.-]*\.(cpp|h)$/;
const EXERCISE_NAME = /^[a-z0-9-]{1,60}$/;
const TIME = /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?Z$/;

/** A time as the format writes it: ISO 8601, UTC, to the second. */
export const isoTime = (date) => new Date(date).toISOString().replace(/\.\d+Z$/, "Z");

/**
 * The hand-in of `alumno` (and `correo`, or ""), made at `at` by the page of build `sitio`:
 * `exercises` maps each exercise tried to { programa, estado, comprobado (a Date or a time),
 * comprobaciones, fuentes }. Its text, as the learner saves it.
 */
export function makeHandIn({ alumno, correo = "", sitio = null, origen = "pagina", at = new Date(), exercises }) {
  const ejercicios = {};
  for (const [name, each] of Object.entries(exercises)) {
    ejercicios[name] = {
      programa: each.programa,
      estado: each.estado,
      comprobado: isoTime(each.comprobado),
      ...(each.comprobaciones ? { comprobaciones: each.comprobaciones } : {}),
      fuentes: { ...each.fuentes },
    };
  }
  const handIn = {
    formato: FORMAT,
    version: VERSION,
    alumno: alumno.trim(),
    correo: correo.trim(),
    hecha: isoTime(at),
    origen,
    sitio,
    ejercicios,
  };
  const problem = wrongIn(handIn);
  if (problem) throw new Error(`not a hand-in that can be read back: ${problem}`);
  return `${JSON.stringify(handIn, null, 2)}\n`;
}

/** A bad file, with the Spanish line that says what is wrong with it. */
export class BadHandIn extends Error {
  constructor(kind, line) {
    super(line);
    this.kind = kind; // "grande", "no-entrega", "cortada", "version", "danada"
  }
}

/**
 * Reads a hand-in from `bytes` (a Uint8Array or an ArrayBuffer): resolves to its object, as
 * version 1 has it; throws BadHandIn, whose message is one Spanish sentence about the file,
 * when it is not one this reader takes.
 */
export function readHandIn(bytes) {
  const data = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
  const large = tooLarge(data.byteLength);
  if (large) throw large;
  let text;
  try {
    text = new TextDecoder("utf-8", { fatal: true }).decode(data).replace(/^\uFEFF/, "");
  } catch {
    throw new BadHandIn("no-entrega", "no es una entrega: no es un archivo de texto.");
  }
  let value;
  try {
    value = JSON.parse(text);
  } catch {
    // A file that starts as a hand-in and does not end as JSON was cut on its way.
    if (/^\s*\{/.test(text) && text.includes(`"${FORMAT}"`)) {
      throw new BadHandIn("cortada", "está incompleta: el archivo se cortó antes de su final.");
    }
    throw new BadHandIn("no-entrega", "no es una entrega: no es un archivo de entregas de estos ejercicios.");
  }
  if (!isObject(value) || value.formato !== FORMAT) {
    throw new BadHandIn("no-entrega", "no es una entrega: no es un archivo de entregas de estos ejercicios.");
  }
  if (value.version !== VERSION) {
    const which = Number.isInteger(value.version)
      ? `la versión ${value.version} del formato`
      : "una versión del formato";
    throw new BadHandIn(
      "version",
      `es de ${which}, que esta página no conoce: ábrela con una versión más nueva del sitio.`,
    );
  }
  const problem = wrongIn(value);
  if (problem) throw new BadHandIn("danada", `está dañada: ${problem}.`);
  return value;
}

/** The error of a file of `byteLength` bytes, over the limit, or null: a file need not be read to know. */
export function tooLarge(byteLength) {
  if (byteLength <= MAX_BYTES) return null;
  const megabytes = (byteLength / 1e6).toFixed(1).replace(".", ",");
  return new BadHandIn("grande", `pesa ${megabytes} MB, más que el límite de 1 MB de una entrega.`);
}

const isObject = (value) => typeof value === "object" && value !== null && !Array.isArray(value);
const isText = (value, max) => typeof value === "string" && [...value].length <= max;

// What is wrong with a hand-in's object, in Spanish words, or null.
function wrongIn(value) {
  if (!isText(value.alumno, MAX_NAME) || !value.alumno.trim()) return "le falta el nombre del estudiante";
  if (!isText(value.correo, MAX_NAME)) return "su correo o número no es un texto corto";
  if (typeof value.hecha !== "string" || !TIME.test(value.hecha)) return "la fecha en que se hizo no se entiende";
  if (!ORIGINS.includes(value.origen)) return "no dice dónde se hizo";
  if (value.sitio !== null && !isText(value.sitio, 100)) return "no dice con qué sitio se hizo";
  if (!isObject(value.ejercicios)) return "no tiene la lista de ejercicios";
  for (const [name, each] of Object.entries(value.ejercicios)) {
    const problem = EXERCISE_NAME.test(name)
      ? wrongInExercise(each)
      : "un ejercicio tiene un nombre que no se entiende";
    if (problem) return problem;
  }
  return null;
}

function wrongInExercise(each) {
  if (!isObject(each)) return "un ejercicio no está completo";
  if (!PROGRAMS.includes(each.programa)) return "un ejercicio no dice de qué programa es";
  if (!VERDICTS.includes(each.estado)) return "un ejercicio no dice si estaba bien o mal";
  if (typeof each.comprobado !== "string" || !TIME.test(each.comprobado)) {
    return "un ejercicio no dice cuándo se comprobó";
  }
  if (each.comprobaciones !== undefined && !(Number.isInteger(each.comprobaciones) && each.comprobaciones >= 1)) {
    return "un ejercicio cuenta mal sus comprobaciones";
  }
  if (!isObject(each.fuentes)) return "un ejercicio no tiene sus archivos";
  const files = Object.entries(each.fuentes);
  if (files.length === 0 || files.length > MAX_FILES) return "un ejercicio no tiene sus archivos";
  for (const [file, text] of files) {
    if (!FILE_NAME.test(file)) return "un archivo tiene un nombre que no es el de un archivo de C++";
    if (typeof text !== "string") return "un archivo no tiene su texto";
  }
  return null;
}
