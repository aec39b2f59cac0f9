// The learner's own files on "Tu programa": their names and texts kept in the browser as they
// are typed (learner/kept.js), each in its section with its editor (practice/editors.js) and its
// "Renombrar" and "Eliminar"; a file added by "Nuevo archivo", its name asked in a field that
// Enter confirms and Esc cancels; "Nuevo", which starts again from the first program; and the
// files of a link put in their place.
import { kept, OWN_FILES_KEY, ownFileKey } from "../learner/kept.js";
import { FILE_NAME, MAX_FILES } from "../share/link.js";
import { START, START_FILE } from "./start.js";

/** What the page says of the files, by the moment. */
export const FILE_WORDS = {
  empty: "Escribe un nombre para el archivo.",
  bad: "Ese nombre no sirve: debe terminar en .cpp o en .h, y llevar solo letras sin acentos, números, - o _, como funciones.h.",
  taken: "Ya hay un archivo con ese nombre: elige otro.",
  tooMany: `Tu programa ya tiene ${MAX_FILES} archivos, los que caben en un enlace.`,
  last: "Tu programa necesita al menos un archivo.",
  askNew: "Nombre del archivo nuevo",
  askRename: (file) => `Nuevo nombre de ${file}`,
  remove: (file) => `¿Eliminar ${file}? Se pierde su texto.`,
  restart: "¿Empezar de nuevo con el programa del principio? Se borran todos tus archivos de este navegador.",
};

/** Why `name` cannot be a new file's beside `names`, or null when it can. */
export function nameProblem(name, names) {
  if (!name) return FILE_WORDS.empty;
  if (!FILE_NAME.test(name)) return FILE_WORDS.bad;
  if (names.includes(name)) return FILE_WORDS.taken;
  return null;
}

// The files' names, kept as a list; the first visit's, the first program.
function keptNames() {
  try {
    const names = JSON.parse(kept.getItem(OWN_FILES_KEY));
    if (Array.isArray(names) && names.length && names.every((name) => FILE_NAME.test(name))) return names;
  } catch {
    // Nothing kept, or not a list: the first program.
  }
  kept.setItem(OWN_FILES_KEY, JSON.stringify([START_FILE]));
  kept.setItem(ownFileKey(START_FILE), START);
  return [START_FILE];
}

/** The store of the editors (see Editors) for the learner's own files: no exercise, no original. */
export const ownStorage = {
  get: (_, file) => kept.getItem(ownFileKey(file)),
  set: (_, file, text) => kept.setItem(ownFileKey(file), text),
  remove: (_, file) => kept.removeItem(ownFileKey(file)),
  chosen: () => "",
  choose: () => {},
  original: async () => null,
};

export class OwnFiles {
  /** The files of "Tu programa" in `panel` ([data-practica]), its editors made later (attach). */
  constructor(panel) {
    this.panel = panel;
    this.list = panel.querySelector("[data-archivos]");
    this.form = panel.querySelector("[data-nombre]");
    this.field = this.form.querySelector("[data-nombre-archivo]");
    this.said = this.form.querySelector("[data-nombre-mensaje]");
    this.asking = null; // what the name field asks for: { rename } or {} for a new file
    this.count = 0; // the sections made, for their headings' ids
    this.names = keptNames();
    for (const name of this.names) this.list.append(this.section(name));
  }

  /** Wires the controls to `editors`, which hold these files, and says failures by `fail`. */
  attach(editors, fail) {
    this.editors = editors;
    const guarded = (action) => (event) => action(event).catch(fail);
    this.panel.querySelector('[data-accion="nuevo-archivo"]').addEventListener(
      "click",
      guarded(async () => this.ask({})),
    );
    this.panel.querySelector('[data-accion="nuevo"]').addEventListener(
      "click",
      guarded(() => this.restart()),
    );
    this.list.addEventListener(
      "click",
      guarded(async (event) => {
        const button = event.target.closest("[data-accion]");
        const file = button?.closest("[data-archivo]")?.dataset.archivo;
        if (button?.dataset.accion === "renombrar") this.ask({ rename: file });
        if (button?.dataset.accion === "eliminar") await this.remove(file);
      }),
    );
    this.form.addEventListener(
      "submit",
      guarded(async (event) => {
        event.preventDefault();
        await this.named(this.field.value.trim());
      }),
    );
    this.form.addEventListener("keydown", (event) => {
      if (event.key === "Escape") this.close();
    });
    this.form.querySelector('[data-accion="cancelar-nombre"]').addEventListener("click", () => this.close());
  }

