// "Tu programa"'s markup, written into programa.html when the site is built: the practice tab's
// bar, with "Compilar y ejecutar" and "Paso a paso", the files' controls and the field that asks a
// file's name, the files' list ([data-archivos], filled by files.js), the compiler's messages and
// the sharing box (share/markup.mjs); own.js brings it to life.
import { shareMarkup } from "../share/markup.mjs";

export const ownMarkup = (name) => `<div class="practice" data-practica="${name}">
          <p>Aquí escribes un programa tuyo, con tantos archivos como quieras. Puedes compilarlo y
          ejecutarlo en la terminal, o seguirlo paso a paso. Lo que escribes se guarda en este navegador. La primera
          compilación tarda más: antes hay que traer el compilador.</p>
          <div class="practice-bar">
            <div class="controls">
              <button type="button" data-accion="compilar">Compilar y ejecutar</button>
              <button type="button" data-accion="paso-a-paso">Paso a paso</button>
            </div>
            <p class="progress" aria-live="polite"></p>
          </div>
          <div class="controls">
            <button type="button" data-accion="nuevo-archivo">Nuevo archivo</button>
            <button type="button" data-accion="nuevo">Nuevo</button>
            <button type="button" data-accion="descargar">Descargar</button>
          </div>
          <form class="file-name" data-nombre hidden>
            <label for="${name}-nombre" data-nombre-titulo>Nombre del archivo nuevo</label>
            <input id="${name}-nombre" type="text" data-nombre-archivo autocomplete="off" spellcheck="false"
              aria-describedby="${name}-nombre-ayuda ${name}-nombre-mensaje" />
            <button type="submit">Aceptar</button>
            <button type="button" data-accion="cancelar-nombre">Cancelar</button>
            <p id="${name}-nombre-ayuda">Termina en <code>.cpp</code> o en <code>.h</code>, como
            <code>funciones.h</code>. Enter lo confirma y Esc lo cancela.</p>
            <p id="${name}-nombre-mensaje" data-nombre-mensaje aria-live="polite"></p>
          </form>
          <p data-archivos-mensaje aria-live="polite"></p>
          ${shareMarkup(name)}
          <div data-archivos></div>
          <h3>Mensajes del compilador</h3>
          <ul class="diagnostics" data-diagnosticos aria-live="polite"><li>Todavía no has compilado.</li></ul>
        </div>`;

/** The text of the tab that says how the page is used. */
export const ownHelp = `<div class="guide">
          <h2>Cómo se usa</h2>
          <p>«Compilar y ejecutar» compila tus archivos y ejecuta el programa en la terminal. Si no
          compila, los mensajes del compilador dicen qué falta y en qué línea. Si el programa se
          detiene por un error, la explicación está en el mismo lugar.</p>
          <p>«Paso a paso» ejecuta el programa y se detiene antes de cada línea: bajo la terminal ves
          esa línea y las variables de cada función.</p>
          <p>«Nuevo archivo» añade un archivo <code>.cpp</code> o <code>.h</code>. Cada archivo tiene
          sus botones para cambiarle el nombre o eliminarlo. «Nuevo» vuelve a empezar con el programa
          del principio.</p>
          <p>«Compartir» hace un enlace que lleva tus archivos dentro: quien lo abre los ve en su
          navegador, sin que se ejecuten. No se guardan en ningún servidor.</p>
        </div>`;
