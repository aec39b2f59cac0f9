// The compiler's messages under the editors ([data-diagnosticos]): each with its explanation in
// Spanish ([data-explicacion], from the checker) and a button that takes the editor to the line
// to change, then the compiler's own words, each place in the page's form «FILE, línea N», so
// that the learner learns to read them. The lines to change are marked in the editors' gutter.

const KINDS = { error: "error", "fatal error": "error grave", warning: "aviso", note: "nota" };

// A line of the compiler's that names a place: "./motocicleta.h:46:9: note: 'x' declared here".
const PLACED = /^(?:\.\/)?([^\s:][^:]*):(\d+):(?:(\d+):)? (error|warning|note|fatal error): (.*)$/;

let explanations = 0; // the explanations' ids, one page long

/**
 * Shows the compiler's `messages` in `list`, each with its explanation, as the checker read them
 * (see explainBuild); `built` says whether the program built. Without the checker (`messages`
 * null), what the compiler wrote, `output`, is shown as it is. `editors` takes a message's
 * button to its line and marks the lines to change. When the program does not build, the
 * focus goes to the first explanation's button (or else to the first message), where the
 * learner reads what to change.
 */
export function showMessages(list, messages, built, editors, output = "") {
  list.replaceChildren();
  if (messages === null) {
    const item = document.createElement("li");
    const raw = document.createElement("pre");
    raw.tabIndex = 0;
    raw.textContent = output.trimEnd();
    item.append(raw);
    list.append(item);
    editors.markProblems([]);
    if (!built) raw.focus();
    return;
  }
  if (!messages.length) {
    const item = document.createElement("li");
    item.textContent = built ? "El programa compila sin ningún mensaje." : "El programa no compila.";
    list.append(item);
  }
  const marks = [];
  let first = null;
  for (const message of messages) {
    const item = document.createElement("li");
    const { explanation } = message;
    const where = message.file ? `${message.file}, línea ${message.line}` : "al enlazar";
    const said = `${where}: ${KINDS[message.kind] ?? message.kind}: ${message.text}`;
    if (explanation) {
      const paragraph = explained(explanation);
      item.append(paragraph);
      // The button goes where the learner has to change something: the explanation's line,
      // which is not always the compiler's.
      if (explanation.file && editors.has(explanation.file)) {
        const button = goButton(`Ir a la línea ${explanation.line} de ${explanation.file}`, editors, {
          file: explanation.file,
          line: explanation.line,
          column: explanation.line === message.line ? message.column : 1,
        });
        button.setAttribute("aria-describedby", paragraph.id);
        item.append(button);
        first ??= button;
      }
      if (explanation.file) marks.push({ file: explanation.file, line: explanation.line, message: explanation.text });
      const compiler = document.createElement("p");
      compiler.className = "compiler-said";
      compiler.textContent = said;
      item.append(compiler);
    } else {
      const reachable = message.file && editors.has(message.file);
      const title = reachable
        ? goButton(said, editors, { file: message.file, line: message.line, column: message.column })
        : Object.assign(document.createElement("p"), { textContent: said });
      item.append(title);
      if (message.file) marks.push({ file: message.file, line: message.line, message: said });
      if (reachable) first ??= title;
    }
    item.append(...detailed(message.detail, editors));
    list.append(item);
  }
  const target = built ? null : (first ?? list.querySelector("button, pre"));
  // The marks and the focus come in the frame that draws the messages, where the page is laid
  // out anyway.
  requestAnimationFrame(() => {
    editors.markProblems(built ? [] : marks);
    if (target) focusOn(target);
  });
}

// The focus on `target`, drawn as focused however the compile was asked for (a tap, for some
// browsers, would hide it), and its message in the middle of the screen, or from its top when it
// is taller.
function focusOn(target) {
  if (!target.isConnected) return;
  target.dataset.focoTeclado = "";
  target.addEventListener("blur", () => delete target.dataset.focoTeclado, { once: true });
  target.focus({ preventScroll: true, focusVisible: true });
  const item = target.closest("li");
  item.scrollIntoView({ block: item.offsetHeight < window.innerHeight ? "center" : "start" });
}

/**
 * Shows in `list` a fault that stopped the program's run: its explanation (see explainFault) with
 * a button that takes the editor to the line to change, and the checks' own report under it, as
 * the compiler's own words are, so that the learner learns to read such reports too. Without an
 * explanation (null), the report alone.
 */
export function showFault(list, explanation, report, editors) {
  list.replaceChildren();
  const item = document.createElement("li");
  if (explanation) item.append(...faultExplained(explanation, editors));
  const detail = document.createElement("pre");
  detail.tabIndex = 0;
  detail.textContent = report;
  item.append(detail);
  list.append(item);
}

/**
 * A fault's explanation (see explainFault): its paragraph ([data-explicacion=RULE][data-linea=N])
 * and a button that takes the editor to its line, where an editor has its file.
 */
export function faultExplained(explanation, editors) {
  const reachable = explanation.file && editors.has(explanation.file);
  const title = document.createElement(reachable ? "button" : "p");
  title.textContent = explanation.file
    ? `${explanation.file}, línea ${explanation.line}: error al ejecutarse`
    : "Error al ejecutarse";
  if (reachable) {
    title.type = "button";
    title.addEventListener("click", () => editors.goTo(explanation.file, explanation.line, 1));
  }
  return [explained(explanation), title];
}

// A button that takes the editor to `place` ({ file, line, column }).
function goButton(text, editors, { file, line, column }) {
  const button = document.createElement("button");
  button.type = "button";
  button.textContent = text;
  button.addEventListener("click", () => editors.goTo(file, line, column));
  return button;
}

// The lines under a message: the code that it shows, as the compiler drew it, and each note
// (or other message) that names a place, in the page's form, a button where an editor has its
// file.
function detailed(lines, editors) {
  const parts = [];
  let code = null;
  for (const line of lines) {
    const placed = PLACED.exec(line);
    if (!placed) {
      if (!code) {
        code = document.createElement("pre");
        code.tabIndex = 0;
        parts.push(code);
      }
      code.textContent += `${code.textContent ? "\n" : ""}${line}`;
      continue;
    }
    code = null;
    const [, file, number, column, kind, text] = placed;
    const said = `${file}, línea ${number}: ${KINDS[kind] ?? kind}: ${text}`;
    parts.push(
      editors.has(file)
        ? goButton(said, editors, { file, line: Number(number), column: Number(column ?? 1) })
        : Object.assign(document.createElement("p"), { textContent: said }),
    );
  }
  return parts;
}

// An explanation's paragraph, its code (between backquotes) set as code.
function explained({ rule, line, text }) {
  const paragraph = document.createElement("p");
  paragraph.id = `explicacion-${++explanations}`;
  paragraph.dataset.explicacion = rule;
  paragraph.dataset.linea = String(line);
  text.split("`").forEach((part, index) => {
    if (index % 2 === 0) {
      paragraph.append(part);
    } else {
      const code = document.createElement("code");
      code.textContent = part;
      paragraph.append(code);
    }
  });
  return paragraph;
}
