// The practice tab's editors: the program's own files in CodeMirror 6, each in its section
// ([data-archivo]), loaded when the tab is first shown. They hold the files of one exercise, the
// one the learner chose ([data-accion="elegir"]): its own, kept in the browser (learner/kept.js),
// or the lesson as it stands the first time. Where the browser keeps nothing (a private window),
// they live as long as the page. The same editors hold the learner's own files on "Tu programa",
// given another store (see Editors), where a file is added, renamed and removed (open, close).
import { chosenKey, fileKey, formerKeys, kept } from "../learner/kept.js";
import { SITE, siteUrl } from "../site-paths.js";

// Each exercise's files, kept apart: what the learner writes for one exercise is that exercise's.
// The program's one copy from before (formerKeys) becomes the work of the first exercise that the
// editors hold, where that has nothing kept of its own.
const storageFor = (program) => ({
  get(exercise, file) {
    const key = fileKey(program, exercise, file);
    if (kept.getItem(key) === null) {
      const former = formerKeys(program, file)
        .map((each) => kept.getItem(each))
        .find((text) => text !== null);
      if (former !== undefined) kept.setItem(key, former);
    }
    for (const each of formerKeys(program, file)) kept.removeItem(each);
    return kept.getItem(key);
  },
  set: (exercise, file, text) => kept.setItem(fileKey(program, exercise, file), text),
  remove: (exercise, file) => kept.removeItem(fileKey(program, exercise, file)),
  chosen: () => kept.getItem(chosenKey(program)),
  choose: (exercise) => kept.setItem(chosenKey(program), exercise),
  original: async (file) => (await fetch(siteUrl(`${SITE.sources}/${program}/${file}`))).text(),
});

// The editor's modules. A module that did not arrive (a connection dropped on the way) is asked
// for once more after a moment: the browser does not keep a failed import.
const RETRY_MS = 1000;
const importModules = () =>
  Promise.all([
    import("codemirror"),
    import("@codemirror/lang-cpp"),
    import("@codemirror/view"),
    import("@codemirror/state"),
    import("@codemirror/language"),
    import("@codemirror/search"),
    import("@codemirror/lint"),
    import("@lezer/highlight"),
  ]);
async function editorModules() {
  try {
    return await importModules();
  } catch {
    await new Promise((resolve) => setTimeout(resolve, RETRY_MS));
    try {
      return await importModules();
    } catch {
      throw new EditorUnloaded();
    }
  }
}

/** The editor's own files could not be fetched, twice. */
export class EditorUnloaded extends Error {
  constructor() {
    super("the editor's modules did not arrive");
  }
}

export class Editors {
  /**
   * The editors of `panel` (the practice tab's), for the program `program`. `storage` keeps the
   * files as they are typed: get(exercise, file), set(exercise, file, text), remove(exercise,
   * file), chosen() and choose(exercise) for the exercise held, and original(file), which
   * resolves to the file as the program has it (null for a file of the learner's own); by
   * default, the lesson's files, each exercise's kept apart.
   */
  constructor(panel, program, storage = storageFor(program)) {
    this.panel = panel;
    this.program = program;
    this.storage = storage;
    // The exercise held: the one chosen last, or else the program's first.
    const exercises = [...panel.querySelectorAll('[data-accion="elegir"]')].map((button) => button.dataset.ejercicio);
    const chosen = this.storage.chosen();
    this.exercise = exercises.includes(chosen) ? chosen : (exercises[0] ?? "");
    this.originals = {};
    this.views = {};
    this.states = {}; // each file's editor state's make, for another exercise's text
    this.loading = null;
  }

  /** Resolves once every editor is there; they are made the first time. */
  ready() {
    // Editors that could not load are tried again by the next action that needs them.
    this.loading ??= this.load().catch((error) => {
      this.loading = null;
      throw error;
    });
    return this.loading;
  }

