"""The report that a learner reads when an exercise's check fails, in Spanish.

It shows the dialogue as a terminal shows it: each typed answer after the prompt that reads it,
expected first and then obtained, one numbered line each, the first line that differs marked and
the invisible characters made visible. A crash is named by its signal, in words, and a program
that was stopped (an endless loop, a flood of output) is said to be so, with what it wrote.
"""

import re
import signal

# Where each program reads an answer: right after one of its prompts. A prompt that some
# result line also contains (filsum's "matriz[0][1] = " in "Mayor: matriz[0][1] = 9") counts
# only where no value follows it.
PROMPTS = {
    "ciclorep": re.compile(r"Pulse C\\n"),
    "filsum": re.compile(r"(?:Filas|Columnas) : |matriz\[\d+\]\[\d+\] = (?![-+\d])"),
    "radimet": re.compile(r"RADIO DE LA CIRCUNFERENCIA\n"),
}
# What one read takes from a line: one character, a whole number of int, or a decimal number.
# Anything else there ends the read: filsum drops the rest of the line, the others keep it.
VALUES = {
    "ciclorep": re.compile(r"\S"),
    "filsum": re.compile(r"[+-]?\d+"),
    "radimet": re.compile(r"[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?"),
}
INT_RANGE = range(-(2**31), 2**31)

# How much of an obtained dialogue is shown beyond the expected one.
EXTRA_LINES = 20
# What is rendered of an output at most: a flood of output is cut here, and a line is shown up
# to WIDTH characters, so that a listing fits a console of 80 columns.
RENDERED = 64 * 1024
WIDTH = 70
# The width of the report's sentences: with the listings, they fit a console of 80 columns.
LINE = 78

SIGNALS = {
    "SIGSEGV": "un acceso a memoria fuera de un arreglo, o a través de un puntero no válido",
    "SIGBUS": "un acceso a memoria fuera de un arreglo, o a través de un puntero no válido",
    "SIGFPE": "una operación imposible, como dividir un entero entre 0",
    "SIGABRT": "el programa se detuvo a sí mismo (abort, o un assert que no se cumplió)",
    "SIGILL": "una instrucción no válida, por ejemplo una función que no devuelve su valor",
    "SIGKILL": "el sistema lo terminó, por ejemplo por usar demasiada memoria",
}
# The same faults as Windows reports them, by exit status.
WINDOWS_FAULTS = {
    0xC0000005: SIGNALS["SIGSEGV"],
    0xC0000094: SIGNALS["SIGFPE"],
    0xC00000FD: "un desbordamiento de la pila: una función que se llama a sí misma sin fin",
    0xC0000409: SIGNALS["SIGABRT"],
    3: SIGNALS["SIGABRT"],
}


def screen(program, stdin, stdout):
    """The lines that a terminal shows when stdin is typed line by line, each one when the
    program asks for it, and the program writes stdout."""
    prompt, value = PROMPTS[program], VALUES[program]
    typed = stdin.split("\n")
    if typed[-1] == "":
        typed.pop()  # the line break at the end of the input
    left = ""  # what is left of the line being read
    shown, start = [], 0
    text = stdout[:RENDERED]
    for found in prompt.finditer(text):
        shown.append(text[start:found.end()])
        start = found.end()
        while not left.strip() and typed:
            line = typed.pop(0)
            shown.append(line + "\n")
            left = line
        left = left.lstrip()
        taken = value.match(left)
        if program == "filsum" and not (taken and int(taken.group()) in INT_RANGE):
            left = ""  # not a whole number: the rest of the line is dropped
        elif taken:
            left = left[taken.end():]
    shown.append(text[start:])
    lines = "".join(shown).split("\n")
    if lines[-1] == "":
        lines.pop()  # the cursor's line, after the last line break
    return lines


def visible(line):
    """The line with its tabs, trailing blanks and other control characters made visible, and
    cut to a width that a console shows."""
    cut = line[:WIDTH]
    body = cut.rstrip(" ")
    shown = "".join(
        "→" if c == "\t" else chr(0x2400 + ord(c)) if ord(c) < 0x20 else c for c in body
    )
    return shown + "·" * (len(cut) - len(body)) + ("…" if len(line) > WIDTH else "")


def legend(lines):
    """What the marks of visible() mean, for those that the lines carry."""
    shown = [line[:WIDTH] for line in lines]
    marks = [
        mark
        for mark, present in [
            ("→ es un tabulador", any("\t" in line for line in shown)),
            ("· es un espacio al final de la línea", any(line.endswith(" ") for line in shown)),
            ("␍ es un retorno de carro", any("\r" in line for line in shown)),
            ("␀ (o un signo parecido) es otro carácter de control",
             any(ord(c) < 0x20 and c not in "\t\r" for line in shown for c in line)),
            ("… corta una línea demasiado larga", any(len(line) > WIDTH for line in lines)),
        ]
        if present
    ]
    if not marks:
        return []
    text = ", ".join(marks[:-1]) + (" y " if len(marks) > 1 else "") + marks[-1]
    return [f"En estas líneas, {text}."]


def listing(lines, mark, limit=None):
    shown = lines if limit is None else lines[:limit]
    rows = [
        f"{'>' if n == mark else ' '} {n + 1:3} | {visible(text)}".rstrip()
        for n, text in enumerate(shown)
    ]
    if len(shown) < len(lines):
        rows.append(f"        … y {len(lines) - len(shown)} líneas más")
    if not lines:
        rows.append("        (nada)")
    return rows


def describe(text):
    return "una línea en blanco" if text == "" else f"«{visible(text)}»"


