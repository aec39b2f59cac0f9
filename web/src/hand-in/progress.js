// What the page keeps of a learner's work in the browser, for the hand-in: the learner's name and
// e-mail or number, given once, and each exercise's last check (its verdict, when, how many checks
// were made, the sources checked). One entry of a Storage (localStorage), read whole and written
// whole; an entry that cannot be read is taken as nothing kept.
import { isoTime, makeHandIn } from "./format.js";

/** The Storage key under which the work is kept. */
export const PROGRESS_KEY = "entrega:progreso";

export class Progress {
  /** The work kept in `storage` (a Storage: getItem, setItem, removeItem). */
  constructor(storage) {
    this.storage = storage;
  }

  read() {
    try {
      const kept = JSON.parse(this.storage.getItem(PROGRESS_KEY) ?? "null");
      if (kept && typeof kept === "object" && kept.ejercicios && typeof kept.ejercicios === "object") return kept;
    } catch {
      // Nothing that can be read is kept.
    }
    return { alumno: "", correo: "", ejercicios: {} };
  }

  write(kept) {
    this.storage.setItem(PROGRESS_KEY, JSON.stringify(kept));
  }

  /** The learner, { alumno, correo }, as given last ("" each when never given). */
  learner() {
    const { alumno, correo } = this.read();
    return { alumno: alumno ?? "", correo: correo ?? "" };
  }

  /** Keeps the learner's name and e-mail or number. */
  setLearner({ alumno, correo = "" }) {
    this.write({ ...this.read(), alumno, correo });
  }

  /**
   * Keeps a check of `exercise` of `programa`: its verdict `estado` ("bien" or "mal"), made at
   * `at`, of the sources `fuentes`. Returns the exercise's entry as kept.
   */
  recordCheck(exercise, { programa, estado, fuentes, at = new Date() }) {
    const kept = this.read();
    const before = kept.ejercicios[exercise];
    const entry = {
      programa,
      estado,
      comprobado: isoTime(at),
      comprobaciones: (before?.comprobaciones ?? 0) + 1,
      fuentes,
    };
    kept.ejercicios[exercise] = entry;
    this.write(kept);
    return entry;
  }

  /** The last check of `exercise`, or null when it was never checked. */
  exercise(exercise) {
    return this.read().ejercicios[exercise] ?? null;
  }

  /** Every exercise checked: { exercise: entry }. */
  exercises() {
    return this.read().ejercicios;
  }

  /** Forgets the learner and their work: a new learner starts clean. */
  clear() {
    this.storage.removeItem(PROGRESS_KEY);
  }

  /** The hand-in's text of the work kept, made by the site of build `sitio` at `at`. */
  handIn({ sitio = null, at = new Date() } = {}) {
    const { alumno, correo, ejercicios } = this.read();
    return makeHandIn({ alumno, correo, sitio, at, origen: "pagina", exercises: ejercicios });
  }
}