  // A file's section: its heading, its buttons and the box of its editor.
  section(name) {
    const section = document.createElement("section");
    section.className = "file";
    section.dataset.archivo = name;
    const head = document.createElement("div");
    head.className = "file-head";
    const title = document.createElement("h3");
    title.id = `programa-archivo-${++this.count}`;
    const code = document.createElement("code");
    code.textContent = name;
    title.append(code);
    const button = (action, words) => {
      const made = document.createElement("button");
      made.type = "button";
      made.dataset.accion = action;
      made.textContent = words;
      made.setAttribute("aria-label", `${words} ${name}`);
      return made;
    };
    head.append(title, button("renombrar", "Renombrar"), button("eliminar", "Eliminar"));
    const editor = document.createElement("div");
    editor.className = "editor";
    section.append(head, editor);
    return section;
  }

  keepNames() {
    kept.setItem(OWN_FILES_KEY, JSON.stringify(this.names));
  }

  // The name field, asking for a new file's name or another for `rename`.
  ask(asking) {
    if (!asking.rename && this.names.length >= MAX_FILES) {
      this.form.hidden = false;
      this.said.textContent = FILE_WORDS.tooMany;
      return;
    }
    this.asking = asking;
    this.form.querySelector("[data-nombre-titulo]").textContent = asking.rename
      ? FILE_WORDS.askRename(asking.rename)
      : FILE_WORDS.askNew;
    this.field.value = asking.rename ?? "";
    this.said.textContent = "";
    this.form.hidden = false;
    this.field.focus();
    this.field.select();
  }

  close() {
    const back = this.asking?.rename;
    this.asking = null;
    this.form.hidden = true;
    this.said.textContent = "";
    const control = back
      ? this.list.querySelector(`[data-archivo="${CSS.escape(back)}"] [data-accion="renombrar"]`)
      : this.panel.querySelector('[data-accion="nuevo-archivo"]');
    control?.focus();
  }

  // The name typed, for a new file or a file renamed; a bad one is said, and the field stays.
  async named(name) {
    if (!this.asking) return;
    const { rename } = this.asking;
    if (rename === name) return this.close();
    const problem = nameProblem(
      name,
      this.names.filter((each) => each !== rename),
    );
    if (problem) {
      this.said.textContent = problem;
      this.field.focus();
      return;
    }
    if (rename) {
      const text = this.editors.texts()[rename] ?? "";
      const at = this.names.indexOf(rename);
      this.names[at] = name;
      ownStorage.set("", name, text);
      this.editors.close(rename);
      const section = this.section(name);
      this.list.querySelector(`[data-archivo="${CSS.escape(rename)}"]`).replaceWith(section);
      this.keepNames();
      this.asking = { rename: name };
      this.close();
      await this.editors.open(section);
    } else {
      this.names.push(name);
      ownStorage.set("", name, name.endsWith(".h") ? "#pragma once\n" : "");
      this.keepNames();
      const section = this.section(name);
      this.list.append(section);
      this.close();
      await this.editors.open(section);
      this.editors.goTo(name, 1);
    }
  }

  async remove(file) {
    if (this.names.length === 1) {
      this.form.hidden = true;
      this.panel.querySelector("[data-archivos-mensaje]").textContent = FILE_WORDS.last;
      return;
    }
    if (!confirm(FILE_WORDS.remove(file))) return;
    const at = this.names.indexOf(file);
    this.names.splice(at, 1);
    this.keepNames();
    this.editors.close(file);
    this.list.querySelector(`[data-archivo="${CSS.escape(file)}"]`).remove();
    this.panel.querySelector("[data-archivos-mensaje]").textContent = "";
    // The focus goes to the file that took its place, or the one before.
    this.list.querySelectorAll('[data-accion="renombrar"]')[Math.min(at, this.names.length - 1)]?.focus();
  }

  async restart() {
    if (!confirm(FILE_WORDS.restart)) return;
    await this.replace({ [START_FILE]: START });
  }

  /** Puts `files` ({ name: text }) in place of every file held. */
  async replace(files) {
    await this.editors.ready();
    for (const name of this.names) this.editors.close(name);
    this.list.replaceChildren();
    this.names = Object.keys(files);
    for (const [name, text] of Object.entries(files)) ownStorage.set("", name, text);
    this.keepNames();
    for (const name of this.names) {
      const section = this.section(name);
      this.list.append(section);
      await this.editors.open(section);
    }
  }

  /** Whether the files are other than the first program's. */
  changed() {
    const texts = this.editors.texts();
    return JSON.stringify(texts) !== JSON.stringify({ [START_FILE]: START });
  }
}
