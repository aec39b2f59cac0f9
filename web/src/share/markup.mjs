// The sharing box's markup, written into the practice tab of each lesson and into "Tu programa"
// when the site is built: "Compartir", the link's field, hidden until there is a link, and what
// the page says of a link; share.js brings it to life. `name` makes the field's id the page's own.

export const shareMarkup = (name) => `<div class="share" data-compartir>
            <button type="button" data-accion="compartir">Compartir</button>
            <p class="share-link" hidden>
              <label for="${name}-enlace">Enlace a tus archivos</label>
              <input id="${name}-enlace" type="text" data-enlace readonly spellcheck="false" />
            </p>
            <p class="share-said" data-enlace-mensaje aria-live="polite"></p>
          </div>`;