  async load() {
    const [
      { EditorView, minimalSetup },
      { cpp },
      { Decoration, dropCursor, highlightActiveLine, highlightActiveLineGutter, keymap, lineNumbers },
      { EditorState, StateEffect, StateField },
      { bracketMatching, HighlightStyle, indentOnInput, indentUnit, syntaxHighlighting },
      { searchKeymap },
      { lintGutter, lintKeymap, setDiagnostics },
      { tags },
    ] = await editorModules();
    // The editor's parts chosen one by one, for a learner: the line numbers that the compiler's
    // messages name, the current line, the brace that matches, the undo history, a search, and
    // a gutter that marks the lines to change. Nothing types for the learner: no brace is closed
    // ahead (a "}" typed by habit would pile up) and nothing is completed; a "}" typed at a
    // line's start goes back to its block's indentation. The files are indented by 4 spaces.
    const learnerSetup = [
      minimalSetup,
      lineNumbers(),
      highlightActiveLineGutter(),
      highlightActiveLine(),
      dropCursor(),
      indentOnInput(),
      bracketMatching(),
      indentUnit.of("    "),
      EditorState.tabSize.of(4),
      lintGutter(),
      keymap.of([...searchKeymap, ...lintKeymap]),
    ];
    this.setDiagnostics = setDiagnostics;
    this.EditorView = EditorView;
    // The editor's usual colours for a light theme, but for three too pale to read on its
    // white (or on the current line's tint): each of those is a darker shade of its own hue.
    const colours = syntaxHighlighting(
      HighlightStyle.define([
        { tag: tags.meta, color: "#404740" },
        { tag: tags.link, textDecoration: "underline" },
        { tag: tags.heading, textDecoration: "underline", fontWeight: "bold" },
        { tag: tags.emphasis, fontStyle: "italic" },
        { tag: tags.strong, fontWeight: "bold" },
        { tag: tags.strikethrough, textDecoration: "line-through" },
        { tag: tags.keyword, color: "#708" },
        { tag: [tags.atom, tags.bool, tags.url, tags.contentSeparator, tags.labelName], color: "#219" },
        { tag: [tags.literal, tags.inserted], color: "#164" },
        { tag: [tags.string, tags.deleted], color: "#a11" },
        { tag: [tags.regexp, tags.escape, tags.special(tags.string)], color: "#b33a00" },
        { tag: tags.definition(tags.variableName), color: "#00f" },
        { tag: tags.local(tags.variableName), color: "#30a" },
        { tag: [tags.typeName, tags.namespace], color: "#07704a" },
        { tag: tags.className, color: "#167" },
        { tag: [tags.special(tags.variableName), tags.macroName], color: "#256" },
        { tag: tags.definition(tags.propertyName), color: "#00c" },
        { tag: tags.comment, color: "#940" },
        { tag: tags.invalid, color: "#c00" },
      ]),
    );
    const readable = EditorView.theme({ ".cm-foldPlaceholder": { color: "#4d4d4d" } });
    // The line where the step-by-step view's program is, marked and kept in sight.
    const markLine = StateEffect.define();
    const marked = StateField.define({
      create: () => Decoration.none,
      update(lines, transaction) {
        for (const effect of transaction.effects) {
          if (effect.is(markLine)) {
            return effect.value === null
              ? Decoration.none
              : Decoration.set([Decoration.line({ class: "cm-current-line" }).range(effect.value)]);
          }
        }
        return lines.map(transaction.changes);
      },
      provide: (field) => EditorView.decorations.from(field),
    });
    // Side by side with the terminal, which stays in sight, the page may scroll to the line. One
    // above the other (a phone), only the editor's own box does: the page stays at the terminal
    // and the step view, and the line is in the middle of its box when the learner looks there.
    const sideBySide = window.matchMedia("(min-width: 60rem)");
    this.markLine = (view, position) => {
      const inPage = position !== null && sideBySide.matches;
      view.dispatch({
        effects: [markLine.of(position), ...(inPage ? [EditorView.scrollIntoView(position, { y: "center" })] : [])],
      });
      if (position !== null && !inPage) {
        view.requestMeasure({
          read: () => view.lineBlockAt(position).top - view.scrollDOM.clientHeight / 2,
          write: (top) => {
            view.scrollDOM.scrollTop = Math.max(top, 0);
          },
        });
      }
    };
    this.storage.choose(this.exercise);
    // Each file's editor, its text kept as it is typed.
    this.extensions = (file, section) => [
      learnerSetup,
      colours,
      readable,
      cpp(),
      marked,
      // tabindex says, to tools that look for it, what the browser knows already: the text
      // takes the focus (it is editable), so the box that scrolls it is reached by keys.
      EditorView.contentAttributes.of({ "aria-labelledby": section.querySelector("h3").id, tabindex: "0" }),
      EditorView.updateListener.of((update) => {
        if (update.docChanged) this.storage.set(this.exercise, file, update.state.doc.toString());
      }),
    ];
    this.EditorState = EditorState;
    for (const section of this.panel.querySelectorAll("[data-archivo]")) await this.made(section);
  }

  // The editor of `section`'s file, with its text kept, or else its original.
  async made(section) {
    const file = section.dataset.archivo;
    this.originals[file] = await this.storage.original(file);
    const extensions = this.extensions(file, section);
    // A new state for each exercise: its text, with no undo history of another's.
    this.states[file] = () =>
      this.EditorState.create({ doc: this.storage.get(this.exercise, file) ?? this.originals[file] ?? "", extensions });
    this.views[file] = new this.EditorView({ state: this.states[file](), parent: section.querySelector(".editor") });
  }

