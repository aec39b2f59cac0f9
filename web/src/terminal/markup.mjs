// The terminal's markup, written into each program's page when the site is built
// (tools/build-site.mjs): the terminal's box, its controls and the state of the program, which
// terminal.js brings to life. `below` is what stands under them (the step-by-step view).

export const terminalMarkup = (name, below) => `      <div class="console" data-estado="cargando">
        <div class="terminal" role="region" aria-label="La terminal de ${name}"></div>
        <div class="controls">
          <button type="button" data-accion="reiniciar" disabled>Ejecutar de nuevo</button>
          <button type="button" data-accion="fin-entrada" disabled>Fin de la entrada (Ctrl-D)</button>
        </div>
        <p class="status" aria-live="polite">Cargando el programa…</p>
${below}
      </div>`;
