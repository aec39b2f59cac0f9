#!/usr/bin/env python3
"""Checks that what the guides tell a learner is true.

    docs_test.py dialogues FILE [NAME=COMMAND...]
    docs_test.py excerpts FILE
    docs_test.py compile FILE COMPILE_COMMANDS
    docs_test.py reports FILE CHECKER NAME=COMMAND
    docs_test.py explanations FILE CHECKER --compiler CXX --flags FLAGS --work DIR
    docs_test.py faults FILE CHECKER --compiler CXX --flags FLAGS --runtime FLAGS
                 [--launcher MEMCHECK] --work DIR
    docs_test.py exercises FILE
    docs_test.py spelling --words WORDS [--quotes] FILE...
    docs_test.py links ROOT
    docs_test.py page-links README FILE...
    docs_test.py gaps

dialogues: every dialogue block of FILE (see markdown_doc) names a program or an exercise of
    the project; the blocks whose name is given are followed with that command (see
    console_session) and must show exactly the block's screen.
excerpts: every C++ block of FILE is a piece of a source file in FILE's folder: its lines stand
    in that file in the same order, though lines of the file may be left out between them.
compile: every g++ command of FILE's shell blocks (a line may go on after a backslash) turns
    on the same warnings as the build's command for the program in COMPILE_COMMANDS (the
    build's compile_commands.json) and, run in a copy of FILE's folder, builds a program that
    answers the first case of its dialogue table as the table says.
reports: every report block of FILE (see markdown_doc) is what the exercise's check (the
    checker CHECKER) prints for the named case against the program NAME as it is; a line "…"
    stands for lines left out.
explanations: every explanation block of FILE is what the checker CHECKER prints, after the
    compiler's output, when the program is built with CXX and FLAGS with the block's mistake of
    tests/compiler/mistakes.json made in it; a line "…" stands for lines left out.
faults: every fault block of FILE is the end of what the exercise's check prints when the
    program, built with CXX and FLAGS and the runtime checks' FLAGS, runs the case of the block's
    mistake of tests/runtime/faults.json; a mistake that only memcheck sees is built without
    them and run under MEMCHECK. A line "…" stands for lines left out.
exercises: the exercises of FILE, a program's guide, are the program's in ejercicios/: each
    heading "### N. `name`: title" in the same order, with the statement right after it, then
    its hint ("Pista: "), then the link to its solution.
spelling: the prose of each FILE (with --quotes, only its block quotes; of an HTML page, its
    text outside code) passes hunspell with the Spanish dictionary and the project's word list
    WORDS.
links: every relative link of every Markdown file under ROOT leads to a file or folder that
    exists, and a link to a heading (#...) to a heading of its file.
page-links: no FILE sends a learner to an address of the page that may not be there: each link
    to the page leads to the heading of README (the project's README) that says how to open it,
    which the site's build makes the program's own page, and each FILE has one.
gaps: the comparison of a block whose "…" lines stand for lines left out, against a table of
    cases, among them a long report that differs only in its last line.

Needs Debian's python3-markdown-it and hunspell with hunspell-es.
"""

import argparse
import json
import os
from html.parser import HTMLParser
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path
from urllib.parse import unquote, urlsplit

import console_session
import needs
import markdown_doc
from dialogue_cases import CASES
from exercises import EXERCISES, FOLDER
from run_dialogue import check

sys.path.insert(0, str(Path(__file__).parent / "compiler"))
sys.path.insert(0, str(Path(__file__).parent / "runtime"))
import faults  # noqa: E402
import mistakes  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent

SKIPPED_FOLDERS = {".git", "build", "node_modules"}


def check_dialogues(path, commands):
    known = set(CASES) | {exercise.name for exercise in EXERCISES}
    failures = 0
    blocks = markdown_doc.dialogues(path)
    for block in blocks:
        where = f"{path}:{block.line} ({block.name})"
        if block.name not in known:
            print(f"FAIL {where}: no program or exercise is named {block.name!r}")
            failures += 1
        elif block.name in commands:
            report = console_session.follow(commands[block.name], block.text)
            print(f"{'FAIL' if report else 'ok'} {where}")
            if report:
                print(report)
                failures += 1
    if not any(block.name in commands for block in blocks):
        print(f"FAIL: {path} has no dialogue of {', '.join(commands)}")
        failures += 1
    return failures


