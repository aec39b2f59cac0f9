"""The exercises of the guides, each with the dialogues that its solution must give.

Every exercise is a small change that a learner makes to one program. Its cases are in the
format of the dialogue table: the whole standard input and the whole standard output of the
changed program. The learner reads their names in the report of a failed check, so they are in
Spanish. They are CTest tests labelled `ejercicio` and the exercise's name, run by the
`ejercicios` test preset against the program as it stands in the work tree; the sample solution
is the patch `<program>/soluciones/<name>.patch`.
"""

from dataclasses import dataclass

from dialogue_cases import HEADER, PROMPT, QUESTION, TITLE, Case, results, sheet, sized, sums


@dataclass(frozen=True)
class Exercise:
    name: str
    program: str
    cases: list


# ciclorep ---------------------------------------------------------------------------------

MEDIUM_QUESTION = "\nQue tipo de moto es ?\nGrande: Pulse G - Mediana: Pulse M - Chica: Pulse C\\n"
TRUCK = "\nCaracteristicas de un camion\nPeso: 3500kg\nRuedas: 6\nCarga: 8000kg\n"

CICLOREP = [
    Exercise(
        "ciclorep-mediana",
        "ciclorep",
        [
            Case("con m, 2 pasajeros y 30 litros", "m\n\n", MEDIUM_QUESTION + sheet(2, 30)),
            Case("M también es mediana", "M\n\n", MEDIUM_QUESTION + sheet(2, 30)),
            Case("con g, sigue dando 40 litros", "g\n\n", MEDIUM_QUESTION + sheet(2, 40)),
            Case("con c, sigue siendo chica", "c\n\n", MEDIUM_QUESTION + sheet(1, 20)),
            Case("con x, quedan los valores de partida", "x\n\n", MEDIUM_QUESTION + sheet(2, 20)),
        ],
    ),
    Exercise(
        "ciclorep-repregunta",
        "ciclorep",
        [
            Case("una respuesta equivocada vuelve a preguntar", "x\ng\n\n", QUESTION * 2 + sheet(2, 40)),
            Case("varias respuestas equivocadas antes de la c", "x\n5\nq\nc\n\n", QUESTION * 4 + sheet(1, 20)),
            Case("con G a la primera, pregunta una sola vez", "G\n\n", QUESTION + sheet(2, 40)),
            Case("si la entrada se acaba tras una respuesta equivocada, deja de preguntar", "x\n", QUESTION * 2 + sheet(2, 20)),
            Case("si la entrada se acaba antes de responder, pregunta una vez", "", QUESTION + sheet(2, 20)),
        ],
    ),
    Exercise(
        "ciclorep-camion",
        "ciclorep",
        [
            Case("con c, y después la ficha del camión", "c\n\n", QUESTION + sheet(1, 20) + TRUCK),
            Case("con g, el camión no cambia", "g\n\n", QUESTION + sheet(2, 40) + TRUCK),
            Case("sin entrada, salen igual las dos fichas", "", QUESTION + sheet(2, 20) + TRUCK),
        ],
    ),
]


# filsum -----------------------------------------------------------------------------------


def column_sums(*values):
    return "".join(f"Suma Columna [{j}] = {value}\n" for j, value in enumerate(values))


def largest(text):
    return f"Mayor: {text}\n"


# One row of the matrix a line, as a person would type it.
CELLS_144 = "".join(" ".join(map(str, range(12 * i, 12 * i + 12))) + "\n" for i in range(12))