def difference(expected, obtained):
    """The index of the first line that differs and a sentence that says how, or None. The
    words that differ are shown whole: from the blank before the first character that differs."""
    for n, (want, got) in enumerate(zip(expected, obtained)):
        if want == got:
            continue
        column = next(
            (c for c, (a, b) in enumerate(zip(want, got)) if a != b), min(len(want), len(got))
        )
        while column > 0 and not want[column - 1].isspace():
            column -= 1
        if want == "" or got == "":
            how = f"se esperaba {describe(want)} y tu programa muestra {describe(got)}"
        elif not got[column:]:
            how = f"a tu programa le falta el final, «{visible(want[column:])}»"
        elif not want[column:]:
            how = f"tu programa escribe de más al final, «{visible(got[column:])}»"
        else:
            how = (
                f"se esperaba «{visible(want[column:])}» y tu programa muestra "
                f"«{visible(got[column:])}»"
            )
        return n, f"En la línea {n + 1}, {how}."
    if len(obtained) < len(expected):
        n = len(obtained)
        return n, f"A tu programa le falta la línea {n + 1}: {describe(expected[n])}."
    if len(obtained) > len(expected):
        n = len(expected)
        return n, f"Tu programa muestra de más desde la línea {n + 1}: {describe(obtained[n])}."
    return None


def wrap(text):
    """The text cut, between words, into lines of at most LINE characters."""
    lines, line = [], ""
    for word in text.split(" "):
        if line and len(line) + 1 + len(word) > LINE:
            lines.append(line)
            line = word
        else:
            line = f"{line} {word}" if line else word
    return lines + [line]


def typed_input(stdin):
    if not stdin:
        return ["    (nada: la entrada se acaba enseguida, como con Ctrl-D)"]
    lines = stdin.split("\n")
    ending = lines.pop() if lines else ""
    rows = [f"    {visible(line)}" if line else "    (línea vacía: solo Enter)" for line in lines]
    if ending:
        rows.append(f"    {visible(ending)}   (sin Enter: ahí se acaba la entrada)")
    return rows


def ended(returncode):
    """How the program ended, in words, when its exit status is not 0."""
    fault = WINDOWS_FAULTS.get(returncode & 0xFFFFFFFF)
    if fault and returncode not in range(-64, 0):
        code = f"{returncode & 0xFFFFFFFF:#x}"
        return f"Tu programa terminó de golpe por un error grave (código {code}): {fault}."
    if returncode < 0:
        try:
            name = signal.Signals(-returncode).name
        except ValueError:
            name = f"número {-returncode}"
        cause = SIGNALS.get(name)
        text = f"Tu programa terminó de golpe por un error grave (la señal {name})"
        return f"{text}: {cause}." if cause else f"{text}."
    return f"Tu programa terminó con el estado {returncode}; se esperaba 0 (return 0 en main)."


def report(title, program, stdin, expected, obtained, ending=None, stopped=None, stderr=""):
    """The learner's report of one failed case, as lines, or [] when the case passed. `ending`
    says how the program ended when it did not end well (see ended()); `stopped` is "timeout"
    or "output" when the check stopped it."""
    expected_lines = screen(program, stdin, expected)
    obtained_lines = screen(program, stdin, obtained)
    causes = []
    if stopped == "timeout":
        causes.append(
            "Tu programa no terminó a tiempo y la comprobación lo paró: puede que un bucle no "
            "acabe nunca. Arriba está lo que mostró hasta entonces."
        )
    elif stopped == "output":
        causes.append(
            "Tu programa escribió demasiado sin terminar y la comprobación lo paró: seguramente "
            "un bucle que no acaba. Arriba está el principio de lo que mostró."
        )
    elif ending:
        causes.append(ending)
    if stderr:
        causes.append(
            "Tu programa escribió en la salida de errores (std::cerr), y la comprobación no lo "
            f"acepta: quita esas líneas. Escribió: «{visible(stderr.strip())}»."
        )
    found = difference(expected_lines, obtained_lines)
    if found is None and expected != obtained:
        found = (None, "La diferencia no se ve en pantalla: " + hidden(expected, obtained))
    if found is None and not causes:
        return []
    mark, sentence = found if found else (None, None)
    rows = [f"No pasa: {title}", "", "La entrada que recibe el programa, línea a línea:"]
    rows += typed_input(stdin)
    rows += ["", "Lo que debería mostrar la pantalla:"] + listing(expected_lines, mark)
    rows += ["", "Lo que muestra tu programa:"]
    rows += listing(obtained_lines, mark, len(expected_lines) + EXTRA_LINES)
    rows.append("")
    sentences = causes + ([sentence] if sentence else [])
    if expected.endswith("\n") and obtained and not obtained.endswith("\n") and not stopped:
        sentences.append("La última línea de tu programa no termina con un salto de línea.")
    sentences += legend(expected_lines + obtained_lines)
    for text in sentences:
        rows += wrap(text)
    return rows


def character(text, offset):
    if offset >= len(text):
        return "nada"
    names = {"\r": "un retorno de carro (\\r)", "\n": "un salto de línea", "\t": "un tabulador",
             " ": "un espacio"}
    return names.get(text[offset], f"«{text[offset]}»")


def hidden(expected, obtained):
    offset = next(
        (n for n, (a, b) in enumerate(zip(expected, obtained)) if a != b),
        min(len(expected), len(obtained)),
    )
    return (
        f"en el carácter {offset + 1} se esperaba {character(expected, offset)} y llegó "
        f"{character(obtained, offset)}."
    )
