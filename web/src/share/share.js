// "Compartir" and the opening of a link that holds files (link.js), for the practice tab of each
// lesson and for "Tu programa": the link is shown in [data-enlace] and copied where the browser
// lets the page, and what the page says of it stands in [data-enlace-mensaje]. The files of a
// link are only read here: the caller puts them in its editors, as text, after asking.
import { BadLink, holdsFiles, readLink, shareLink } from "./link.js";

const AFTER = "Quien lo abra verá tus archivos en su navegador. No se guardan en ningún servidor.";
/** What the page says of a link, by the moment. */
export const LINK_WORDS = {
  copied: `Enlace copiado. ${AFTER}`,
  shown: `Copia el enlace de arriba. ${AFTER}`,
  opened: "Se abrieron los archivos del enlace. No se ejecutaron: «Compilar y ejecutar» los compila y los ejecuta.",
  kept: "No se abrieron los archivos del enlace: tus archivos siguen como estaban.",
  otherProgram: (program) => `Este enlace no es de ${program}: trae otros archivos. No se cambió nada.`,
  replace: "Este enlace trae otros archivos. ¿Reemplazar con ellos los tuyos? Se pierden tus cambios.",
};

/** Says `text` in the sharing box `box` ([data-compartir]). */
export function sayInto(box, text) {
  box.querySelector("[data-enlace-mensaje]").textContent = text;
}

/**
 * Makes the link to this page that holds `files` ({ name: text }) and, where given, the
 * exercise chosen; shows it in `box` and copies it where the browser lets the page.
 */
export async function shareInto(box, files, exercise = undefined) {
  const field = box.querySelector("[data-enlace]");
  let link;
  try {
    link = await shareLink(location.href, files, exercise);
  } catch (error) {
    if (!(error instanceof BadLink)) throw error;
    field.closest(".share-link").hidden = true;
    sayInto(box, error.message);
    return;
  }
  field.value = link;
  field.closest(".share-link").hidden = false;
  let copied = false;
  try {
    await navigator.clipboard.writeText(link);
    copied = true;
  } catch {
    // The browser keeps its clipboard: the link stands in its field, to be copied by hand.
  }
  sayInto(box, copied ? LINK_WORDS.copied : LINK_WORDS.shown);
}

/**
 * Calls `open(read)` with what the page's address holds, once at the start and whenever its
 * fragment changes: read is { files, exercise } or a BadLink. The fragment is taken off the
 * address first, so that a reload asks nothing again.
 */
export function onLinkOpened(open) {
  const look = () => {
    const hash = location.hash;
    if (!holdsFiles(hash)) return;
    history.replaceState(history.state, "", location.pathname + location.search);
    readLink(hash).then(open, (error) => {
      if (!(error instanceof BadLink)) throw error;
      return open(error);
    });
  };
  window.addEventListener("hashchange", look);
  look();
}

export { BadLink };
