// The compiler's messages under the editors ([data-diagnosticos]): each with its explanation in
// Spanish ([data-explicacion], from the checker), a button that takes the editor to the line to
// change, and the compiler's own words under them, so that the learner learns to read them.

const KINDS = { error: "error", warning: "aviso", note: "nota" };

/**
 * Shows the compiler's `messages` in `list`, each with its explanation, as the checker read them
 * (see explainBuild); `built` says whether the program built. Without the checker (`messages`
 * null), what the compiler wrote, `output`, is shown as it is. `editors` takes a message's
 * button to the line to change.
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
    return;
  }
  if (!messages.length) {
    const item = document.createElement("li");
    item.textContent = built ? "El programa compila sin ningún mensaje." : "El programa no compila.";
    list.append(item);
  }
  for (const message of messages) {
    const item = document.createElement("li");
    const { explanation } = message;
    if (explanation) item.append(explained(explanation));
    // The button goes where the learner has to change something: the explanation's line, or
    // else the compiler's.
    const file = explanation?.file || message.file;
    const line = explanation?.file ? explanation.line : message.line;
    const column = explanation?.file && explanation.line !== message.line ? 1 : message.column;
    const kind = KINDS[message.kind] ?? message.kind;
    const where = message.file ? `${message.file}, línea ${message.line}` : "al enlazar";
    const reachable = file && editors.has(file);
    const title = document.createElement(reachable ? "button" : "p");
    title.textContent = `${where}: ${kind}: ${message.text}`;
    if (reachable) {
      title.type = "button";
      title.addEventListener("click", () => editors.goTo(file, line, column));
    }
    item.append(title);
    if (message.detail.length) {
      const detail = document.createElement("pre");
      detail.tabIndex = 0;
      detail.textContent = message.detail.join("\n");
      item.append(detail);
    }
    list.append(item);
  }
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
  if (explanation) {
    item.append(explained(explanation));
    const reachable = explanation.file && editors.has(explanation.file);
    const title = document.createElement(reachable ? "button" : "p");
    title.textContent = explanation.file
      ? `${explanation.file}, línea ${explanation.line}: error al ejecutarse`
      : "Error al ejecutarse";
    if (reachable) {
      title.type = "button";
      title.addEventListener("click", () => editors.goTo(explanation.file, explanation.line, 1));
    }
    item.append(title);
  }
  const detail = document.createElement("pre");
  detail.tabIndex = 0;
  detail.textContent = report;
  item.append(detail);
  list.append(item);
}

// An explanation's paragraph, its code (between backquotes) set as code.
function explained({ rule, line, text }) {
  const paragraph = document.createElement("p");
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
