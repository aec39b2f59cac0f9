// The compiler's messages under the editors ([data-diagnosticos]): each with its file and line,
// a button that takes the editor there, and the lines that the compiler shows with it.

const KINDS = { error: "error", warning: "aviso", note: "nota" };

/**
 * Shows `messages` (see compile.js) in `list`; `built` says whether the program built.
 * `editors` takes a message's button to its place.
 */
export function showMessages(list, messages, built, editors) {
  list.replaceChildren();
  if (!messages.length) {
    const item = document.createElement("li");
    item.textContent = built ? "El programa compila sin ningún mensaje." : "El programa no compila.";
    list.append(item);
  }
  for (const message of messages) {
    const item = document.createElement("li");
    const kind = KINDS[message.kind] ?? message.kind;
    const where = message.file ? `${message.file}, línea ${message.line}` : "al enlazar";
    const reachable = message.file && editors.has(message.file);
    const title = document.createElement(reachable ? "button" : "p");
    title.textContent = `${where}: ${kind}: ${message.text}`;
    if (reachable) {
      title.type = "button";
      title.addEventListener("click", () => editors.goTo(message.file, message.line, message.column));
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
