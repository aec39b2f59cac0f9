// The hand-in's form (markup.mjs), on the chooser and in each practice tab: the learner's name
// and e-mail or number, kept as they are typed; "Entregar", which makes the one file of the
// learner's work on the three programs, as hand-in/format.js writes it, and downloads it; and
// "Cambiar de estudiante", which forgets everything of the learner, after asking, and opens the
// page again clean.
import { VERSION_FILE } from "../offline/files.js";
import { siteUrl } from "../site-paths.js";
import { forgetLearner, learnerProgress } from "./kept.js";

// The site's build, which the hand-in names; null when it cannot be read.
const siteBuild = () =>
  fetch(siteUrl(VERSION_FILE))
    .then((response) => response.json())
    .then(({ version }) => (typeof version === "string" ? version : null))
    .catch(() => null);

/** The hand-in's file name for `name`: "entrega-ana-perez.json". */
export function handInFileName(name) {
  const plain = name
    .normalize("NFD")
    .replace(/\p{M}/gu, "")
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-+|-+$/g, "")
    .slice(0, 60);
  return plain ? `entrega-${plain}.json` : "entrega.json";
}

const ASK =
  "¿Cambiar de estudiante? Se borran de este navegador el nombre, los archivos y las comprobaciones " +
  "de quien trabajaba aquí. Si todavía no entregó, que entregue antes.";

/** Brings the hand-in's form `form` ([data-entrega]) to life. */
export function setUpHandIn(form) {
  const progress = learnerProgress();
  const name = form.querySelector("[data-alumno]");
  const mail = form.querySelector("[data-correo]");
  const said = form.querySelector("[data-entrega-dice]");
  const show = () => {
    const { alumno, correo } = progress.learner();
    name.value = alumno;
    mail.value = correo;
  };
  show();
  // The same learner in another of the site's pages, open at once, gives the name there too.
  window.addEventListener("storage", show);
  const keep = () => progress.setLearner({ alumno: name.value, correo: mail.value });
  name.addEventListener("input", keep);
  mail.addEventListener("input", keep);

  form.querySelector('[data-accion="entregar"]').addEventListener("click", async () => {
    if (!name.value.trim()) {
      said.textContent = "Escribe tu nombre en «Tu nombre» y vuelve a pulsar «Entregar».";
      name.focus();
      return;
    }
    const count = Object.keys(progress.exercises()).length;
    if (count === 0) {
      said.textContent =
        "Todavía no comprobaste ningún ejercicio. Comprueba al menos uno en la pestaña «Practicar» de su programa.";
      return;
    }
    keep();
    const text = progress.handIn({ sitio: await siteBuild() });
    const file = handInFileName(name.value);
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([text], { type: "application/json" }));
    link.download = file;
    link.click();
    URL.revokeObjectURL(link.href);
    const exercises = count === 1 ? "un ejercicio" : `${count} ejercicios`;
    said.textContent = `Listo: se descargó ${file}, con ${exercises}. Mándaselo a tu docente.`;
  });

  form.querySelector('[data-accion="cambiar-estudiante"]').addEventListener("click", () => {
    if (!confirm(ASK)) return;
    forgetLearner();
    location.reload();
  });
}