FILSUM = [
    Exercise(
        "filsum-doce",
        "filsum",
        [
            Case(
                "12 por 12 pide las 144 celdas",
                "12\n12\n" + CELLS_144,
                sized(12, 12, [sum(range(12 * i, 12 * i + 12)) for i in range(12)]),
                True,
            ),
            Case(
                "11 filas de una columna valen",
                "11 1\n" + "1\n" * 11,
                sized(11, 1, [1] * 11),
                True,
            ),
            Case("con 13 filas vuelve a preguntar", "13 1\n2 1\n5 6\n", sized(2, 1, [5, 6], passes=2), True),
            Case("con 13 columnas vuelve a preguntar", "2 13\n2 1\n5 6\n", sized(2, 1, [5, 6], passes=2), True),
        ],
    ),
    Exercise(
        "filsum-columnas",
        "filsum",
        [
            Case(
                "2 por 2, las sumas de las filas y después las de las columnas",
                "2 2\n1 2\n3 4\n",
                sized(2, 2, [3, 7]) + column_sums(4, 6),
                True,
            ),
            Case(
                "3 filas por 2 columnas",
                "3 2\n1 2\n3 4\n5 6\n",
                sized(3, 2, [3, 7, 11]) + column_sums(9, 12),
                True,
            ),
            Case(
                "celdas negativas dan sumas negativas",
                "2 2\n-1 -2\n-3 -4\n",
                sized(2, 2, [-3, -7]) + column_sums(-4, -6),
                True,
            ),
            Case(
                "las sumas de columna más allá de int son exactas",
                "2 1\n2147483647\n2147483647\n",
                sized(2, 1, [2147483647, 2147483647]) + column_sums(4294967294),
                True,
            ),
            Case("con 0 columnas no hay sumas de columna", "3 0\n", sized(3, 0, [0, 0, 0]), True),
            Case("con columnas negativas no hay sumas de columna", "2 -3\n", sized(2, -3, [0, 0]), True),
        ],
    ),
    Exercise(
        "filsum-mayor",
        "filsum",
        [
            Case(
                "la celda mayor y dónde está",
                "2 2\n1 9\n3 4\n",
                sized(2, 2, [10, 7]) + largest("matriz[0][1] = 9"),
                True,
            ),
            Case(
                "la última celda puede ser la mayor",
                "3 2\n1 2\n3 4\n5 6\n",
                sized(3, 2, [3, 7, 11]) + largest("matriz[2][1] = 6"),
                True,
            ),
            Case(
                "todas las celdas negativas",
                "2 2\n-5 -2\n-3 -4\n",
                sized(2, 2, [-7, -7]) + largest("matriz[0][1] = -2"),
                True,
            ),
            Case(
                "de varias iguales, se nombra la primera",
                "2 2\n7 1\n7 7\n",
                sized(2, 2, [8, 14]) + largest("matriz[0][0] = 7"),
                True,
            ),
            Case(
                "el menor int puede ser la celda mayor",
                "2 1\n-2147483648\n-2147483648\n",
                sized(2, 1, [-2147483648, -2147483648]) + largest("matriz[0][0] = -2147483648"),
                True,
            ),
            Case(
                "sin celdas no hay mayor",
                "3 0\n",
                sized(3, 0, [0, 0, 0]) + largest("no hay celdas"),
                True,
            ),
            Case(
                "con columnas negativas tampoco hay celdas",
                "2 -1\n",
                sized(2, -1, [0, 0]) + largest("no hay celdas"),
                True,
            ),
        ],
    ),
]


# radimet ----------------------------------------------------------------------------------


def results_with_diameter(area, length, diameter):
    return HEADER + f"AREA =\t\t{area}\nLONGITUD =\t\t{length}\nDIAMETRO =\t\t{diameter}\n\n"


def circle(area, length):
    """One round of radimet-varios: the results, then the prompt for the next radius."""
    return f"AREA =\t\t{area}\nLONGITUD =\t\t{length}\n\n" + PROMPT


RADIMET = [
    Exercise(
        "radimet-pi",
        "radimet",
        [
            Case("radio 3 con el pi verdadero", "3\n", results("28.2743", "18.8496")),
            Case("radio 1 con el pi verdadero", "1\n", results("3.14159", "6.28319")),
            Case("radio negativo con el pi verdadero", "-1\n", results("3.14159", "-6.28319")),
            Case("una palabra sigue dando 0", "abc\n", results("0", "0")),
        ],
    ),
    Exercise(
        "radimet-diametro",
        "radimet",
        [
            Case("el radio 3 tiene diámetro 6", "3\n", results_with_diameter("28.2736", "18.8491", "6")),
            Case("el radio 0.5 tiene diámetro 1", "0.5\n", results_with_diameter("0.785379", "3.14152", "1")),
            Case("radio negativo", "-1\n", results_with_diameter("3.14152", "-6.28303", "-2")),
            Case("una palabra da diámetro 0", "abc\n", results_with_diameter("0", "0", "0")),
        ],
    ),
    Exercise(
        "radimet-varios",
        "radimet",
        [
            Case(
                "radios hasta un 0",
                "1\n3\n0\n",
                TITLE + PROMPT + circle("3.14152", "6.28303") + circle("28.2736", "18.8491"),
            ),
            Case("con el radio 0 a la primera, termina enseguida", "0\n", TITLE + PROMPT),
            Case("un radio negativo sigue el bucle", "-1\n0\n", TITLE + PROMPT + circle("3.14152", "-6.28303")),
            Case("una palabra termina el bucle", "2\nabc\n", TITLE + PROMPT + circle("12.5661", "12.5661")),
            Case("el final de la entrada termina el bucle", "1\n", TITLE + PROMPT + circle("3.14152", "6.28303")),
        ],
    ),
]

EXERCISES = CICLOREP + FILSUM + RADIMET

