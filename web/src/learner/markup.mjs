// The hand-in's form, written by the site's build into the chooser and into each practice tab
// (tools/site/pages.mjs, practice/markup.mjs); hand-in-form.js brings it to life. `id` makes its
// elements' ids unique in the page, `heading` is its title's element ("h2", "h3").

export function handInMarkup(id, heading = "h2") {
  return `<section class="hand-in" data-entrega aria-labelledby="${id}-entrega-titulo">
          <${heading} id="${id}-entrega-titulo">Entregar tu trabajo</${heading}>
          <p>«Entregar» junta en un solo archivo lo que comprobaste en los tres programas: tus
          archivos y lo que dijo cada comprobación. Después, mándaselo a tu docente. Escribe tu
          nombre una vez: queda guardado en este navegador.</p>
          <p class="field">
            <label for="${id}-alumno">Tu nombre</label>
            <input id="${id}-alumno" type="text" data-alumno maxlength="200" autocomplete="off" />
          </p>
          <p class="field">
            <label for="${id}-correo">Tu correo o tu número de la escuela, si tu docente lo usa</label>
            <input id="${id}-correo" type="text" data-correo maxlength="200" autocomplete="off" />
          </p>
          <div class="controls">
            <button type="button" data-accion="entregar">Entregar</button>
            <button type="button" data-accion="cambiar-estudiante">Cambiar de estudiante</button>
          </div>
          <p class="hand-in-said" data-entrega-dice aria-live="polite"></p>
          <p>En una computadora compartida, «Cambiar de estudiante» borra de este navegador tu nombre,
          tus archivos y tus comprobaciones, para que quien venga después empiece de cero.</p>
        </section>`;
}
