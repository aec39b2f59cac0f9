// The practice tab of a program's page: the learner edits the program's own files, compiles
// them in a Worker, runs the result in the terminal and checks it against the guide's
// exercises. The editor (CodeMirror) is loaded when the tab is first shown or a control is
// used; the compiler (compilador/) only when the learner first compiles or checks.
import { reporter } from "./learner-report.js";
import { Workshop } from "./taller.js";

const view = document.querySelector("[data-programa]");
const name = view.dataset.programa;
const panel = view.querySelector("[data-practica]");
const progress = panel.querySelector(".progreso");
const messagesList = panel.querySelector("[data-diagnosticos]");
const key = (file) => `practica:${name}:${file}`;

const originals = {};
const editors = {};
let editorsReady = null;
let workshop = null;
let compiled = null; // { files, module, messages } of the latest compile

// The learner's text is kept in the browser; where it cannot be (a private window), it lives
// as long as the page.
const storage = {
  get: (file) => {
    try {
      return localStorage.getItem(key(file));
    } catch {
      return null;
    }
  },
  set: (file, text) => {
    try {
      localStorage.setItem(key(file), text);
    } catch {
      // Nothing kept: the editor still holds the text.
    }
  },
  remove: (file) => {
    try {
      localStorage.removeItem(key(file));
    } catch {
      // Nothing was kept.
    }
  },
};

async function setUpEditors() {
  const [{ EditorView, basicSetup }, { cpp }] = await Promise.all([
    import("codemirror"),
    import("@codemirror/lang-cpp"),
  ]);
  for (const section of panel.querySelectorAll("[data-archivo]")) {
    const file = section.dataset.archivo;
    originals[file] = await (await fetch(`fuentes/${name}/${file}`)).text();
    editors[file] = new EditorView({
      doc: storage.get(file) ?? originals[file],
      extensions: [
        basicSetup,
        cpp(),
        EditorView.contentAttributes.of({ "aria-labelledby": section.querySelector("h3").id }),
        EditorView.updateListener.of((update) => {
          if (update.docChanged) storage.set(file, update.state.doc.toString());
        }),
      ],
      parent: section.querySelector(".editor"),
    });
  }
}
const editorsLoaded = () => (editorsReady ??= setUpEditors());

const texts = () => Object.fromEntries(Object.entries(editors).map(([file, editor]) => [file, editor.state.doc.toString()]));
const megabytes = (bytes) => `${(bytes / 1e6).toFixed(1).replace(".", ",")} MB`;

// Compiles the files as they stand, unless they were compiled as they are already.
async function compile() {
  await editorsLoaded();
  const files = texts();
  if (compiled && JSON.stringify(compiled.files) === JSON.stringify(files)) return compiled;
  if (!workshop) {
    progress.textContent = "Preparando el compilador…";
    workshop = new Workshop((await (await fetch("compilador/avisos.json")).json()).clang);
  }
  progress.textContent = "Compilando…";
  // The compiler arrives in many small pieces: the text follows them ten times a second at most.
  let shown = 0;
  const result = await workshop.compile(files, (done, total) => {
    if (done < total && performance.now() - shown < 100) return;
    shown = performance.now();
    progress.textContent =
      done < total ? `Trayendo el compilador: ${megabytes(done)} de ${megabytes(total)}…` : "Compilando…";
  });
  const module = result.wasm ? await WebAssembly.compile(result.wasm) : null;
  compiled = { files, module, messages: result.messages };
  showMessages(result.messages, module !== null);
  progress.textContent = module ? "Compilado." : "El programa no compila: mira los mensajes del compilador.";
  return compiled;
}

