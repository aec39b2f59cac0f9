#!/usr/bin/env python3
"""Checks the exercises' checker as a learner meets it: a stand-in for the learner's program
(stand_in.cpp) passes or fails a case, and the report says why in Spanish, with the cause first:
a crash named in words, an endless loop stopped in time, a flood of output, standard error and
the exit status, a program that does not exist. On Windows (under Wine) the CR LF line ends and
the command interpreter's PAUSE text are no difference. What a runtime check writes when it stops
the program is how it ended, not the program's standard error. The modes that serve the page (a
case run elsewhere, with a fault too, a failed build, an ending, the limits, a fault explained
alone, the faults' rules) answer its JSON with the report's words.

    checker_test.py [--windows] --work DIR -- CHECKER... -- STAND_IN
"""

import argparse
import json
import subprocess
import sys
import time
from pathlib import Path

from exercises import FOLDER

RADIMET = (
    "PROGRAMA QUE CALCULA EL AREA Y LONGITUD DE UNA CIRCUNFERENCIA\n\n"
    "INTRODUZCA EL RADIO DE LA CIRCUNFERENCIA\nAREA =\t\t28.2743\nLONGITUD =\t\t18.8496\n\n"
)
TITLE = "PROGRAMA QUE CALCULA EL AREA Y LONGITUD DE UNA CIRCUNFERENCIA\n"
# A learner's file as the page gives it, and what the runtime checks wrote of it: a division by
# zero, and a program that the check stopped while it read in a loop.
FILES = {"prueba.cpp": "#include <iostream>\n"
                       "int main() {\n"
                       "    int cero = 0;\n"
                       "    std::cout << 10 / cero;\n"
                       "    int n = 0;\n"
                       "    int suma = 0;\n"
                       "    while (n != 5) {\n"
                       "        std::cin >> n;\n"
                       "        suma += n;\n"
                       "    }\n"
                       "    return suma;\n"
                       "}\n"}
DIVISION = ("prueba.cpp:4:21: runtime error: division by zero\n"
            "    #0 0x55d5 in main /src/prueba.cpp:4\n")
STOPPED = ("AddressSanitizer:DEADLYSIGNAL\n"
           "=================================================================\n"
           "==7==ERROR: AddressSanitizer: ABRT on unknown address 0x0000000010c4 (pc 0x7efc T0)\n"
           "    #0 0x7efc in std::istream::operator>>(int&) (/lib/x86_64-linux-gnu/libstdc++.so.6+0x1)\n"
           "    #1 0x55f2 in main /src/prueba.cpp:8\n"
           "    #2 0x7efc in __libc_start_call_main ../sysdeps/nptl/libc_start_call_main.h:58\n")


def table(work):
    """An exercise file of radimet's kind with one case, the true pi's, that waits for a key."""
    reads = json.loads((FOLDER / "radimet.json").read_text(encoding="utf-8"))["reads"]
    cases = [{"name": "radio 3", "stdin": "3\n", "stdout": RADIMET, "waits": True}]
    path = work / "radimet.json"
    path.write_text(json.dumps({"program": "radimet", "reads": reads,
                                "exercises": [{"name": "prueba", "cases": cases}]}), encoding="utf-8")
    return path


