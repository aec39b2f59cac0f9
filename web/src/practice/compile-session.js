// The practice tab's compiles: the editors' files compiled as they stand, by the page's compiler
// (compile/compiler.js) or, for the lesson unchanged, stepped through, from the site's build of
// it (compile/lesson-steps.js); what the tab's progress line says meanwhile; and the checker made
// ready to explain the compiler's messages, which are shown under the editors (diagnostics.js).

import { checkerModule, explainBuild, explainFault } from "../check/learner-report.js";
import { Compiler } from "../compile/compiler.js";
import { lessonSteps } from "../compile/lesson-steps.js";
import { SITE, siteUrl } from "../site-paths.js";
import { moduleOf } from "../wasm/load-module.js";
import { showFault, showMessages } from "./diagnostics.js";

const megabytes = (bytes) => `${(bytes / 1e6).toFixed(1)} MB`;

const json = (url) => fetch(url).then((response) => response.json());

export class CompileSession {
  /**
   * Compiles the files of `editors` (see editors.js) for the practice tab `panel` of the
   * program `program`: its progress line is `.progress`, its compiler's messages
   * `[data-diagnosticos]`.
   */
  constructor(panel, program, editors) {
    this.program = program;
    this.editors = editors;
    this.progress = panel.querySelector(".progress");
    this.messages = panel.querySelector("[data-diagnosticos]");
    this.made = null; // the page's compiler, made at its first use
    this.compiled = null; // { key, files, wasm, module, faults } of the latest compile
    this.explainer = null; // the checker, ready to explain the compiler's messages
  }

  /** The page's compiler; it fetches nothing until it compiles (see compile/compiler.js). */
  get compiler() {
    this.made ??= new Compiler();
    return this.made;
  }

  /** Says `text` on the tab's progress line. */
  say(text) {
    this.progress.textContent = text;
  }

  /**
   * Compiles the files as they stand, unless they were compiled as they are already; with
   * `debug`, for the step-by-step view. Resolves to { key, files, wasm, module, faults }, faults
   * the places of the checks of a plain compile (faults/instrument.js),
   * wasm and module null when the program does not build (module null too for the lesson's
   * own build, which the step view compiles itself).
   */
  async compile(debug = false) {
    const { editors, messages } = this;
    await editors.ready();
    const files = editors.texts();
    const key = JSON.stringify({ files, debug });
    if (this.compiled?.key === key) return this.compiled;
    // The lesson as it stands was compiled for the step-by-step view with the site.
    const lesson = debug && editors.unchanged() ? await lessonSteps(this.program) : null;
    if (lesson) {
      this.compiled = { key, files, wasm: lesson, module: null };
      showMessages(messages, [], true, editors);
      this.say("Compilado.");
      return this.compiled;
    }
    const compiler = this.compiler;
    this.say("Compilando…");
    const checker = this.readyExplainer();
    // The compiler arrives in many small pieces: the text follows them ten times a second at
    // most, against the size of the files that the site serves.
    const total = json(siteUrl(`${SITE.compiler}/download.json`)).then(({ bytes }) => bytes);
    let shown = 0;
    const result = await compiler
      .compile(files, {
        debug,
        progress: async (done, loaded) => {
          const all = await total;
          if (!loaded && done < all && performance.now() - shown < 100) return;
          shown = performance.now();
          this.say(
            loaded || done >= all ? "Compilando…" : `Trayendo el compilador: ${megabytes(done)} de ${megabytes(all)}…`,
          );
        },
      })
      .catch((error) => {
        // The messages of a compile before do not belong to these files.
        messages.replaceChildren();
        editors.markProblems([]);
        throw error;
      });
    const compiledAt = performance.now();
    const module = result.wasm ? await moduleOf(result.wasm) : null;
    this.compiled = { key, files, wasm: result.wasm, module, faults: result.faults ?? null };
    // The checker reads what the compiler wrote; a build that says nothing has nothing to read.
    const said = result.output.trim() ? await checker : null;
    const read = said ? explainBuild(said, result.output, files) : result.output.trim() ? null : [];
    showMessages(messages, read, module !== null, editors, result.output);
    if (!module) performance.measure("explanations", { start: compiledAt });
    this.say(module ? "Compilado." : "El programa no compila: mira los mensajes del compilador.");
    return this.compiled;
  }

  /**
   * Shows where the compiler's messages stand a fault that stopped a run of `files`: `ended` is
   * { fault, input, stopped } (see runCase), explained by the checker where it has come.
   * Resolves to the explanation (see explainFault), or null.
   */
  async showFault(files, { fault, input, stopped }) {
    const checker = await this.readyExplainer();
    const explanation = checker ? explainFault(checker, { fault: fault.text, files, input, stopped }) : null;
    showFault(this.messages, explanation, fault.text, this.editors);
    return explanation;
  }

  // The checker explains the compiler's messages: it is made ready while the compiler works, and
  // explains a small build once, so that an engine that compiles WebAssembly as it first runs it
  // has done so before the learner waits for it. Not fetched, it is tried again.
  readyExplainer() {
    this.explainer ??= checkerModule()
      .then((module) => {
        explainBuild(module, "a.cpp:1:1: error: expected ';' after expression\n", { "a.cpp": "int a\n" });
        return module;
      })
      .catch(() => {
        this.explainer = null;
        return null;
      });
    return this.explainer;
  }
}
