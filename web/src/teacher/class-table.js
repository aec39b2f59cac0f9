// The class's table in the teacher's page ([data-clase]): one row per learner
// (tr[data-alumno=NAME]), one cell per exercise ([data-ejercicio=EXERCISE], whose data-estado is
// "pendiente" while it waits, then "bien", "mal", "falta" when the hand-in does not have it, or
// "sin-comprobar" when the checking was stopped first), with data-declarado where the file
// claimed another verdict and data-parecido naming the learners who handed in the same sources;
// a cell opens the report that the learner would have seen, and the sources ([data-informe]).
// Everything that comes from a file is set as text, never as markup.

const element = (name, text = null, attributes = {}) => {
  const made = document.createElement(name);
  if (text !== null) made.textContent = text;
  for (const [key, value] of Object.entries(attributes)) made.setAttribute(key, value);
  return made;
};

const WORDS = { bien: "bien", mal: "mal", falta: "falta", pendiente: "…", "sin-comprobar": "sin comprobar" };

export class ClassTable {
  /** The table `table` and the report's box `report`, for the exercises `exercises` ([{ name }]). */
  constructor(table, report, exercises) {
    this.table = table;
    this.report = report;
    this.exercises = exercises;
    this.rows = []; // { handIn, cells: Map(exercise -> { cell, result }) }
  }

  /** Starts the table anew with `handIns` ({ alumno, correo, ejercicios }), every cell waiting. */
  show(handIns) {
    const head = element("tr");
    head.append(element("th", "Estudiante", { scope: "col" }), element("th", "Correo o número", { scope: "col" }));
    for (const { name, title } of this.exercises) {
      const th = element("th", null, { scope: "col", title });
      th.append(element("code", name));
      head.append(th);
    }
    head.append(element("th", "Total", { scope: "col" }));
    const body = element("tbody");
    this.rows = handIns.map((handIn) => {
      const row = element("tr", null, { "data-alumno": handIn.alumno });
      row.append(element("th", handIn.alumno, { scope: "row" }), element("td", handIn.correo));
      const cells = new Map();
      for (const { name } of this.exercises) {
        const claimed = handIn.ejercicios[name];
        const cell = element("td", null, { "data-ejercicio": name });
        row.append(cell);
        cells.set(name, { cell, result: null });
        this.set(handIn, cells.get(name), claimed ? "pendiente" : "falta");
      }
      const total = element("td", "0", { "data-total": "0" });
      row.append(total);
      body.append(row);
      return { handIn, cells, total };
    });
    const thead = element("thead");
    thead.append(head);
    this.table.replaceChildren(
      element("caption", "Cada casilla: lo que la página midió al comprobar el ejercicio de nuevo."),
      thead,
      body,
    );
    this.table.hidden = handIns.length === 0;
    this.report.hidden = true;
    this.report.replaceChildren();
  }

  /** Marks the exercise `exercise` of row `index` as handed in with the same sources as `others`. */
  markSame(index, exercise, others) {
    const { cell } = this.rows[index].cells.get(exercise);
    cell.dataset.parecido = others.join(", ");
    this.redraw(this.rows[index], exercise);
  }

  /** The result of checking the exercise `exercise` of row `index` again (see ClassCheck.run). */
  checked(index, exercise, result) {
    const row = this.rows[index];
    const entry = row.cells.get(exercise);
    entry.result = result;
    this.set(row.handIn, entry, result.estado === "detenido" ? "sin-comprobar" : result.estado);
    const bien = [...row.cells.values()].filter(({ cell }) => cell.dataset.estado === "bien").length;
    row.total.textContent = String(bien);
    row.total.dataset.total = String(bien);
  }

  /** Every cell still waiting, once the checking has stopped. */
  stopped() {
    for (const row of this.rows) {
      for (const entry of row.cells.values()) {
        if (entry.cell.dataset.estado === "pendiente") this.set(row.handIn, entry, "sin-comprobar");
      }
    }
  }

  /** What each row holds: { alumno, correo, estados: { exercise: state } }, for the export. */
  states() {
    return this.rows.map(({ handIn, cells }) => ({
      alumno: handIn.alumno,
      correo: handIn.correo,
      estados: Object.fromEntries([...cells].map(([name, { cell }]) => [name, cell.dataset.estado])),
    }));
  }

  set(handIn, entry, state) {
    const { cell } = entry;
    cell.dataset.estado = state;
    const claimed = handIn.ejercicios[cell.dataset.ejercicio]?.estado;
    if (claimed && (state === "bien" || state === "mal") && claimed !== state) cell.dataset.declarado = claimed;
    else delete cell.dataset.declarado;
    this.redraw(this.rows.find((row) => row.handIn === handIn) ?? { handIn }, cell.dataset.ejercicio, entry);
  }

  redraw(row, exercise, entry = row.cells.get(exercise)) {
    const { cell } = entry;
    const verdict = WORDS[cell.dataset.estado] ?? cell.dataset.estado;
    const notes = [];
    if (cell.dataset.declarado) notes.push(`decía ${cell.dataset.declarado}`);
    if (cell.dataset.parecido) notes.push(`igual a ${cell.dataset.parecido}`);
    if (cell.dataset.estado === "falta" || cell.dataset.estado === "pendiente") {
      cell.textContent = verdict;
      return;
    }
    // A cell that was checked, or handed in, opens its report and its sources: the verdict
    // measured first, then what the file claimed and who handed in the same, a line each.
    const button = element("button", null, { type: "button", "data-accion": "ver-informe" });
    button.append(element("span", verdict), ...notes.map((note) => element("span", note, { class: "note" })));
    button.addEventListener("click", () => this.open(row.handIn, exercise, entry.result));
    cell.replaceChildren(button);
  }

  /** Shows the report of `exercise` in `handIn`, and its sources, in the report's box. */
  open(handIn, exercise, result) {
    const each = handIn.ejercicios[exercise];
    const { cell } = this.rows.find((row) => row.handIn === handIn).cells.get(exercise);
    const heading = element("h2", `${handIn.alumno}: `, { tabindex: "-1" });
    heading.append(element("code", exercise));
    const said = [];
    said.push(
      result
        ? result.estado === "bien" || result.estado === "mal"
          ? `Comprobado de nuevo en esta página: ${result.estado}.`
          : "No se llegó a comprobar."
        : "No se llegó a comprobar.",
    );
    said.push(
      `La entrega decía: ${each.estado}, comprobado el ${each.comprobado.replace("T", " a las ").replace("Z", " (UTC)")}.`,
    );
    if (cell.dataset.parecido)
      said.push(`Los mismos archivos, sin contar comentarios ni espacios, que: ${cell.dataset.parecido}.`);
    const parts = [heading, ...said.map((line) => element("p", line))];
    if (result?.report) {
      parts.push(element("h3", "Lo que vería el estudiante al comprobarlo"));
      parts.push(element("pre", result.report.join("\n"), { tabindex: "0", "data-informe-texto": "" }));
    }
    parts.push(element("h3", "Sus archivos"));
    for (const [file, text] of Object.entries(each.fuentes)) {
      const title = element("h4");
      title.append(element("code", file));
      parts.push(title, element("pre", text, { tabindex: "0", "data-fuente": file }));
    }
    this.report.replaceChildren(...parts);
    this.report.hidden = false;
    heading.focus();
  }
}