// The compiler's messages, each a button that takes the editor to its file and line.
function showMessages(messages, built) {
  messagesList.replaceChildren();
  if (!messages.length) {
    const item = document.createElement("li");
    item.textContent = built ? "El programa compila sin ningún mensaje." : "El programa no compila.";
    messagesList.append(item);
  }
  for (const message of messages) {
    const item = document.createElement("li");
    const kind = { error: "error", warning: "aviso", note: "nota" }[message.kind] ?? message.kind;
    const where = message.file ? `${message.file}, línea ${message.line}` : "al enlazar";
    const editor = editors[message.file];
    const title = document.createElement(editor ? "button" : "p");
    title.textContent = `${where}: ${kind}: ${message.text}`;
    if (editor) {
      title.type = "button";
      title.addEventListener("click", () => {
        const line = editor.state.doc.line(Math.min(message.line, editor.state.doc.lines));
        const anchor = Math.min(line.from + Math.max(message.column - 1, 0), line.to);
        editor.dispatch({ selection: { anchor }, scrollIntoView: true });
        editor.focus();
      });
    }
    item.append(title);
    if (message.detail.length) {
      const detail = document.createElement("pre");
      detail.tabIndex = 0;
      detail.textContent = message.detail.join("\n");
      item.append(detail);
    }
    messagesList.append(item);
  }
}

async function compileAndRun() {
  const { module } = await compile();
  if (module) view.querySelector(".consola").dispatchEvent(new CustomEvent("compilado", { detail: { module } }));
}

// The program's exercises and the checker that words their reports, as the command line's
// checks have them (ejercicios/), fetched on the first check.
let exercises = null;
let report = null;
const structureFile = (file) => fetch(`ejercicios/estructura/${file}`).then((response) => response.text());

async function check(button) {
  const exercise = button.dataset.ejercicio;
  const result = panel.querySelector(`[data-resultado="${exercise}"]`);
  result.dataset.estado = "ejecutando";
  result.textContent = "Comprobando…";
  const { module } = await compile();
  if (!module) {
    result.dataset.estado = "mal";
    result.textContent = "Tu programa no compila, así que no se comprueba: mira los mensajes del compilador.";
    return;
  }
  exercises ??= fetch(`ejercicios/${name}.json`).then((response) => response.json());
  report ??= WebAssembly.compileStreaming(fetch("ejercicios/comprobador.wasm")).then(reporter);
  const table = await exercises;
  const entry = table.exercises.find((each) => each.name === exercise);
  const structure = async () => ({
    [entry.structure.file]: await structureFile(entry.structure.file),
    "estructura.h": await structureFile("estructura.h"),
  });
  const { passed, results } = await workshop.check(entry, table.reads, module, await report, {
    files: texts(),
    structure,
  });
  const summary = document.createElement("p");
  summary.textContent = `Pasan ${passed} de ${results.length} casos.`;
  const reports = results
    .filter((outcome) => !outcome.ok)
    .map((outcome) => {
      const report = document.createElement("pre");
      report.tabIndex = 0;
      report.textContent = outcome.report.join("\n");
      return report;
    });
  result.replaceChildren(summary, ...reports);
  result.dataset.estado = passed === results.length ? "bien" : "mal";
}

async function reset() {
  if (!confirm("¿Volver a los archivos originales? Se pierden tus cambios.")) return;
  await editorsLoaded();
  for (const [file, editor] of Object.entries(editors)) {
    editor.dispatch({ changes: { from: 0, to: editor.state.doc.length, insert: originals[file] } });
    storage.remove(file);
  }
}

async function download() {
  await editorsLoaded();
  for (const [file, text] of Object.entries(texts())) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([text], { type: "text/plain" }));
    link.download = file;
    link.click();
    URL.revokeObjectURL(link.href);
  }
}

// A failure of the page itself (not of the learner's program) is said where the learner looks.
const guarded = (action) => (event) =>
  action(event.currentTarget).catch((error) => {
    progress.textContent = `Algo falló en la página: ${error.message}`;
    throw error;
  });

panel.querySelector('[data-accion="compilar"]').addEventListener("click", guarded(compileAndRun));
panel.querySelector('[data-accion="restablecer"]').addEventListener("click", guarded(reset));
panel.querySelector('[data-accion="descargar"]').addEventListener("click", guarded(download));
for (const button of panel.querySelectorAll('[data-accion="comprobar"]')) {
  button.addEventListener("click", guarded(check));
}
// The editors appear as soon as the tab is shown.
const tabPanel = panel.closest('[role="tabpanel"]');
new MutationObserver(() => {
  if (!tabPanel.hidden) editorsLoaded();
}).observe(tabPanel, { attributes: true, attributeFilter: ["hidden"] });
if (!tabPanel.hidden) editorsLoaded();
