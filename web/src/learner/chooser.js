// The chooser's script (index.html): each exercise's state, as the learner's last check left it
// ([data-progreso] with data-estado "bien", "mal" or "pendiente"), and the hand-in's form.
import { setUpHandIn } from "./hand-in-form.js";
import { learnerProgress, STATE_WORDS } from "./kept.js";

const progress = learnerProgress();
const showStates = () => {
  for (const item of document.querySelectorAll("[data-progreso]")) {
    const state = progress.exercise(item.dataset.progreso)?.estado ?? "pendiente";
    item.dataset.estado = state;
    item.querySelector("[data-estado-texto]").textContent = STATE_WORDS[state];
  }
};
showStates();
// A check made in another of the site's pages, open at once, shows here too.
window.addEventListener("storage", showStates);
setUpHandIn(document.querySelector("[data-entrega]"));
