// The step-by-step view's markup, written into each program's page under its terminal when the
// site is built (tools/build-site.mjs): hidden until "Paso a paso" runs, when view.js draws each
// step in it and session.js wires its controls; [data-linea-actual] shows the code of the line
// where the program is, beside the controls, wherever the editors are on the page; [data-falla],
// the explanation of a fault that stopped the program at its last step.

export function stepsMarkup(name) {
  return `        <section class="step" data-paso hidden tabindex="0" aria-labelledby="${name}-paso">
          <h2 id="${name}-paso">Paso a paso</h2>
          <div class="controls">
            <button type="button" data-accion="anterior">Anterior</button>
            <button type="button" data-accion="siguiente">Siguiente</button>
            <button type="button" data-accion="seguir">Seguir</button>
            <button type="button" data-accion="salir-pasos">Salir del paso a paso</button>
          </div>
          <p class="step-line" data-linea-actual></p>
          <p class="step-status" aria-live="polite"></p>
          <div class="step-fault" data-falla hidden></div>
          <p class="step-help">Con el foco aquí, la flecha derecha da el paso siguiente y la izquierda vuelve al
          anterior. Con el foco en una tabla, las flechas la desplazan. «Seguir» ejecuta sin parar hasta el final o
          hasta la próxima lectura. «Salir del paso a paso» y «Ejecutar de nuevo» ejecutan el programa de nuevo,
          sin paradas.</p>
          <h3>La pila de llamadas</h3>
          <p class="step-stack-help">Primero <code>main</code>; debajo, cada función que está en marcha, con sus variables.</p>
          <ol class="stack" data-pila></ol>
          <section class="globals" data-globales>
            <h3>Variables globales y estáticas</h3>
          </section>
          <p class="step-unwritten" hidden>Las celdas en gris todavía no recibieron un valor de tu programa: guardan lo
          que quedó en esa memoria de antes. Un arreglo local no se limpia al crearse; por eso el programa
          lee cada celda antes de usarla.</p>
        </section>`;
}
