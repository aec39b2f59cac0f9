// The report that a learner reads when an exercise's check fails, in Spanish: the same report as
// the command line's (tests/learner_report.py), checked against the same examples
// (tests/report_examples.json). It shows the dialogue as a terminal shows it, expected and then
// obtained, the first line that differs marked and the invisible characters made visible.

// Where each program reads an answer: right after one of its prompts. A prompt that a result
// line also contains ("Mayor: matriz[0][1] = 9") counts only where no value follows it.
const PROMPTS = {
  ciclorep: /Pulse C\\n/g,
  filsum: /(?:Filas|Columnas) : |matriz\[\d+\]\[\d+\] = (?![-+\d])/g,
  radimet: /RADIO DE LA CIRCUNFERENCIA\n/g,
};
// What one read takes from a line: one character, a whole number of int, or a decimal number.
const VALUES = {
  ciclorep: /^\S/,
  filsum: /^[+-]?\d+/,
  radimet: /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?/,
};
const INT_MIN = -(2n ** 31n);
const INT_MAX = 2n ** 31n - 1n;
// How much of an obtained dialogue is shown beyond the expected one, what is rendered of an
// output at most, and how much of a line.
const EXTRA_LINES = 20;
const RENDERED = 64 * 1024;
const WIDTH = 70;
// The width of the report's sentences: with the listings, they fit a console of 80 columns.
const LINE = 78;

/** The lines that a terminal shows when stdin is typed line by line, each one when the program
 * asks for it, and the program writes stdout. */
export function screen(program, stdin, stdout) {
  const prompt = new RegExp(PROMPTS[program]);
  const value = VALUES[program];
  const typed = stdin.split("\n");
  if (typed[typed.length - 1] === "") typed.pop(); // the line break at the end of the input
  let left = ""; // what is left of the line being read
  const shown = [];
  let start = 0;
  const text = stdout.slice(0, RENDERED);
  for (const found of text.matchAll(prompt)) {
    const end = found.index + found[0].length;
    shown.push(text.slice(start, end));
    start = end;
    while (!left.trim() && typed.length) {
      const line = typed.shift();
      shown.push(line + "\n");
      left = line;
    }
    left = left.replace(/^\s+/, "");
    const taken = value.exec(left);
    if (program === "filsum" && !(taken && BigInt(taken[0]) >= INT_MIN && BigInt(taken[0]) <= INT_MAX)) {
      left = ""; // not a whole number: the rest of the line is dropped
    } else if (taken) {
      left = left.slice(taken[0].length);
    }
  }
  shown.push(text.slice(start));
  const lines = shown.join("").split("\n");
  if (lines[lines.length - 1] === "") lines.pop(); // the cursor's line
  return lines;
}

/** The line with its tabs, trailing blanks and other control characters made visible, and cut
 * to a width that a console shows. */
export function visible(line) {
  const cut = line.slice(0, WIDTH);
  const body = cut.replace(/ +$/, "");
  const shown = [...body]
    .map((c) => (c === "\t" ? "→" : c.charCodeAt(0) < 0x20 ? String.fromCharCode(0x2400 + c.charCodeAt(0)) : c))
    .join("");
  return shown + "·".repeat(cut.length - body.length) + (line.length > WIDTH ? "…" : "");
}

/** What the marks of visible() mean, for those that the lines carry. */
function legend(lines) {
  const shown = lines.map((line) => line.slice(0, WIDTH));
  const marks = [
    ["→ es un tabulador", shown.some((line) => line.includes("\t"))],
    ["· es un espacio al final de la línea", shown.some((line) => line.endsWith(" "))],
    ["␍ es un retorno de carro", shown.some((line) => line.includes("\r"))],
    [
      "␀ (o un signo parecido) es otro carácter de control",
      shown.some((line) => /[\x00-\x08\x0a-\x0c\x0e-\x1f]/.test(line)),
    ],
    ["… corta una línea demasiado larga", lines.some((line) => line.length > WIDTH)],
  ]
    .filter(([, present]) => present)
    .map(([mark]) => mark);
  if (!marks.length) return [];
  const last = marks.pop();
  return [`En estas líneas, ${marks.join(", ")}${marks.length ? " y " : ""}${last}.`];
}

function listing(lines, mark, limit = lines.length) {
  const shown = lines.slice(0, limit);
  const rows = shown.map((text, n) =>
    `${n === mark ? ">" : " "} ${String(n + 1).padStart(3)} | ${visible(text)}`.trimEnd(),
  );
  if (shown.length < lines.length) rows.push(`        … y ${lines.length - shown.length} líneas más`);
  if (!lines.length) rows.push("        (nada)");
  return rows;
}

function describe(text) {
  return text === "" ? "una línea en blanco" : `«${visible(text)}»`;
}

/** The index of the first line that differs and a sentence that says how, or null. The words
 * that differ are shown whole: from the blank before the first character that differs. */
