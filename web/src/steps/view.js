// Draws one step of the step-by-step view (its format: step.js) in the page's [data-paso]
// element: where the program is, the call stack outermost first with each frame's variables,
// and the globals and the static locals apart. A matrix is a table, with the cells that the program never
// filled set apart; an object is a box that holds its base class's part; a pointer or a
// reference says what it refers to, and its value when it has one; a char pointer shows the
// text it points at; what changed since the step before is marked.
//
// The contract that tests and tools drive: [data-paso] is the step's number, from 1, and carries
// data-linea and data-archivo-actual; inside it, [data-pila] holds one [data-funcion] element per frame; each
// variable is a [data-variable] element inside its frame's, or inside [data-globales]; its text
// is its value, a matrix a <table> with one <tr> a row and one <td> a cell.

const element = (tag, className = null, text = null) => {
  const made = document.createElement(tag);
  if (className) made.className = className;
  if (text !== null) made.textContent = text;
  return made;
};

const isMatrix = (value) => Array.isArray(value) && value.length > 0 && value.every(Array.isArray);

// A char pointer's text, quoted as a std::string's value is; a text cut short ends in "…".
const quoted = (text) => (text.endsWith("…") ? `${JSON.stringify(text.slice(0, -1))}…` : JSON.stringify(text));

// What a value says as text, on one line.
export function valueText(value) {
  if (typeof value === "string") return value;
  if (Array.isArray(value)) return `{${value.map(valueText).join(", ")}}`;
  if (value && "text" in value) {
    // The text that a learner means; where it is, only when it is inside a variable.
    return /^0x/.test(value.pointer) ? quoted(value.text) : `${quoted(value.text)} (→ ${value.pointer})`;
  }
  if (value && "pointer" in value) return value.pointer === "nullptr" ? "nullptr" : `→ ${value.pointer}`;
  if (value && "reference" in value) return `→ ${value.reference}`;
  if (value && "fields" in value) {
    const parts = [
      ...value.bases.map(valueText),
      ...Object.entries(value.fields).map(([name, field]) => `${name} = ${valueText(field)}`),
    ];
    return `${value.type} { ${parts.join(", ")} }`;
  }
  return String(value);
}

export class StepView {
  /** Draws into `root`, the page's [data-paso] element. */
  constructor(root) {
    this.root = root;
    this.stack = root.querySelector("[data-pila]");
    this.globals = root.querySelector("[data-globales]");
    this.note = root.querySelector(".step-unwritten");
  }

  show(step) {
    this.root.dataset.paso = String(step.index + 1);
    this.root.dataset.linea = String(step.line);
    this.root.dataset.archivoActual = step.file;
    this.changed = new Set(step.changes);
    this.leftovers = false;
    this.stack.replaceChildren(
      ...step.stack.map((frame, depth) => {
        const item = element("li", "frame");
        item.dataset.funcion = frame.function;
        const title = element("h4", null, `${frame.function}, línea ${frame.line}`);
        if (depth === step.stack.length - 1) title.append(element("span", "current", " (aquí va el programa)"));
        item.append(title, this.variables(frame.locals, `${frame.function}: `));
        return item;
      }),
    );
    // The static locals live as long as the globals: they are shown with them, named with their
    // function, once for a function however many of its calls are on the stack.
    const statics = new Map();
    for (const frame of step.stack) {
      for (const v of frame.statics) statics.set(`${frame.function}: ${v.name}`, { ...v, owner: frame.function });
    }
    const globals = this.variables([...step.globals, ...statics.values()], "");
    this.globals.querySelector(".variables")?.remove();
    this.globals.append(globals);
    this.globals.hidden = step.globals.length === 0;
    this.note.hidden = !this.leftovers;
  }

  variables(list, prefix) {
    const box = element("dl", "variables");
    if (!list.length) box.append(element("dd", "empty", "(sin variables)"));
    for (const variable of list) {
      const path = variable.owner ? `${variable.owner}: ${variable.name}` : `${prefix}${variable.name}`;
      const term = element("dt", null, variable.owner ? `${variable.owner}: ${variable.name}` : variable.name);
      term.append(element("span", "type", ` (${variable.type})`));
      const value = element("dd");
      value.dataset.variable = variable.name;
      value.append(this.value(variable.value, variable.written ?? true, path));
      // A table may be wider than the view: its box scrolls, and takes the focus so that the keys
      // scroll it too.
      if (value.querySelector("table")) {
        value.classList.add("scrollable");
        value.tabIndex = 0;
      }
      if (this.changed.has(path)) value.classList.add("changed");
      box.append(term, value);
    }
    return box;
  }

  // A value's element: a table for an array of numbers (a matrix, a row), an object's box, or
  // its text.
  value(value, written, path) {
    if (isMatrix(value) && value.every((row) => row.every((cell) => typeof cell === "string"))) {
      return this.table(value, written, (i, j) => `${path}[${i}][${j}]`, true);
    }
    if (Array.isArray(value) && value.length && value.every((cell) => typeof cell === "string")) {
      return this.table([value], [written], (_, j) => `${path}[${j}]`, false);
    }
    if (value && typeof value === "object" && "fields" in value) return this.object(value, written, path);
    const text = element("span", "value", valueText(value));
    if (
      value &&
      typeof value === "object" &&
      ("reference" in value || "pointer" in value) &&
      value.value !== undefined
    ) {
      text.textContent += ` (vale ${valueText(value.value)})`;
    }
    if (written === false) this.leftover(text);
    return text;
  }

  leftover(node) {
    node.classList.add("unfilled");
    node.title = "Sin valor del programa todavía: lo que quedó en esa memoria";
    this.leftovers = true;
  }

  // Rows of cells; `written` is true, false, or the same shape with true or false in each cell.
  table(rows, written, cellPath, numbered) {
    const table = element("table", "matrix");
    rows.forEach((row, i) => {
      const line = element("tr");
      if (numbered) line.append(element("th", null, `[${i}]`));
      row.forEach((cell, j) => {
        const box = element("td", null, cell);
        const mark = written === true || written === false ? written : written?.[i];
        const filled = mark === true || mark === undefined || (Array.isArray(mark) && mark[j] !== false);
        if (!filled) this.leftover(box);
        if (this.changed.has(cellPath(i, j))) box.classList.add("changed");
        line.append(box);
      });
      table.append(line);
    });
    return table;
  }

  // A box with the class's name, its base class's part in a box of its own, then its fields.
  // The braces and commas are not drawn, but they are in the text, for a screen reader.
  object(value, written, path) {
    const box = element("div", "object");
    box.append(element("span", "class-name", value.type), element("span", "punctuation", " { "));
    const parts = [
      ...value.bases.map((base, i) => this.object(base, written?.bases?.[i] ?? written, path)),
      ...Object.entries(value.fields).map(([name, field]) => {
        const line = element("div", "field");
        const mark = written?.fields?.[name] ?? (typeof written === "boolean" ? written : true);
        line.append(element("span", "name", `${name} = `), this.value(field, mark, `${path}.${name}`));
        if (this.changed.has(`${path}.${name}`)) line.classList.add("changed");
        return line;
      }),
    ];
    parts.forEach((part, i) => {
      box.append(part, element("span", "punctuation", i < parts.length - 1 ? ", " : " }"));
    });
    return box;
  }
}
