#!/usr/bin/env python3
"""Model-based tests: generated input, with the expected dialogue worked out independently.

    model_test.py filsum [--seed S] [--count N] -- COMMAND...
    model_test.py ciclorep -- COMMAND...

filsum: random sessions of sizes and cells, with the int extremes, answers that are not whole
numbers and input that ends anywhere. A small model of the console reads (skip blanks, take the
longest whole number, drop the rest of a line on a bad answer) predicts every byte of output.
A failure prints its seed and session number, so it can be replayed.

ciclorep: every possible byte as the answer, against the table of figures of the data sheet.
"""

import random
import subprocess
import sys

from dialogue_cases import QUESTION, sheet

INT_MIN, INT_MAX = -(2**31), 2**31 - 1
BLANKS = b" \t\n\v\f\r"


class Console:
    """Formatted int reads over a fixed input, as the program's standard input does them."""

    def __init__(self, data):
        self.data = data
        self.at = 0
        self.failed = False

    def read_int(self):
        """Returns an int, "bad" (dropped with the rest of its line) or None at the end."""
        if self.failed:
            return None
        while self.at < len(self.data) and self.data[self.at] in BLANKS:
            self.at += 1
        start = self.at
        if self.at < len(self.data) and self.data[self.at] in b"+-":
            self.at += 1
        digits = self.at
        while self.at < len(self.data) and self.data[self.at] in b"0123456789":
            self.at += 1
        ran_out = self.at == len(self.data)
        if self.at > digits and INT_MIN <= int(self.data[start:self.at]) <= INT_MAX:
            return int(self.data[start:self.at])
        if ran_out:
            self.failed = True
            return None
        end_of_line = self.data.find(b"\n", self.at)
        self.at = len(self.data) if end_of_line < 0 else end_of_line + 1
        return "bad"


def expected_filsum(data):
    console, out = Console(data), []

    def ask(prompt):
        while True:
            out.append(prompt)
            answer = console.read_int()
            if answer != "bad":
                return answer

    while True:
        rows = ask("Filas : ")
        columns = None if rows is None else ask("Columnas : ")
        if columns is None:
            return "".join(out) + "\n"
        if 2 <= rows <= 10 and columns <= 10:
            break
    out.append("\n")
    matrix = []
    for i in range(rows):
        matrix.append([])
        for j in range(columns):
            cell = ask(f"matriz[{i}][{j}] = ")
            if cell is None:
                return "".join(out) + "\n"
            matrix[i].append(cell)
    out.append("\n")
    for i, row in enumerate(matrix):
        out.append(f"Suma Fila [{i}] = {sum(row)}\n")
    return "".join(out)


def random_whole(rng):
    return rng.choice(
        [
            rng.randint(-9, 9),
            rng.randint(INT_MIN, INT_MAX),
            rng.choice([INT_MIN, INT_MAX, INT_MIN + 1, INT_MAX - 1, 0, -1]),
        ]
    )


def random_answer(rng, value):
    """value as typed, now and then replaced by something that is not a whole number of int."""
    roll = rng.random()
    if roll < 0.10:
        bad = rng.choice(["x", "abc", "-", "+", "--1", "1e3", "0x10", "3.5", ",", "+-2"])
        if roll < 0.04:
            bad = str(rng.choice([INT_MAX + 1, INT_MIN - 1, 10**11, -(10**19), 10**30]))
        # Mostly on a line of its own, so that the good answer after it survives.
        return bad + rng.choice(["\n", "\n", "\n", " "]) + str(value)
    if roll < 0.13:
        return rng.choice(["+", "0", "00"]) + str(abs(value)) if value >= 0 else str(value)
    return str(value)


def random_session(rng):
    answers = []
    for _ in range(rng.choice([0, 0, 0, 1, 2])):  # refused sizes first
        answers += [rng.choice([-3, 0, 1, 11, 12, INT_MAX, INT_MIN, 2]), rng.choice([11, INT_MAX, 3])]
    rows, columns = rng.randint(2, 10), rng.choice([rng.randint(-2, 10), rng.randint(1, 10)])
    answers += [rows, columns] + [random_whole(rng) for _ in range(rows * max(columns, 0))]
    text = ""
    for value in answers:
        text += random_answer(rng, value) + rng.choice([" ", "\n", "\n", "\t", "  ", " \n\n"])
    if rng.random() < 0.3:  # the input ends early, anywhere, even inside an answer
        text = text[: rng.randint(0, len(text))]
    return text.encode("ascii")


def run(command, data):
    result = subprocess.run(command, input=data, capture_output=True, timeout=30, check=False)
    return result.stdout, result.stderr, result.returncode


def check(label, command, data, expected):
    stdout, stderr, status = run(command, data)
    if (stdout, stderr, status) == (expected.encode("ascii"), b"", 0):
        return True
    print(f"FAIL: {label}")
    print(f"  input:    {data!r}")
    print(f"  expected: {expected!r}")
    print(f"  actual:   {stdout!r}")
    if stderr or status:
        print(f"  standard error {stderr!r}, exit status {status}")
    return False


def filsum(command, seed, count):
    failures = 0
    for session in range(count):
        rng = random.Random(f"{seed}/{session}")
        data = random_session(rng)
        label = f"seed {seed}, session {session} (replay: --seed {seed} --count {session + 1})"
        failures += not check(label, command, data, expected_filsum(data))
        if failures >= 5:
            break
    return failures


def ciclorep(command):
    failures = 0
    for byte in range(256):
        letter = bytes([byte])
        passengers, litres = {b"g": (2, 40), b"G": (2, 40), b"c": (1, 20), b"C": (1, 20)}.get(letter, (2, 20))
        expected = QUESTION + sheet(passengers, litres)
        failures += not check(f"answer byte {byte:#04x}", command, letter + b"\n", expected)
    return failures


def main():
    argv = sys.argv[1:]
    split = argv.index("--") if "--" in argv else len(argv)
    options, command = argv[:split], argv[split + 1:]
    if not command or not options or options[0] not in ("filsum", "ciclorep"):
        print(__doc__)
        return 2
    if options[0] == "ciclorep":
        failures = ciclorep(command)
    else:
        seed = int(options[options.index("--seed") + 1]) if "--seed" in options else 1
        count = int(options[options.index("--count") + 1]) if "--count" in options else 2000
        failures = filsum(command, seed, count)
    print(f"{failures} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
