// What the page keeps of a learner in this browser, in localStorage: each exercise's files, which
// exercise a program's practice tab holds, the files of "Tu programa", and the learner's progress (hand-in/progress.js: the
// name, the e-mail or number, each exercise's last check). Where the browser keeps nothing (a
// private window, a full storage), it lives as long as the page. Everything of a learner is
// forgotten at once for the next one.
import { PROGRESS_KEY, Progress } from "../hand-in/progress.js";

// What could not be written to localStorage, kept for the page's life.
const memory = new Map();

/** localStorage, or the page's memory where the browser refuses it: a Storage's three calls, and the keys. */
export const kept = {
  getItem(key) {
    if (memory.has(key)) return memory.get(key);
    try {
      return localStorage.getItem(key);
    } catch {
      return null;
    }
  },
  setItem(key, value) {
    try {
      localStorage.setItem(key, value);
      memory.delete(key);
    } catch {
      memory.set(key, String(value));
    }
  },
  removeItem(key) {
    memory.delete(key);
    try {
      localStorage.removeItem(key);
    } catch {
      // Nothing was kept there.
    }
  },
  keys() {
    const keys = new Set(memory.keys());
    try {
      for (let i = 0; i < localStorage.length; i++) keys.add(localStorage.key(i));
    } catch {
      // Only the page's memory holds anything.
    }
    return [...keys];
  },
};

// The practice tab's keys start so; the oldest, from before they were English, with "practica:".
const WORK = "practice:";
const OLDEST = "practica:";

/** The key of `file` of the learner's work on `exercise` of `program`. */
export const fileKey = (program, exercise, file) => `${WORK}${program}:${exercise}:${file}`;
/** The key of the exercise that the practice tab of `program` holds. */
export const chosenKey = (program) => `${WORK}${program}`;
/**
 * The keys of `file` of `program` from before each exercise had its own files: one copy of the
 * program for all of them, newest first.
 */
export const formerKeys = (program, file) => [`${WORK}${program}:${file}`, `${OLDEST}${program}:${file}`];

// "Tu programa"'s keys start so: the list of the learner's own files, and each file's text.
const OWN = "own:";
/** The key of the names of the learner's own files, a JSON list. */
export const OWN_FILES_KEY = `${OWN}files`;
/** The key of the text of `file` of the learner's own. */
export const ownFileKey = (file) => `${OWN}file:${file}`;

/** What the chooser and its script say of an exercise's state, by its data-estado. */
export const STATE_WORDS = {
  bien: "bien",
  mal: "todavía no está bien",
  pendiente: "sin comprobar",
};

/** The learner's progress, kept with the rest. */
export const learnerProgress = () => new Progress(kept);

/**
 * Forgets everything of the learner: name, files, choices, checks and their own program. The
 * site itself stays kept.
 */
export function forgetLearner() {
  for (const key of kept.keys()) {
    if (key === PROGRESS_KEY || key.startsWith(WORK) || key.startsWith(OLDEST) || key.startsWith(OWN))
      kept.removeItem(key);
  }
}