def report_of(checker, exercise_name, case_name, command):
    """What the exercise's check prints for the case against command, as lines."""
    exercise = next(e for e in EXERCISES if e.name == exercise_name)
    index = next(i for i, c in enumerate(exercise.cases) if c.name == case_name)
    table = FOLDER / f"{exercise.program}.json"
    printed = subprocess.run([checker, table, exercise.name, str(index), "--", *command],
                             capture_output=True, check=False)
    return printed.stdout.decode("utf-8").splitlines()


def shows(block, report):
    """Whether the block is the report, where a line "…" stands for lines left out."""
    pattern = [re.escape(chunk) for chunk in block.rstrip("\n").split("\n…\n")]
    # Whole lines only: a gap that could also take newlines backtracks without end on a mismatch.
    return re.fullmatch("(?:[^\n]*\n)*?".join(pattern), "\n".join(report)) is not None


GAP_CASES = [
    # (block, report lines, whether the block shows the report)
    ("a\nb\n", ["a", "b"], True),
    ("a\n", ["a", "b"], False),
    ("a\n…\nd\n", ["a", "b", "c", "d"], True),
    ("a\n…\nd\n", ["a", "d"], True),
    ("a\n…\nc\n", ["a", "b", "c", "d"], False),
    ("b\n…\nd\n", ["a", "b", "c", "d"], False),
    ("a\n…\nc\n…\ne\n", ["a", "b", "c", "d", "e"], True),
    ("a\n…\nc\n…\ne\n", ["a", "b", "d", "c", "e"], True),
    ("a\n…\nd\n…\nc\n", ["a", "b", "c", "d", "e"], False),
    ("a b\n…\nd\n", ["a", "b", "d"], False),
    # Forty lines and three gaps that all fail at the last line: answered at once.
    ("\n…\n".join(f"línea {n}" for n in (0, 5, 20, 39)) + "X\n",
     [f"línea {n}" for n in range(40)], False),
]


def check_gaps():
    """The block comparison answers each case of the table, and answers it at once."""
    failures = 0
    for block, report, expected in GAP_CASES:
        if shows(block, report) != expected:
            print(f"FAIL: {block!r} against {report!r} should be {expected}")
            failures += 1
    return failures


def check_reports(path, checker, commands):
    """Each report that the guide shows is what the check prints for the unchanged program."""
    failures = 0
    blocks = markdown_doc.reports(path)
    for block in blocks:
        exercise_name, _, case_name = (part.strip() for part in block.name.partition("|"))
        program = next((e.program for e in EXERCISES if e.name == exercise_name), None)
        if program not in commands:
            print(f"FAIL {path}:{block.line}: no exercise of {', '.join(commands)} is {exercise_name!r}")
            failures += 1
            continue
        report = report_of(checker, exercise_name, case_name, commands[program])
        if not shows(block.text, report):
            print(f"FAIL {path}:{block.line}: the report is not what the check prints:")
            print("\n".join(report))
            failures += 1
        else:
            print(f"ok {path}:{block.line} ({block.name})")
    if not blocks:
        print(f"FAIL: {path} shows no report of a failed check")
        failures += 1
    return failures


def check_shown(path, blocks, table, printed_for, what):
    """Each block of the guide is what `printed_for(index, mistake)` gives for its mistake of
    `table` (lines, or a sentence that says why there are none); `what` names the blocks."""
    failures = 0
    for index, block in enumerate(blocks):
        mistake = table.get(block.name)
        if mistake is None:
            print(f"FAIL {path}:{block.line}: no mistake of the table is {block.name!r}")
            failures += 1
            continue
        lines = printed_for(index, mistake)
        if isinstance(lines, str):
            print(f"FAIL {path}:{block.line}: {lines}")
            failures += 1
        elif not shows(block.text, lines):
            print(f"FAIL {path}:{block.line}: the {what} is not what the checker prints:")
            print("\n".join(lines))
            failures += 1
        else:
            print(f"ok {path}:{block.line} ({block.name})")
    if not blocks:
        print(f"FAIL: {path} shows no {what}")
        failures += 1
    return failures


def check_explanations(path, checker, compiler, flags, work):
    """Each explanation of a failed build that the guide shows is what the checker prints."""
    def printed_for(index, mistake):
        _, _, printed, _ = mistakes.build(mistake, ROOT, work / str(index) / mistake.program,
                                          compiler, flags.split(), [str(checker)])
        return (printed or "").strip("\n").splitlines()

    table = {mistake.name: mistake for mistake in mistakes.load()}
    return check_shown(path, markdown_doc.explanations(path), table, printed_for,
                       "explanation of a failed build")