def page_modes(checker):
    """The modes that the page calls, each with JSON on standard input: the number of failures."""
    reads = json.loads((FOLDER / "radimet.json").read_text(encoding="utf-8"))["reads"]
    case = {"title": "prueba, «radio 3»", "reads": reads, "stdin": "3\n", "expected": RADIMET}
    crash = "Tu programa terminó de golpe por un error grave"
    # name, flag, standard input, exit status, the whole output (or its start, with "...")
    rows = [
        ("a case run elsewhere that passes has no report", "--report", {**case, "obtained": RADIMET}, 0, ""),
        ("a case run elsewhere that fails has its report", "--report",
         {**case, "obtained": TITLE, "status": 3}, 0, "No pasa: prueba, «radio 3»\n\n..."),
        ("a failed build's report is the heading, a blank line and the compiler's output",
         "--failed-build", {"title": "radimet-pi, «radio 3»", "output": "radimet.cpp:9: error: x\n"}, 0,
         "No pasa: radimet-pi, «radio 3»\n\nradimet.cpp:9: error: x\n\n"),
        ("a failed build's output given as lines is joined", "--failed-build",
         {"title": "t", "output": ["a\n", "b"]}, 0, "No pasa: t\n\na\nb\n"),
        ("an exit status is worded", "--ending", {"status": 3},
         0, "Tu programa terminó con el estado 3; se esperaba 0 (return 0 en main).\n"),
        ("a trap is worded", "--ending", {"trap": "divide by zero"}, 0,
         f"{crash}: una operación imposible, como dividir un entero entre 0.\n"),
        ("a good ending has no words", "--ending", {"status": 0}, 0, ""),
        ("the limits of a case", "--limits", None, 0, {"seconds": 5, "bytes": 1048576}),
        ("a case run elsewhere with a fault fails, its output right, with the fault explained",
         "--report", {**case, "obtained": RADIMET, "fault": DIVISION, "files": FILES}, 0,
         ["No pasa: prueba, «radio 3»", "Tu programa terminó de golpe por un error grave: una "
          "operación imposible", "prueba.cpp, línea 4: en `main`, `10 / cero` divide entre"]),
        ("a fault is explained alone for the page's terminal", "--explain-fault",
         {"fault": DIVISION, "files": FILES, "stopped": None, "input": {"ended": True, "left": 0}}, 0,
         {"rule": "division-by-zero", "file": "prueba.cpp", "line": 4,
          "text": "prueba.cpp, línea 4: en `main`, `10 / cero` divide entre `cero`, que vale 0: "
                  "dividir un entero entre 0 no tiene resultado. Comprueba antes que `cero` no es 0, "
                  "y decide qué hace el programa cuando lo es."}),
        ("a program stopped in a loop, its input all taken, is explained at the loop", "--explain-fault",
         {"fault": STOPPED, "files": FILES, "stopped": "timeout", "input": {"ended": True, "left": 0}},
         0, {"rule": "endless-loop", "file": "prueba.cpp", "line": 7,
             "text": "prueba.cpp, línea 7: el bucle de esta línea no termina: la entrada se acabó, y "
                     "desde entonces cada lectura falla enseguida, sin esperar, así que el bucle sigue "
                     "para siempre. Cuando `std::cin >> n` falla, el bucle tiene que terminar: usa la "
                     "lectura en la condición, como en `while (std::cin >> n && ...)`, o haz que su "
                     "fallo cambie lo que mira la condición."}),
        ("a run without a fault has no explanation", "--explain-fault",
         {"fault": "", "files": FILES, "stopped": None}, 0, None),
        ("a fault outside the learner's code has no explanation", "--explain-fault",
         {"fault": DIVISION.replace("/src/prueba.cpp", "/usr/include/c++/12/bits/otro.h"),
          "files": {}, "stopped": None}, 0, None),
        ("the rules of the faults, one a line", "--fault-rules", None, 0,
         "endless-loop\nendless-recursion\noutside-array\nfreed-memory\ndangling-local\n"
         "null-pointer\nvalue-never-given\nint-overflow\ndivision-by-zero\nforbidden-operation\n"
         "crash\n"),
        ("a request that is not JSON is refused", "--report", "{", 2, "..."),
        ("a failed build that is not JSON is refused", "--failed-build", "[", 2, "..."),
    ]
    failures = 0
    for name, flag, stdin, status, output in rows:
        data = stdin if isinstance(stdin, str) else "" if stdin is None else json.dumps(stdin)
        run = subprocess.run([*checker, flag], input=data.encode("utf-8"), capture_output=True,
                             timeout=60, check=False)
        said = run.stdout.decode("utf-8", errors="replace").replace("\r\n", "\n")
        problems = []
        if run.returncode != status:
            problems.append(f"exit status {run.returncode}, expected {status}")
        if isinstance(output, dict) or output is None:
            # An answer in JSON: the same value, however its keys are ordered.
            if parsed(said) != output or said.strip() == "":
                problems.append(f"it writes {said!r}, expected the JSON {output!r}")
        elif isinstance(output, list):
            # Sentences that the output holds, in this order, however it is wrapped.
            joined, at = " ".join(said.split()), 0
            for sentence in output:
                found = joined.find(" ".join(sentence.split()), at)
                if found < 0:
                    problems.append(f"it lacks, or has out of order: {sentence!r}\n{said}")
                at = max(found, at)
        elif said != output and not (output.endswith("...") and said.startswith(output[:-3])
                                     and said != output[:-3]):
            problems.append(f"it writes {said!r}, expected {output!r}")
        print(f"{'FAIL' if problems else 'ok'} {name}")
        for problem in problems:
            print(f"  {problem}")
        failures += 1 if problems else 0
    return failures


def parsed(text):
    """The JSON value of `text`, or None when it is not JSON."""
    try:
        return json.loads(text)
    except json.JSONDecodeError:
        return None


