// A program's guide (its README.md) as the HTML of its page, and the program's C++ highlighted
// as the guide's code boxes and the sources' tabs show it, with highlight.js and marked.
import GithubSlugger from "github-slugger";
import hljs from "highlight.js/lib/core";
import cpp from "highlight.js/lib/languages/cpp";
import { Marked } from "marked";
import { SITE } from "../../src/site-paths.js";

hljs.registerLanguage("cpp", cpp);

export const escapeHtml = (text) =>
  text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");

// A code box scrolls sideways inside itself: it takes the focus, so that a keyboard scrolls it too.
export const codeBox = (html) => `<pre tabindex="0"><code class="hljs">${html}</code></pre>\n`;

export const highlighted = (code) => hljs.highlight(code, { language: "cpp" }).value;

// Where the project's README says how to open the page, which a guide links to: on the site,
// the page is the program's own.
export const PAGE_SECTION = "../README.md#la-página-sin-instalar-nada";

// The paragraph of a guide's exercise that links to its solution, which the page shows itself.
const SOLUTION = /^Solución: \[`([\w-]+)\.patch`\]\(soluciones\/\1\.patch\)\.$/;

/**
 * The guide of program `name`, `markdown`, as HTML. `programs` are the site's programs, whose
 * guides are their pages; `solution(exercise)` is the HTML of an exercise's solution (see
 * solution-html.mjs), which takes the place of the paragraph that links to it.
 *
 * The guide's links lead to the files beside it, which the site keeps under fuentes/NAME/, to
 * another program's guide, which is that program's page, and to where the README says how to
 * open the page, which is the program's page itself. Its headings go one level down (the
 * page's only h1 is the program's name) and carry the ids that the code host gives them, which
 * the guide's own links name.
 */
export function guideHtml(name, markdown, { programs, solution = () => null }) {
  const slugger = new GithubSlugger();
  const marked = new Marked({
    walkTokens(token) {
      if (token.type === "link" && token.href === PAGE_SECTION) {
        token.href = `${name}.html`;
      } else if ((token.type === "link" || token.type === "image") && !/^[a-z]+:|^#/.test(token.href)) {
        const other = /^\.\.\/([a-z]+)\/README\.md(#.*)?$/.exec(token.href);
        token.href =
          other && programs.includes(other[1])
            ? `${other[1]}.html${other[2] ?? ""}`
            : `${SITE.sources}/${name}/${token.href}`;
      }
    },
    renderer: {
      code({ text, lang }) {
        return codeBox(lang === "cpp" ? highlighted(text) : escapeHtml(text));
      },
      // Any other paragraph is marked's own (false).
      paragraph({ text }) {
        const exercise = SOLUTION.exec(text)?.[1];
        return (exercise && solution(exercise)) || false;
      },
      heading({ tokens, depth }) {
        const level = Math.min(depth + 1, 6);
        const id = slugger.slug(this.parser.parseInline(tokens, this.parser.textRenderer));
        return `<h${level} id="${escapeHtml(id)}">${this.parser.parseInline(tokens)}</h${level}>\n`;
      },
    },
  });
  return marked.parse(markdown);
}

/** A text of the project's Markdown as HTML, its code in the guides' code boxes. */
export function textHtml(markdown) {
  return new Marked({
    renderer: {
      code({ text, lang }) {
        return codeBox(lang === "cpp" ? highlighted(text) : escapeHtml(text));
      },
    },
  }).parse(markdown);
}

/** A line of the guide's Markdown (an exercise's title) as inline HTML. */
export function inlineHtml(markdown) {
  return new Marked().parseInline(markdown);
}