def check_faults(path, checker, compiler, flags, runtime, launcher, work):
    """Each explanation of a fault that the guide shows is what the exercise's check prints."""
    def printed_for(index, mistake):
        # What the learner's build sees, or else memcheck on a plain build.
        memcheck = not mistake.sees("gcc")
        if memcheck and not launcher:
            return f"{mistake.name!r} is seen under memcheck only: install the Debian package valgrind"
        folder = work / str(index)
        built_with = flags.split() + ([] if memcheck else runtime.split())
        _, program, output, status = faults.build(mistake, ROOT, folder, compiler, built_with)
        if status != 0:
            return f"the mistake does not build:\n{output}"
        _, printed = faults.check(mistake, [str(checker)], program, folder / "ejecucion.json",
                                  launcher.split() if memcheck else [])
        return printed.strip("\n").splitlines()

    table = {mistake.name: mistake for mistake in faults.load()}
    return check_shown(path, markdown_doc.faults(path), table, printed_for,
                       "explanation of a fault as the program runs")


def check_exercises(path):
    """The guide's exercises are its program's, in order, each with its statement, its hint and
    the link to its solution, as the page shows them."""
    program = path.parent.name
    expected = [e for e in EXERCISES if e.program == program]
    text = path.read_text(encoding="utf-8")
    headings = list(re.finditer(r"^### (\d+)\. `([^`]+)`: (.*)$", text, re.MULTILINE))
    failures = 0
    found = [(h.group(2), h.group(3)) for h in headings]
    wanted = [(e.name, e.title) for e in expected]
    if found != wanted:
        print(f"FAIL {path}: the exercises' headings are {found}, the exercises {wanted}")
        failures += 1
    for number, (heading, exercise) in enumerate(zip(headings, expected), start=1):
        if heading.group(1) != str(number):
            print(f"FAIL {path}: exercise {exercise.name} is numbered {heading.group(1)}, not {number}")
            failures += 1
        after = text[heading.end():].lstrip("\n")
        solution = f"soluciones/{exercise.name}.patch"
        wanted = (
            f"{exercise.statement}\n\nPista: {exercise.hint}\n\n"
            f"Solución: [`{exercise.name}.patch`]({solution}).\n"
        )
        if not after.startswith(exercise.statement + "\n"):
            print(f"FAIL {path}: the statement of {exercise.name} is not the one in ejercicios/")
            failures += 1
        elif not after.startswith(wanted):
            print(f"FAIL {path}: after the statement of {exercise.name}, the hint of ejercicios/")
            print(f"and the link to {solution} do not follow, each a paragraph of its own:")
            print(wanted[len(exercise.statement):])
            failures += 1
        else:
            print(f"ok {path}: {exercise.name}")
    return failures


def is_excerpt(block, source):
    """Whether the block's lines stand in source in the same order, blanks aside."""
    remaining = iter(line.strip() for line in source.splitlines())
    wanted = [line.strip() for line in block.splitlines() if line.strip()]
    return all(line in remaining for line in wanted)


def check_excerpts(path):
    sources = [p.read_text() for p in (*path.parent.glob("*.cpp"), *path.parent.glob("*.h"))]
    blocks = [(text, line) for info, text, line in markdown_doc.code_blocks(path) if info == "cpp"]
    failures = 0
    for text, line in blocks:
        if not any(is_excerpt(text, source) for source in sources):
            print(f"FAIL {path}:{line}: this C++ block is in no source file of {path.parent.name}:")
            print(text)
            failures += 1
    print(f"{len(blocks) - failures} of {len(blocks)} C++ blocks found in the sources")
    return failures


def warning_flags(words):
    return {word for word in words if word.startswith("-W")}


def compiler(word):
    """The compiler a guide's command names, as this machine has it (clang++ may be clang++-14)."""
    if word == "clang++" and not shutil.which(word):
        versions = (f"clang++-{n}" for n in range(30, 10, -1))
        return next((version for version in versions if shutil.which(version)), word)
    return word


