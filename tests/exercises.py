"""The exercises of the guides, as the project keeps them: one file a program,
ejercicios/<program>.json, with each exercise's statement and hint, its cases (the whole standard
input and output of the changed program), what it teaches beyond the screen (a structure test), and
other answers that its checks must accept or reject (ejercicios/intentos/). The checker, CMake
and the page read the same files.
"""

import json
from dataclasses import dataclass, field
from pathlib import Path

FOLDER = Path(__file__).resolve().parent.parent / "ejercicios"


def text(value):
    """A text kept as one string or as a list of strings, joined."""
    return value if isinstance(value, str) else "".join(value or [])


@dataclass(frozen=True)
class Case:
    name: str
    stdin: str
    stdout: str
    waits: bool = False


@dataclass(frozen=True)
class Attempt:
    patch: str
    accepted: bool
    why: str


@dataclass(frozen=True)
class Exercise:
    name: str
    program: str
    title: str
    statement: str
    hint: str  # the guide's «Pista», without that word
    cases: list
    index: int  # its place among the program's exercises, from 0
    structure: dict = None
    attempts: list = field(default_factory=list)


def load(folder=FOLDER):
    exercises = []
    # One table a program, named after it.
    for path in sorted(folder.glob("*.json")):
        program = path.stem
        table = json.loads(path.read_text(encoding="utf-8"))
        for index, entry in enumerate(table["exercises"]):
            exercises.append(
                Exercise(
                    name=entry["name"],
                    program=program,
                    title=entry["title"],
                    statement="\n".join(entry["statement"]),
                    hint="\n".join(entry["hint"]),
                    cases=[
                        Case(c["name"], text(c["stdin"]), text(c["stdout"]), c.get("waits", False))
                        for c in entry["cases"]
                    ],
                    index=index,
                    structure=entry.get("structure"),
                    attempts=[
                        Attempt(a["patch"], a["accepted"], a["why"]) for a in entry.get("attempts", [])
                    ],
                )
            )
    return exercises


EXERCISES = load()