  /** Makes the editor of `section` ([data-archivo]), a file added, once the others are there. */
  async open(section) {
    await this.ready();
    await this.made(section);
  }

  /** Takes the editor of `file` away, and what the browser keeps of it. */
  close(file) {
    this.views[file]?.destroy();
    for (const held of [this.views, this.states, this.originals]) delete held[file];
    this.storage.remove(this.exercise, file);
  }

  /** Puts `files` ({ name: text }) in the editors of the same names, kept as if typed. */
  write(files) {
    for (const [file, text] of Object.entries(files)) {
      const view = this.views[file];
      view?.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text } });
    }
  }

  /**
   * Holds the files of `exercise`: its own, kept, or the lesson as it stands the first time. What
   * the learner writes from then on is that exercise's. Whether the editors changed exercise.
   */
  choose(exercise) {
    if (exercise === this.exercise) return false;
    this.exercise = exercise;
    this.storage.choose(exercise);
    for (const [file, view] of Object.entries(this.views)) view.setState(this.states[file]());
    return true;
  }

  /** The files as they stand: { name: text }. */
  texts() {
    return Object.fromEntries(Object.entries(this.views).map(([file, view]) => [file, view.state.doc.toString()]));
  }

  /** Whether the files are the program's own, unchanged (never for files of the learner's own). */
  unchanged() {
    return Object.entries(this.texts()).every(([file, text]) => text === this.originals[file]);
  }

  /** Puts the original files back in the exercise held, and forgets the learner's. */
  reset() {
    this.write(this.originals);
    for (const file of Object.keys(this.views)) this.storage.remove(this.exercise, file);
  }

  /** Saves each file to the learner's computer. */
  download() {
    for (const [file, text] of Object.entries(this.texts())) {
      const link = document.createElement("a");
      link.href = URL.createObjectURL(new Blob([text], { type: "text/plain" }));
      link.download = file;
      link.click();
      URL.revokeObjectURL(link.href);
    }
  }

  /**
   * Takes the editor of `file` to `line` and `column` (from 1), and gives it the focus: the line
   * stands in the middle of the editor's box and, unless it is well in sight already, of the
   * screen.
   */
  goTo(file, line, column = 1) {
    const view = this.views[file];
    if (!view) return false;
    const at = view.state.doc.line(Math.min(Math.max(line, 1), view.state.doc.lines));
    const anchor = Math.min(at.from + Math.max(column - 1, 0), at.to);
    view.contentDOM.focus({ preventScroll: true });
    view.dispatch({ selection: { anchor }, effects: this.EditorView.scrollIntoView(anchor, { y: "center" }) });
    // The editor scrolls its box in its next frame's measure; the page follows once it has.
    requestAnimationFrame(() => {
      const place = view.coordsAtPos(anchor);
      const margin = window.innerHeight / 5;
      if (place && (place.top < margin || place.bottom > window.innerHeight - margin)) {
        window.scrollBy(0, (place.top + place.bottom) / 2 - window.innerHeight / 2);
      }
    });
    return true;
  }

  /**
   * Marks in each editor's gutter the lines to change, `marks` ([{ file, line, message }], lines
   * from 1), and only those: a mark's message shows on hover, and the lint keys go from one to
   * the next. None with an empty list.
   */
  markProblems(marks) {
    for (const [file, view] of Object.entries(this.views)) {
      const { doc } = view.state;
      const here = marks
        .filter((mark) => mark.file === file)
        .map(({ line, message }) => {
          const at = doc.line(Math.min(Math.max(line, 1), doc.lines));
          return { from: at.from, to: at.to, severity: "error", message };
        });
      view.dispatch(this.setDiagnostics(view.state, here));
    }
  }

  /** The text of `line` (from 1) of `file`, as the editor holds it; null without that line. */
  lineText(file, line) {
    const doc = this.views[file]?.state.doc;
    return doc && line >= 1 && line <= doc.lines ? doc.line(line).text : null;
  }

  has(file) {
    return file in this.views;
  }

  /** Marks `line` (from 1) of `file` as the step-by-step view's, and only that; none with null. */
  mark(file, line = 1) {
    for (const [name, view] of Object.entries(this.views)) {
      const position =
        name === file ? view.state.doc.line(Math.min(Math.max(line, 1), view.state.doc.lines)).from : null;
      this.markLine(view, position);
    }
  }
}
