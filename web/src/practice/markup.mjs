// The practice tab's markup, written into each program's page when the site is built
// (tools/build-site.mjs): the program's own files in editors, the controls, the compiler's
// messages, and the guide's exercises with a check each; practice.js brings it to life. The bar
// with "Compilar y ejecutar", "Paso a paso" and what the tab says of its compiles stays at the
// top of the screen while the tab is scrolled, so that a phone's learner has it at hand by the
// line they edit and by the exercise they read; "Comprobar" stands under the exercise's title.
//
// `files` are the program's source files, `exercises` its exercises ({ name, title, statement,
// hint }), `render(markdown)` and `renderInline(markdown)` turn a statement and a title into HTML,
// as the guide's own text is, `escapeHtml(text)` makes a text safe in HTML, and
// `solution(exercise)` is the HTML of an exercise's solution, folded, or null. Above the editors,
// a button for each exercise chooses whose files they hold; `handIn` is the hand-in's form
// (learner/markup.mjs), which ends the tab. "Compartir" and its link (share/markup.mjs) stand
// under "Restablecer" and "Descargar".

import { shareMarkup } from "../share/markup.mjs";

// filsum's wait for a key at its end, which the guide's dialogues show as a console does: the
// page's program ends without it (espera.cpp), so the page's statements leave its line out.
const PAUSE = "Presione una tecla para continuar . . .";

// A statement as the page shows it.
const onThePage = (statement) => statement.filter((line) => line !== PAUSE).join("\n");

// A hint follows "Pista: " in the guide; under its own summary it starts a sentence.
const sentence = (hint) => hint.join("\n").replace(/^(¿?)(\p{Ll})/u, (_, mark, letter) => mark + letter.toUpperCase());

export function practiceMarkup(name, { files, exercises, render, renderInline, escapeHtml, solution, handIn = "" }) {
  const editors = files
    .map(
      (file) => `          <section class="file" data-archivo="${escapeHtml(file)}">
            <h3 id="${name}-archivo-${escapeHtml(file.replace(".", "-"))}"><code>${escapeHtml(file)}</code></h3>
            <div class="editor"></div>
          </section>`,
    )
    .join("\n");
  const checks = exercises
    .map(
      ({ name: exercise, title, statement, hint }) => `          <section class="exercise">
            <h4><code>${exercise}</code>: ${renderInline(title)}</h4>
            <button type="button" data-accion="comprobar" data-ejercicio="${exercise}">Comprobar</button>
            ${solution(exercise) ? `<button type="button" data-accion="probar-solucion" data-ejercicio="${exercise}">Probar la solución</button>` : ""}
            <div class="result" data-resultado="${exercise}" aria-live="polite"></div>
            ${render(onThePage(statement))}
            <details class="hint" data-pista="${exercise}">
              <summary>Pista</summary>
              ${render(sentence(hint))}
            </details>
            ${solution(exercise) ?? ""}
          </section>`,
    )
    .join("\n");
  const choices = exercises
    .map(
      ({ name: exercise }, i) =>
        `            <button type="button" data-accion="elegir" data-ejercicio="${exercise}" aria-pressed="${i === 0}"><code>${exercise}</code></button>`,
    )
    .join("\n");
  const choice = exercises.length
    ? `          <div class="exercise-choice" role="group" aria-labelledby="${name}-elegir">
            <p id="${name}-elegir">Ejercicio en los editores:</p>
${choices}
          </div>`
    : "";
  return `<div class="practice" data-practica="${name}">
          <p>Aquí puedes cambiar el programa sin instalar nada: edita sus archivos, compila y
          ejecuta el programa en la terminal, o comprueba un ejercicio. Lo que escribes se guarda
          en este navegador. La primera compilación tarda más: antes hay que traer el
          compilador.</p>
          <p>«Paso a paso» ejecuta el programa tal como está en los editores y se detiene antes de
          cada línea: bajo la terminal verás esa línea y las funciones en marcha con sus
          variables, tal como están en la memoria, y en el código, la línea marcada. «Salir del
          paso a paso» vuelve a ejecutarlo sin paradas.</p>
          <div class="practice-bar">
            <div class="controls">
              <button type="button" data-accion="compilar">Compilar y ejecutar</button>
              <button type="button" data-accion="paso-a-paso">Paso a paso</button>
            </div>
            <p class="progress" aria-live="polite"></p>
          </div>
          <p>Cada ejercicio guarda sus propios archivos. Elige abajo en cuál trabajas: la primera
          vez, sus archivos son los del programa original. «Comprobar» comprueba los archivos de su
          ejercicio. El programa original está siempre en sus pestañas, y «Restablecer» lo vuelve a
          poner en el ejercicio elegido. «Compartir» hace un enlace con los archivos del
          ejercicio elegido: quien lo abre los ve en esta pestaña, sin que se ejecuten.</p>
${choice}
          <div class="controls">
            <button type="button" data-accion="restablecer">Restablecer</button>
            <button type="button" data-accion="descargar">Descargar</button>
          </div>
          ${shareMarkup(name)}
${editors}
          <h3>Mensajes del compilador</h3>
          <ul class="diagnostics" data-diagnosticos aria-live="polite"><li>Todavía no has compilado.</li></ul>
          <h3>Ejercicios</h3>
          <p>Cada ejercicio parte del programa original, con sus propios archivos: pasar a otro no
          borra lo que hiciste en este.</p>
${checks}
          ${handIn}
        </div>`;
}