def check_compile(path, compile_commands):
    """Each g++ or clang++ command of the guide builds the program, with the warnings of the
    project's own build for that compiler (compile_commands.json for GCC, warnings.json beside it
    for Clang), so what it accepts the exercises' checks accept too."""
    program = path.parent.name
    commands = [
        line
        for info, text, _ in markdown_doc.code_blocks(path)
        if info in ("sh", "console")
        for line in text.replace("\\\n", " ").splitlines()
        if line.startswith(("g++ ", "clang++ "))
    ]
    if not any(command.startswith("g++ ") for command in commands):
        print(f"FAIL: {path} shows no g++ command")
        return 1
    entries = json.loads(compile_commands.read_text())
    gcc = next(
        shlex.split(entry["command"])
        for entry in entries
        if Path(entry["file"]).parent.name == program
    )
    clang = json.loads(compile_commands.with_name("warnings.json").read_text())["clang"]
    failures = 0
    for command in commands:
        words = shlex.split(command)
        expected = warning_flags(gcc) if words[0] == "g++" else {*clang, "-Werror"}
        if warning_flags(words) != expected:
            print(f"FAIL: {command}\n  has not the build's warnings: missing "
                  f"{sorted(expected - warning_flags(words))}, "
                  f"more {sorted(warning_flags(words) - expected)}")
            failures += 1
        words[0] = compiler(words[0])
        if not shutil.which(words[0]):
            print(f"FAIL: {words[0]} is missing: install the Debian package "
                  f"{'g++' if words[0] == 'g++' else 'clang'}")
            failures += 1
            continue
        with tempfile.TemporaryDirectory() as scratch:
            folder = Path(scratch) / program
            shutil.copytree(path.parent, folder, ignore=shutil.ignore_patterns("soluciones"))
            build = subprocess.run(words, cwd=folder, capture_output=True, text=True)
            if build.returncode != 0:
                print(f"FAIL: {command}\n{build.stdout}{build.stderr}")
                failures += 1
                continue
            built = folder / words[words.index("-o") + 1]
            print(f"{command}: builds {built.name}")
            if not check(CASES[program][0], [str(built)], windows=False, timeout=30):
                failures += 1
    return failures


class PageText(HTMLParser):
    """The text of an HTML page that a person reads as prose: no code, scripts or styles."""

    SKIPPED = {"code", "pre", "script", "style"}

    def __init__(self):
        super().__init__()
        self.skipping, self.pieces = 0, []

    def handle_starttag(self, tag, attrs):
        self.skipping += tag in self.SKIPPED

    def handle_endtag(self, tag):
        self.skipping -= tag in self.SKIPPED

    def handle_data(self, data):
        if not self.skipping and data.strip():
            self.pieces.append((self.getpos()[0], data.strip()))


def prose(path, only_quotes):
    if path.suffix == ".html":
        page = PageText()
        page.feed(path.read_text(encoding="utf-8"))
        return page.pieces
    return markdown_doc.prose(path, only_quotes)


def check_spelling(paths, words, only_quotes):
    failures = 0
    for path in paths:
        pieces = prose(path, only_quotes)
        spell = subprocess.run(
            [needs.program("hunspell", "hunspell"), "-d", "es_ES", "-i", "utf-8", "-p", str(words),
             "-l"],
            input="\n".join(text for _, text in pieces),
            capture_output=True,
            text=True,
            check=False,
        )
        if spell.returncode != 0:
            sys.exit(f"FAIL: hunspell cannot check Spanish ({spell.stderr.strip()}): "
                     "install the Debian package hunspell-es")
        unknown = set(spell.stdout.split())
        for line, text in pieces:
            for word in re.findall(r"\w+", text):
                if word in unknown:
                    print(f"FAIL {path}:{line}: {word!r} is not in the dictionary")
                    failures += 1
        if not pieces:
            print(f"FAIL: {path} has no prose to check")
            failures += 1
    return failures


def markdown_files(root):
    """The Markdown files under root, outside the skipped folders, which are not walked at all:
    a build's folders come and go while other tests run."""
    found = []
    for folder, folders, files in os.walk(root):
        folders[:] = [name for name in folders if name not in SKIPPED_FOLDERS]
        found += [Path(folder) / name for name in files if name.endswith(".md")]
    return sorted(found)


def check_links(root):
    failures, checked = 0, 0
    for path in markdown_files(root):
        for line, address in markdown_doc.links(path):
            parts = urlsplit(address)
            if parts.scheme or parts.netloc:
                continue
            checked += 1
            target = (path.parent / unquote(parts.path)).resolve() if parts.path else path
            problem = None
            if not target.exists():
                problem = "leads to nothing"
            elif parts.fragment and target.suffix == ".md":
                if unquote(parts.fragment) not in markdown_doc.headings(target):
                    problem = "names no heading of its file"
            if problem:
                print(f"FAIL {path.relative_to(root)}:{line}: {address} {problem}")
                failures += 1
    print(f"{checked} relative links checked")
    return failures