def check_row(args, checker, stand_in, cases_file, mode, text, status, sentences, seconds):
    """Runs the checker on the stand-in in `mode`: the problems with its report, and the report."""
    written = args.work / f"{mode}-{len(text)}.txt"
    written.write_bytes(text.encode("utf-8"))
    command = [*checker, str(cases_file), "prueba", "0", "--", *stand_in, mode, str(written)]
    started = time.monotonic()
    run = subprocess.run(command, capture_output=True, timeout=60, check=False)
    took = time.monotonic() - started
    output = run.stdout.decode("utf-8", errors="replace").replace("\r\n", "\n")
    joined = " ".join(output.split())
    problems = []
    if run.returncode != status:
        problems.append(f"exit status {run.returncode}, expected {status}")
    if sentences is None and output:
        problems.append("a passing case prints a report")
    if mode == "tools" and "runtime error" in output:
        problems.append("the runtime check's words are shown as the program's")
    at = 0
    for sentence in sentences or []:
        found = joined.find(" ".join(sentence.split()), at)
        if found < 0:
            problems.append(f"the report lacks, or has out of order: {sentence!r}")
        at = max(found, at)
    if sentences and not output.startswith("No pasa: prueba, «radio 3»\n"):
        problems.append("the report does not start with its title")
    if took > seconds:
        problems.append(f"took {took:.1f} s, more than {seconds} s")
    if sentences and max(len(line) for line in output.splitlines()) > 80:
        problems.append("a line is wider than 80 columns")
    return problems, output


def main():
    argv = sys.argv[1:]
    first = argv.index("--")
    second = argv.index("--", first + 1)
    parser = argparse.ArgumentParser()
    parser.add_argument("--windows", action="store_true")
    parser.add_argument("--work", type=Path, required=True)
    args = parser.parse_args(argv[:first])
    checker, stand_in = argv[first + 1:second], argv[second + 1:]
    args.work.mkdir(parents=True, exist_ok=True)
    cases_file = table(args.work)

    crash = "(código 0xc0000005)" if args.windows else "(la señal SIGSEGV)"
    abort = "(código 0x3)" if args.windows else "(la señal SIGABRT)"
    # name, mode, what the stand-in writes first, exit status, what the report must hold in
    # this order (blanks joined: the sentences are wrapped), the longest it may take
    rows = [
        ("the expected output passes silently", "print", RADIMET, 0, None, 3),
        ("the command interpreter's PAUSE text after the output is no difference", "pause", RADIMET, 0,
         None, 3),
        ("a crash is named in words, before the difference", "crash", TITLE, 1,
         [crash + ": un acceso a memoria fuera de un arreglo, o a través de un puntero no válido.",
          "A tu programa le falta la línea 2: una línea en blanco."], 3),
        ("abort is the program stopping itself", "abort", RADIMET, 1,
         [abort + ": el programa se detuvo a sí mismo"], 3),
        ("an endless loop is stopped after 5 seconds, with what it wrote", "loop", TITLE, 1,
         ["| INTRODUZCA EL RADIO DE LA CIRCUNFERENCIA", "… y ",
          "Tu programa no terminó a tiempo y la comprobación lo paró"], 9),
        ("a flood of output is stopped", "flood", TITLE, 1,
         ["Tu programa escribió demasiado sin terminar y la comprobación lo paró"], 5),
        ("standard error and the exit status are said", "stderr", RADIMET, 1,
         ["Tu programa terminó con el estado 2; se esperaba 0 (return 0 en main).",
          "salida de errores (std::cerr)", "Escribió: «roto»."], 3),
        ("a last line without its line break is said", "print", RADIMET.rstrip("\n"), 1,
         ["La última línea de tu programa no termina con un salto de línea."], 3),
        ("a runtime check's report is how the program ended, not its standard error", "tools",
         RADIMET, 1,
         ["Tu programa terminó de golpe por un error grave: una operación imposible, como dividir "
          "un entero entre 0.", "Escribió: «aviso propio»."], 3),
    ]
    failures = 0
    for name, mode, text, status, sentences, seconds in rows:
        row = (args, checker, stand_in, cases_file, mode, text, status, sentences, seconds)
        problems, output = check_row(*row)
        if problems and args.windows:
            # Under Wine a program takes seconds to start on a loaded machine, which a row's
            # time, or a flood's 5 seconds, may not allow: such a row is tried once more.
            print(f"again {name}: {'; '.join(problems)}")
            problems, output = check_row(*row)
        print(f"{'FAIL' if problems else 'ok'} {name}")
        for problem in problems:
            print(f"  {problem}")
        if problems:
            print(output)
            failures += 1

    missing = subprocess.run([*checker, str(cases_file), "prueba", "0", "--", str(args.work / "no-existe")],
                             capture_output=True, timeout=60, check=False)
    said = missing.stdout.decode("utf-8", errors="replace")
    if missing.returncode != 2 or "No se pudo ejecutar" not in said:
        print(f"FAIL a program that does not exist: status {missing.returncode}\n{said}")
        failures += 1
    else:
        print("ok a program that does not exist is said, with status 2")
    failures += page_modes(checker)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
