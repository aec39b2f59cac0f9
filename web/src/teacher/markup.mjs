// The teacher's page's markup, written into docente.html when the site is built
// (tools/site/pages.mjs): the files' input and the place to drop them, the progress and its
// stop, the lines about bad files, the class's table, the export and the report's box; and the
// lessons' own files by program ({ program: [file] }), for teacher.js, which brings it to life.
export function teacherMarkup({ programs, lessonFiles }) {
  // Inside a script element, "<" is written as an escape, so that no text closes it.
  const lessons = JSON.stringify(lessonFiles).replaceAll("<", "\\u003c");
  return `    <main class="teacher" data-docente data-programas="${programs.join(" ")}">
      <h1>Revisar las entregas de la clase</h1>
      <p>
        Cada estudiante te entrega un archivo con su trabajo, hecho en la página con «Entregar» o
        con la orden de su guía («Entregar tu trabajo»). Esta página comprueba de nuevo cada ejercicio de cada
        entrega, aquí, en tu navegador, con las mismas pruebas que ve el estudiante: no se fía de
        lo que dice el archivo. Nada sale de tu computadora.
      </p>
      <div class="drop" data-soltar>
        <label for="entregas">Elige los archivos de las entregas:</label>
        <input type="file" id="entregas" data-entregas multiple accept=".json,application/json" />
        <p>O suelta aquí los archivos, o la carpeta donde están. Cada vez que das archivos, la tabla empieza de nuevo con ellos. Un archivo de más de 1 MB no se lee.</p>
      </div>
      <ul class="errors" data-errores aria-live="polite"></ul>
      <div class="class-progress">
        <p data-progreso-clase aria-live="polite" hidden></p>
        <progress hidden></progress>
        <button type="button" data-accion="detener" hidden>Detener la comprobación</button>
      </div>
      <div class="class-table">
        <table data-clase hidden></table>
      </div>
      <p>
        <button type="button" data-accion="exportar" disabled>Exportar</button>
        las notas como CSV para el libro de calificaciones de Moodle: una fila por estudiante, un 1
        por ejercicio bien, un 0 si no, y el total.
      </p>
      <section class="report" data-informe aria-live="polite" hidden></section>
      <script type="application/json" data-lecciones>${lessons}</script>
    </main>`;
}
