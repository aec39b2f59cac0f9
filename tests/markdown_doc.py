"""What the checks of the guides need from a Markdown file, read with markdown-it.

- dialogues: the code blocks that show a console dialogue. Each is marked by an HTML comment
  right before it, `<!-- dialogo: NAME -->`, where NAME is the program that shows it or, for
  an exercise's expected dialogue, the exercise whose solution shows it.
- prose: the text a person reads, without code, code names, comments or link addresses.
- links: every link and image address, with its line.
- headings: the anchors of the file's headings, as a code host makes them.

Needs Debian's python3-markdown-it (seen by /usr/bin/python3).
"""

import re
from dataclasses import dataclass

import needs

MarkdownIt = needs.module("markdown_it", "python3-markdown-it").MarkdownIt

# A comment before a fenced block says what the block shows: a dialogue of a program or an
# exercise (`<!-- dialogo: NAME -->`), the report of a failed check
# (`<!-- informe: EXERCISE | CASE -->`), or the checker's explanation of a build that fails
# with a mistake of tests/compiler/mistakes.json (`<!-- explicacion: MISTAKE -->`), or of a run
# that goes wrong with a mistake of tests/runtime/faults.json (`<!-- fallo: MISTAKE -->`).
MARK = re.compile(r"<!--\s*(dialogo|informe|explicacion|fallo):\s*(.+?)\s*-->")


@dataclass(frozen=True)
class Block:
    name: str  # the program or exercise; for a report, "EXERCISE | CASE"
    text: str
    line: int  # where the block starts, counted from 1


def tokens(path):
    parser = MarkdownIt("commonmark").enable("table")
    return parser.parse(path.read_text(encoding="utf-8"))


def marked_blocks(path, kind):
    found, marked = [], None
    for token in tokens(path):
        if token.type == "html_block":
            match = MARK.fullmatch(token.content.strip())
            marked = match.group(2) if match and match.group(1) == kind else None
            continue
        if token.type == "fence" and marked:
            found.append(Block(marked, token.content, token.map[0] + 1))
        marked = None
    return found


def dialogues(path):
    return marked_blocks(path, "dialogo")


def reports(path):
    return marked_blocks(path, "informe")


def explanations(path):
    return marked_blocks(path, "explicacion")


def faults(path):
    return marked_blocks(path, "fallo")


def code_blocks(path):
    """(info, text, line) of every fenced code block."""
    return [(t.info.strip(), t.content, t.map[0] + 1) for t in tokens(path) if t.type == "fence"]


def prose(path, only_quotes=False):
    """(line, text) of each piece of prose; with only_quotes, of block quotes alone."""
    pieces, quoted = [], 0
    for token in tokens(path):
        if token.type == "blockquote_open":
            quoted += 1
        elif token.type == "blockquote_close":
            quoted -= 1
        elif token.type == "inline" and (quoted or not only_quotes):
            text = " ".join(
                child.content
                for child in token.children
                if child.type == "text" or child.type == "image"
            )
            pieces.append((token.map[0] + 1, text))
    return pieces


def links(path):
    found = []
    for token in tokens(path):
        for child in token.children or []:
            if child.type == "link_open":
                found.append((token.map[0] + 1, child.attrs["href"]))
            elif child.type == "image":
                found.append((token.map[0] + 1, child.attrs["src"]))
    return found


def anchor(title):
    """The anchor a code host gives a heading: lower case, blanks as hyphens, no punctuation."""
    return re.sub(r"[^\w\- ]", "", title.strip().lower()).replace(" ", "-")


def headings(path):
    found, inside = [], False
    for token in tokens(path):
        if token.type == "heading_open":
            inside = True
        elif token.type == "heading_close":
            inside = False
        elif token.type == "inline" and inside:
            found.append(anchor("".join(child.content for child in token.children)))
    return found
