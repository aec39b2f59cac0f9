// The class's grades as a CSV file that a gradebook's import reads (Moodle's "Import grades",
// CSV file): UTF-8, commas, one row per learner with the name and the e-mail or number that the
// gradebook maps users by, one column per exercise (1 for "bien", 0 otherwise) and the total.

// A cell as RFC 4180 writes it: in quotes when it holds a comma, a quote or a line break. A text
// that a spreadsheet would take for a formula (=, +, -, @ first, or a tab or a carriage return)
// gets an apostrophe before it, as spreadsheets themselves mark a text.
function cell(value) {
  let text = String(value);
  if (typeof value === "string" && /^[=+\-@\t\r]/.test(text)) text = `'${text}`;
  return /[",\r\n]/.test(text) ? `"${text.replaceAll('"', '""')}"` : text;
}

/**
 * The CSV's text: `exercises` are the exercises' names, in the columns' order; `rows` are
 * { alumno, correo, estados: { EXERCISE: "bien" | "mal" | "falta" } }. Lines end in CR LF, as
 * RFC 4180 has them.
 */
export function gradesCsv(exercises, rows) {
  const lines = [["Nombre", "Correo o número", ...exercises, "Total"]];
  for (const { alumno, correo, estados } of rows) {
    const marks = exercises.map((exercise) => (estados[exercise] === "bien" ? 1 : 0));
    lines.push([alumno, correo, ...marks, marks.reduce((sum, mark) => sum + mark, 0)]);
  }
  // A byte order mark first: the gradebook reads past it, and a spreadsheet then reads UTF-8.
  return `\uFEFF${lines.map((line) => line.map(cell).join(",")).join("\r\n")}\r\n`;
}
