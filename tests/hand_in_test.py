#!/usr/bin/env python3
"""A learner's hand-in from the command line, in a copy of the sources, as the guides say it.

    hand_in_test.py --source DIR --work DIR [--node NODE]

With radimet-pi solved and the other exercises as they stand, `cmake --preset ejercicios
-DALUMNO=... -DCORREO=...` and `ctest --preset ejercicios -L entrega` write entrega.json at the
copy's root: the format and version of ejercicios/entrega.md, the name and e-mail as given, each
of the nine exercises with the program's sources as they stand and the verdict that its checks
give, radimet-pi "bien" and the others "mal". With --node, the page's own reader
(web/src/hand-in/format.js) reads the file back. Without a name, the check fails and says in
Spanish how to give one.
"""

import argparse
import json
import shutil
import subprocess
import sys
from pathlib import Path

SOURCES = ["CMakeLists.txt", "CMakePresets.json", "cmake", "ciclorep", "filsum", "radimet", "ejercicios"]
SOLVED = "radimet-pi"
NAME = 'Ana Pérez "la <b>rápida</b>"'
EMAIL = "ana@escuela.edu"


def run(command, cwd, expect_success=True):
    result = subprocess.run(command, cwd=cwd, capture_output=True, text=True, encoding="utf-8",
                            errors="replace")
    if (result.returncode == 0) != expect_success:
        raise AssertionError(f"$ {' '.join(command)} exited {result.returncode}:\n"
                             f"{result.stdout}{result.stderr}")
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", type=Path, required=True)
    parser.add_argument("--work", type=Path, required=True)
    parser.add_argument("--node")  # given as --node=PATH
    args = parser.parse_args()

    copy = args.work / "proyecto"
    shutil.rmtree(args.work, ignore_errors=True)
    copy.mkdir(parents=True)
    for entry in SOURCES:
        origin = args.source / entry
        if origin.is_dir():
            shutil.copytree(origin, copy / entry, ignore=shutil.ignore_patterns("__pycache__"))
        else:
            shutil.copy2(origin, copy / entry)
    run(["git", "init", "--quiet"], copy)
    run(["git", "apply", str(copy / "radimet" / "soluciones" / f"{SOLVED}.patch")], copy)

    problems = []
    hand_in = copy / "entrega.json"
    run(["cmake", "--preset", "ejercicios"], copy)
    unnamed = run(["ctest", "--preset", "ejercicios", "-L", "entrega"], copy, expect_success=False)
    if "Falta tu nombre" not in unnamed.stdout or hand_in.exists():
        problems.append(f"without a name, the hand-in says:\n{unnamed.stdout}")

    run(["cmake", "--preset", "ejercicios", f"-DALUMNO={NAME}", f"-DCORREO={EMAIL}"], copy)
    run(["ctest", "--preset", "ejercicios", "-L", "entrega"], copy)
    made = json.loads(hand_in.read_text(encoding="utf-8"))
    expected = {key: value for key, value in made.items() if key != "ejercicios"}
    for key, value in {"formato": "entrega-ejercicios-cpp", "version": 1, "alumno": NAME,
                       "correo": EMAIL, "origen": "consola", "sitio": None}.items():
        if expected.get(key) != value:
            problems.append(f"{key}: {expected.get(key)!r}, not {value!r}")
    tables = {program: json.loads((copy / "ejercicios" / f"{program}.json").read_text())
              for program in ["ciclorep", "filsum", "radimet"]}
    for program, table in tables.items():
        sources = {path.name: path.read_text(encoding="utf-8")
                   for path in sorted((copy / program).iterdir()) if path.suffix in (".cpp", ".h")}
        for exercise in table["exercises"]:
            name = exercise["name"]
            entry = made["ejercicios"].get(name)
            verdict = "bien" if name == SOLVED else "mal"
            if not entry:
                problems.append(f"{name} is not in the hand-in")
                continue
            if (entry["programa"], entry["estado"]) != (program, verdict):
                problems.append(f"{name}: {entry['programa']}, {entry['estado']}, not {program}, {verdict}")
            if entry["fuentes"] != sources:
                problems.append(f"{name}: its sources are not {program}'s as they stand")
    if len(made["ejercicios"]) != sum(len(table["exercises"]) for table in tables.values()):
        problems.append(f"the hand-in's exercises: {sorted(made['ejercicios'])}")

    if args.node:
        reader = (args.source / "web" / "src" / "hand-in" / "format.js").resolve().as_uri()
        script = ("const { readHandIn } = await import(process.argv[1]);"
                  "const { readFileSync } = await import('node:fs');"
                  "const read = readHandIn(readFileSync(process.argv[2]));"
                  "console.log(JSON.stringify([read.alumno, Object.keys(read.ejercicios).length]));")
        read = run([args.node, "--input-type=module", "-e", script, reader, str(hand_in)], copy)
        if json.loads(read.stdout) != [NAME, len(made["ejercicios"])]:
            problems.append(f"the page's reader reads: {read.stdout}")

    for problem in problems:
        print(f"FAIL: {problem}")
    if not problems:
        print(f"ok: entrega.json written with {len(made['ejercicios'])} exercises, {SOLVED} bien")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