# The heading of the project's README that says how to open the page: the guides' links to the
# page lead there (web/tools/site/guide-html.mjs makes them the program's page on the site).
PAGE_SECTION = "la-página-sin-instalar-nada"


def check_page_links(readme, paths):
    failures = 0
    if PAGE_SECTION not in markdown_doc.headings(readme):
        print(f"FAIL {readme}: no heading #{PAGE_SECTION} says how to open the page")
        failures += 1
    for path in paths:
        links = [address for _, address in markdown_doc.links(path)]
        # An address on the web for a page of this project is one that nothing has published.
        for address in links:
            if address.startswith(("http://", "https://")) and address.endswith(".html"):
                print(f"FAIL {path}: {address} is an address of the page; link to the README's "
                      f"#{PAGE_SECTION} instead")
                failures += 1
        to_section = [address for address in links
                      if urlsplit(address).fragment and unquote(urlsplit(address).fragment) == PAGE_SECTION
                      and (path.parent / urlsplit(address).path).resolve() == readme.resolve()]
        if not to_section:
            print(f"FAIL {path}: no link to {readme.name}#{PAGE_SECTION}, which says how to open the page")
            failures += 1
        else:
            print(f"ok {path}: {len(to_section)} links to where the README says how to open the page")
    return failures


def main():
    parser = argparse.ArgumentParser()
    jobs = parser.add_subparsers(dest="job", required=True)
    dialogues = jobs.add_parser("dialogues")
    dialogues.add_argument("file", type=Path)
    dialogues.add_argument("commands", nargs="+", metavar="NAME=COMMAND")
    excerpts = jobs.add_parser("excerpts")
    excerpts.add_argument("file", type=Path)
    compile_ = jobs.add_parser("compile")
    compile_.add_argument("file", type=Path)
    compile_.add_argument("compile_commands", type=Path)
    explained = jobs.add_parser("explanations")
    explained.add_argument("file", type=Path)
    explained.add_argument("checker", type=Path)
    explained.add_argument("--compiler", required=True)
    explained.add_argument("--flags", default="")
    explained.add_argument("--work", type=Path, required=True)
    faults_ = jobs.add_parser("faults")
    faults_.add_argument("file", type=Path)
    faults_.add_argument("checker", type=Path)
    faults_.add_argument("--compiler", required=True)
    faults_.add_argument("--flags", default="")
    faults_.add_argument("--runtime", default="")
    faults_.add_argument("--launcher", default="")
    faults_.add_argument("--work", type=Path, required=True)
    reports = jobs.add_parser("reports")
    reports.add_argument("file", type=Path)
    reports.add_argument("checker", type=Path)
    reports.add_argument("commands", nargs="+", metavar="NAME=COMMAND")
    exercises = jobs.add_parser("exercises")
    exercises.add_argument("file", type=Path)
    spelling = jobs.add_parser("spelling")
    spelling.add_argument("--words", type=Path, required=True)
    spelling.add_argument("--quotes", action="store_true")
    spelling.add_argument("files", type=Path, nargs="+")
    links = jobs.add_parser("links")
    links.add_argument("root", type=Path)
    page_links = jobs.add_parser("page-links")
    page_links.add_argument("readme", type=Path)
    page_links.add_argument("files", type=Path, nargs="+")
    jobs.add_parser("gaps")
    args = parser.parse_args()

    if args.job == "dialogues":
        commands = dict(entry.split("=", 1) for entry in args.commands)
        failures = check_dialogues(args.file, {n: shlex.split(c) for n, c in commands.items()})
    elif args.job == "excerpts":
        failures = check_excerpts(args.file)
    elif args.job == "compile":
        failures = check_compile(args.file, args.compile_commands)
    elif args.job == "explanations":
        failures = check_explanations(args.file, args.checker, args.compiler, args.flags, args.work)
    elif args.job == "faults":
        failures = check_faults(args.file, args.checker, args.compiler, args.flags, args.runtime,
                                args.launcher, args.work)
    elif args.job == "reports":
        commands = dict(entry.split("=", 1) for entry in args.commands)
        failures = check_reports(args.file, args.checker, {n: shlex.split(c) for n, c in commands.items()})
    elif args.job == "exercises":
        failures = check_exercises(args.file)
    elif args.job == "gaps":
        failures = check_gaps()
    elif args.job == "spelling":
        failures = check_spelling(args.files, args.words, args.quotes)
    elif args.job == "page-links":
        failures = check_page_links(args.readme, args.files)
    else:
        failures = check_links(args.root.resolve())
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
