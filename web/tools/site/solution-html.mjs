// An exercise's solution, a patch as git writes it (PROGRAM/soluciones/NAME.patch), as a learner
// reads it on the page: folded under «Solución», each place that changes with its lines before
// and after, the lines that change marked, and the patch itself linked for `git apply`. The
// patch is read by jsdiff (npm `diff`).
import { parsePatch } from "diff";
import { escapeHtml } from "./guide-html.mjs";

// A file's name as the learner's editor names it: "b/filsum/filsum.cpp" is "filsum.cpp".
const fileName = (path) => path.split("/").at(-1);

// One side of a place: its lines, those that change marked with `tag` (del before, ins after).
// Each line is a block of its own (an empty one keeps its height by the style).
function side(lines, tag) {
  return lines
    .map(({ text, changed }) => {
      const content = escapeHtml(text);
      return changed ? `<${tag} class="line">${content}</${tag}>` : `<span class="line">${content}</span>`;
    })
    .join("");
}

/**
 * The solution `exercise` of a patch's text `patch`, as HTML: a <details> closed, its summary
 * «Solución», with each place of each file that changes before and after; `href` is the patch's
 * address on the site.
 */
export function solutionHtml(exercise, patch, href) {
  const places = parsePatch(patch).flatMap((file) =>
    file.hunks.map((hunk) => {
      const before = [];
      const after = [];
      for (const line of hunk.lines) {
        const text = line.slice(1);
        if (line[0] === " ") {
          before.push({ text });
          after.push({ text });
        } else if (line[0] === "-") {
          before.push({ text, changed: true });
        } else if (line[0] === "+") {
          after.push({ text, changed: true });
        }
      }
      const name = escapeHtml(fileName(file.newFileName));
      return `<p>En <code>${name}</code>, desde la línea ${hunk.oldStart}:</p>
<div class="before-after">
<p class="side-name">Antes:</p>
<pre tabindex="0"><code>${side(before, "del")}</code></pre>
<p class="side-name">Después:</p>
<pre tabindex="0"><code>${side(after, "ins")}</code></pre>
</div>`;
    }),
  );
  return `<details class="solution" data-solucion="${escapeHtml(exercise)}">
<summary>Solución</summary>
<p>Cada lugar del programa que cambia, antes y después. Las líneas que cambian están marcadas.</p>
${places.join("\n")}
<p>El mismo cambio como parche, para aplicarlo con <code>git apply</code>: <a href="${escapeHtml(href)}"><code>${escapeHtml(exercise)}.patch</code></a>.</p>
</details>
`;
}