export function difference(expected, obtained) {
  const common = Math.min(expected.length, obtained.length);
  for (let n = 0; n < common; n++) {
    const [want, got] = [expected[n], obtained[n]];
    if (want === got) continue;
    let column = 0;
    while (column < want.length && column < got.length && want[column] === got[column]) column++;
    while (column > 0 && !/\s/.test(want[column - 1])) column--;
    let how;
    if (want === "" || got === "") {
      how = `se esperaba ${describe(want)} y tu programa muestra ${describe(got)}`;
    } else if (!got.slice(column)) {
      how = `a tu programa le falta el final, «${visible(want.slice(column))}»`;
    } else if (!want.slice(column)) {
      how = `tu programa escribe de más al final, «${visible(got.slice(column))}»`;
    } else {
      how = `se esperaba «${visible(want.slice(column))}» y tu programa muestra «${visible(got.slice(column))}»`;
    }
    return [n, `En la línea ${n + 1}, ${how}.`];
  }
  if (obtained.length < expected.length) {
    const n = obtained.length;
    return [n, `A tu programa le falta la línea ${n + 1}: ${describe(expected[n])}.`];
  }
  if (obtained.length > expected.length) {
    const n = expected.length;
    return [n, `Tu programa muestra de más desde la línea ${n + 1}: ${describe(obtained[n])}.`];
  }
  return null;
}

/** The text cut, between words, into lines of at most LINE characters. */
function wrap(text) {
  const lines = [];
  let line = "";
  for (const word of text.split(" ")) {
    if (line && line.length + 1 + word.length > LINE) {
      lines.push(line);
      line = word;
    } else {
      line = line ? `${line} ${word}` : word;
    }
  }
  return [...lines, line];
}

function typedInput(stdin) {
  if (!stdin) return ["    (nada: la entrada se acaba enseguida, como con Ctrl-D)"];
  const lines = stdin.split("\n");
  const ending = lines.pop();
  const rows = lines.map((line) => (line ? `    ${visible(line)}` : "    (línea vacía: solo Enter)"));
  if (ending) rows.push(`    ${visible(ending)}   (sin Enter: ahí se acaba la entrada)`);
  return rows;
}

const NAMES = { "\r": "un retorno de carro (\\r)", "\n": "un salto de línea", "\t": "un tabulador", " ": "un espacio" };

function character(text, offset) {
  if (offset >= text.length) return "nada";
  return NAMES[text[offset]] ?? `«${text[offset]}»`;
}

function hidden(expected, obtained) {
  let offset = 0;
  while (offset < expected.length && offset < obtained.length && expected[offset] === obtained[offset]) offset++;
  return `en el carácter ${offset + 1} se esperaba ${character(expected, offset)} y llegó ${character(obtained, offset)}.`;
}

/**
 * The learner's report of one failed case, as lines, or [] when the case passed.
 * `ending` is the sentence that says how the program ended, when it did not end well (a crash,
 * an exit status other than 0); `stopped` is "timeout" or "output" when the check stopped it.
 */
export function report({ title, program, stdin, expected, obtained, ending = null, stopped = null, stderr = "" }) {
  const expectedLines = screen(program, stdin, expected);
  const obtainedLines = screen(program, stdin, obtained);
  const causes = [];
  if (stopped === "timeout") {
    causes.push(
      "Tu programa no terminó a tiempo y la comprobación lo paró: puede que un bucle no " +
        "acabe nunca. Arriba está lo que mostró hasta entonces.",
    );
  } else if (stopped === "output") {
    causes.push(
      "Tu programa escribió demasiado sin terminar y la comprobación lo paró: seguramente " +
        "un bucle que no acaba. Arriba está el principio de lo que mostró.",
    );
  } else if (ending) {
    causes.push(ending);
  }
  if (stderr) {
    causes.push(
      "Tu programa escribió en la salida de errores (std::cerr), y la comprobación no lo " +
        `acepta: quita esas líneas. Escribió: «${visible(stderr.trim())}».`,
    );
  }
  let found = difference(expectedLines, obtainedLines);
  if (!found && expected !== obtained) {
    found = [null, "La diferencia no se ve en pantalla: " + hidden(expected, obtained)];
  }
  if (!found && !causes.length) return [];
  const [mark, sentence] = found ?? [null, null];
  const rows = [`No pasa: ${title}`, "", "La entrada que recibe el programa, línea a línea:"];
  rows.push(...typedInput(stdin));
  rows.push("", "Lo que debería mostrar la pantalla:", ...listing(expectedLines, mark));
  rows.push("", "Lo que muestra tu programa:");
  rows.push(...listing(obtainedLines, mark, expectedLines.length + EXTRA_LINES));
  rows.push("");
  const sentences = [...causes, ...(sentence ? [sentence] : [])];
  if (expected.endsWith("\n") && obtained && !obtained.endsWith("\n") && !stopped) {
    sentences.push("La última línea de tu programa no termina con un salto de línea.");
  }
  sentences.push(...legend([...expectedLines, ...obtainedLines]));
  for (const text of sentences) rows.push(...wrap(text));
  return rows;
}
