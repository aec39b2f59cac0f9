// The practice tab's markup, written into each program's page when the site is built
// (tools/build-site.mjs): the program's own files in editors, the controls, the compiler's
// messages, and the guide's exercises with a check each; practice.js brings it to life.
//
// `files` are the program's source files, `exercises` its exercises ({ name, title, statement }),
// `render(markdown)` and `renderInline(markdown)` turn a statement and a title into HTML, as the
// guide's own text is, and `escapeHtml(text)` makes a text safe in HTML.
export function practiceMarkup(name, { files, exercises, render, renderInline, escapeHtml }) {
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
      ({ name: exercise, title, statement }) => `          <section class="exercise">
            <h4><code>${exercise}</code>: ${renderInline(title)}</h4>
            ${render(statement.join("\n"))}
            <button type="button" data-accion="comprobar" data-ejercicio="${exercise}">Comprobar</button>
            <div class="result" data-resultado="${exercise}" aria-live="polite"></div>
          </section>`,
    )
    .join("\n");
  return `<div class="practice" data-practica="${name}">
          <p>Aquí puedes cambiar el programa sin instalar nada: edita sus archivos, compila y
          ejecuta el programa en la terminal, o comprueba un ejercicio. Lo que escribes se guarda
          en este navegador. La primera compilación tarda más: antes hay que traer el
          compilador.</p>
          <p>«Paso a paso» ejecuta el programa tal como está en los editores y se detiene antes de
          cada línea: verás la línea marcada en el código y, bajo la terminal, las funciones en
          marcha con sus variables, tal como están en la memoria.</p>
          <div class="controls">
            <button type="button" data-accion="compilar">Compilar y ejecutar</button>
            <button type="button" data-accion="paso-a-paso">Paso a paso</button>
            <button type="button" data-accion="restablecer">Restablecer</button>
            <button type="button" data-accion="descargar">Descargar</button>
          </div>
          <p class="progress" aria-live="polite"></p>
${editors}
          <h3>Mensajes del compilador</h3>
          <ul class="diagnostics" data-diagnosticos aria-live="polite"><li>Todavía no has compilado.</li></ul>
          <h3>Ejercicios</h3>
          <p>Cada ejercicio parte del programa original. Antes de empezar otro, «Restablecer» deja
          los archivos como eran.</p>
${checks}
        </div>`;
}
