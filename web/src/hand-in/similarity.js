// Whether two learners handed in the same sources for an exercise: the same once comments, blank
// lines and spacing are set aside. Texts and characters in quotes are kept as they are, since a
// space there is part of what the program writes.

/**
 * A C++ source with its comments taken out and its spacing set aside: runs of spaces, tabs and
 * line breaks become nothing, or one space where two words (names, numbers, keywords) would
 * otherwise join; quoted texts and characters stay as they are.
 */
export function normalSource(text) {
  const pieces = [];
  let last = -1; // the code of the last character kept, or -1
  let pendingSpace = false;
  const isWord = (code) =>
    (code >= 48 && code <= 57) || (code >= 65 && code <= 90) || (code >= 97 && code <= 122) || code === 95;
  const put = (piece) => {
    if (pendingSpace && isWord(last) && isWord(piece.charCodeAt(0))) pieces.push(" ");
    pendingSpace = false;
    pieces.push(piece);
    last = piece.charCodeAt(piece.length - 1);
  };
  for (let i = 0; i < text.length; ) {
    const c = text[i];
    const next = text[i + 1];
    if (c === "/" && next === "/") {
      // A line comment ends at the line's end, unless a backslash continues it.
      let end = text.indexOf("\n", i);
      while (end > 0 && text[end - 1] === "\\") end = text.indexOf("\n", end + 1);
      i = end < 0 ? text.length : end;
      pendingSpace = true;
    } else if (c === "/" && next === "*") {
      const end = text.indexOf("*/", i + 2);
      i = end < 0 ? text.length : end + 2;
      pendingSpace = true;
    } else if (c === '"' || c === "'") {
      // A quoted text or character, with its escapes, to its closing quote or the line's end.
      let j = i + 1;
      while (j < text.length && text[j] !== c && text[j] !== "\n") j += text[j] === "\\" ? 2 : 1;
      put(text.slice(i, j + 1));
      i = j + 1;
    } else if (c === " " || c === "\t" || c === "\n" || c === "\r" || c === "\f" || c === "\v") {
      pendingSpace = true;
      i++;
    } else {
      // A run of characters that are neither spaces, quotes nor the start of a comment.
      let j = i + 1;
      while (j < text.length && !" \t\n\r\f\v\"'/".includes(text[j])) j++;
      put(text.slice(i, j));
      i = j;
    }
  }
  return pieces.join("");
}

/** An exercise's files ({ name: text }) as one key: equal keys, equal sources. */
export function sourcesKey(files) {
  return JSON.stringify(
    Object.keys(files)
      .sort()
      .map((name) => [name, normalSource(files[name])]),
  );
}

// Each program's lesson, as a key, computed once for each lessons object.
const lessonKeys = new WeakMap();

/**
 * The key of each exercise of a hand-in ({ ejercicios: { NAME: { programa, fuentes } } }): a Map
 * from the exercise to its sources' key, without the exercises whose sources are the lesson's own
 * files (`lessons`, { PROGRAM: files }), since every learner starts from them.
 */
export function handInKeys(handIn, lessons = {}) {
  if (!lessonKeys.has(lessons)) {
    lessonKeys.set(
      lessons,
      Object.fromEntries(Object.entries(lessons).map(([program, files]) => [program, sourcesKey(files)])),
    );
  }
  const lesson = lessonKeys.get(lessons);
  const keys = new Map();
  for (const [exercise, each] of Object.entries(handIn.ejercicios)) {
    const key = sourcesKey(each.fuentes);
    if (key !== lesson[each.programa]) keys.set(exercise, key);
  }
  return keys;
}

/**
 * The learners whose sources for an exercise are the same as another's: `handIns` is a list of
 * { alumno, ejercicios: { NAME: { programa, fuentes } } }, and `keys` their handInKeys (computed
 * here when not given). A Map from each learner's index to a Map from the exercise to the other
 * learners' names.
 */
export function sameSources(handIns, lessons = {}, keys = handIns.map((handIn) => handInKeys(handIn, lessons))) {
  const groups = new Map(); // "exercise key" -> [index]
  keys.forEach((exercises, index) => {
    for (const [exercise, key] of exercises) {
      const group = `${exercise}\n${key}`;
      if (!groups.has(group)) groups.set(group, []);
      groups.get(group).push(index);
    }
  });
  const marked = new Map();
  for (const [group, indices] of groups) {
    if (indices.length < 2) continue;
    const exercise = group.slice(0, group.indexOf("\n"));
    for (const index of indices) {
      const others = indices.filter((other) => other !== index).map((other) => handIns[other].alumno);
      if (!marked.has(index)) marked.set(index, new Map());
      marked.get(index).set(exercise, others);
    }
  }
  return marked;
}
