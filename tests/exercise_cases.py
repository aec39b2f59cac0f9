"""The exercises of the guides, each with the dialogues that its solution must give.

Every exercise is a small change that a learner makes to one program. Its cases are in the
format of the dialogue table: the whole standard input and the whole standard output of the
changed program. They are CTest tests labelled `ejercicio` and the exercise's name, run by the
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
            Case("answer m gives 2 passengers and 30 litres", "m\n\n", MEDIUM_QUESTION + sheet(2, 30)),
            Case("answer M counts as medium", "M\n\n", MEDIUM_QUESTION + sheet(2, 30)),
            Case("answer g still gives 40 litres", "g\n\n", MEDIUM_QUESTION + sheet(2, 40)),
            Case("answer c still gives the small moped", "c\n\n", MEDIUM_QUESTION + sheet(1, 20)),
            Case("answer x keeps the start values", "x\n\n", MEDIUM_QUESTION + sheet(2, 20)),
        ],
    ),
    Exercise(
        "ciclorep-repregunta",
        "ciclorep",
        [
            Case("a wrong answer asks again", "x\ng\n\n", QUESTION * 2 + sheet(2, 40)),
            Case("several wrong answers before c", "x\n5\nq\nc\n\n", QUESTION * 4 + sheet(1, 20)),
            Case("answer G at once asks once", "G\n\n", QUESTION + sheet(2, 40)),
            Case("end of input after a wrong answer stops asking", "x\n", QUESTION * 2 + sheet(2, 20)),
            Case("end of input before any answer asks once", "", QUESTION + sheet(2, 20)),
        ],
    ),
    Exercise(
        "ciclorep-camion",
        "ciclorep",
        [
            Case("answer c, then the truck's sheet", "c\n\n", QUESTION + sheet(1, 20) + TRUCK),
            Case("answer g does not change the truck", "g\n\n", QUESTION + sheet(2, 40) + TRUCK),
            Case("end of input still shows both sheets", "", QUESTION + sheet(2, 20) + TRUCK),
        ],
    ),
]


# filsum -----------------------------------------------------------------------------------


def column_sums(*values):
    return "".join(f"Suma Columna [{j}] = {value}\n" for j, value in enumerate(values))


def largest(text):
    return f"Mayor: {text}\n"


CELLS_144 = " ".join(str(n) for n in range(144)) + "\n"

FILSUM = [
    Exercise(
        "filsum-doce",
        "filsum",
        [
            Case(
                "12 by 12 asks for all 144 cells",
                "12\n12\n" + CELLS_144,
                sized(12, 12, [sum(range(12 * i, 12 * i + 12)) for i in range(12)]),
                True,
            ),
            Case(
                "11 rows of one column are accepted",
                "11 1\n" + "1\n" * 11,
                sized(11, 1, [1] * 11),
                True,
            ),
            Case("row count 13 asks again", "13 1\n2 1\n5 6\n", sized(2, 1, [5, 6], passes=2), True),
            Case("column count 13 asks again", "2 13\n2 1\n5 6\n", sized(2, 1, [5, 6], passes=2), True),
        ],
    ),
    Exercise(
        "filsum-columnas",
        "filsum",
        [
            Case(
                "2 by 2 prints the row sums, then the column sums",
                "2 2\n1 2\n3 4\n",
                sized(2, 2, [3, 7]) + column_sums(4, 6),
                True,
            ),
            Case(
                "3 rows by 2 columns",
                "3 2\n1 2\n3 4\n5 6\n",
                sized(3, 2, [3, 7, 11]) + column_sums(9, 12),
                True,
            ),
            Case(
                "negative cells give signed column sums",
                "2 2\n-1 -2\n-3 -4\n",
                sized(2, 2, [-3, -7]) + column_sums(-4, -6),
                True,
            ),
            Case(
                "column sums past the int range are exact",
                "2 1\n2147483647\n2147483647\n",
                sized(2, 1, [2147483647, 2147483647]) + column_sums(4294967294),
                True,
            ),
            Case("column count 0 prints no column sum", "3 0\n", sized(3, 0, [0, 0, 0]), True),
            Case("a negative column count prints no column sum", "2 -3\n", sized(2, -3, [0, 0]), True),
        ],
    ),
    Exercise(
        "filsum-mayor",
        "filsum",
        [
            Case(
                "the largest cell and where it stands",
                "2 2\n1 9\n3 4\n",
                sized(2, 2, [10, 7]) + largest("matriz[0][1] = 9"),
                True,
            ),
            Case(
                "the last cell can be the largest",
                "3 2\n1 2\n3 4\n5 6\n",
                sized(3, 2, [3, 7, 11]) + largest("matriz[2][1] = 6"),
                True,
            ),
            Case(
                "all cells negative",
                "2 2\n-5 -2\n-3 -4\n",
                sized(2, 2, [-7, -7]) + largest("matriz[0][1] = -2"),
                True,
            ),
            Case(
                "the first of equal cells is named",
                "2 2\n7 1\n7 7\n",
                sized(2, 2, [8, 14]) + largest("matriz[0][0] = 7"),
                True,
            ),
            Case(
                "the smallest int can be the largest cell",
                "2 1\n-2147483648\n-2147483648\n",
                sized(2, 1, [-2147483648, -2147483648]) + largest("matriz[0][0] = -2147483648"),
                True,
            ),
            Case(
                "no cells, no largest",
                "3 0\n",
                sized(3, 0, [0, 0, 0]) + largest("no hay celdas"),
                True,
            ),
            Case(
                "a negative column count has no cells either",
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
            Case("radius 3 with the true pi", "3\n", results("28.2743", "18.8496")),
            Case("radius 1 with the true pi", "1\n", results("3.14159", "6.28319")),
            Case("negative radius with the true pi", "-1\n", results("3.14159", "-6.28319")),
            Case("a word still gives 0", "abc\n", results("0", "0")),
        ],
    ),
    Exercise(
        "radimet-diametro",
        "radimet",
        [
            Case("radius 3 has diameter 6", "3\n", results_with_diameter("28.2736", "18.8491", "6")),
            Case("radius 0.5 has diameter 1", "0.5\n", results_with_diameter("0.785379", "3.14152", "1")),
            Case("negative radius", "-1\n", results_with_diameter("3.14152", "-6.28303", "-2")),
            Case("a word gives a diameter of 0", "abc\n", results_with_diameter("0", "0", "0")),
        ],
    ),
    Exercise(
        "radimet-varios",
        "radimet",
        [
            Case(
                "radii until a 0",
                "1\n3\n0\n",
                TITLE + PROMPT + circle("3.14152", "6.28303") + circle("28.2736", "18.8491"),
            ),
            Case("radius 0 at once ends at once", "0\n", TITLE + PROMPT),
            Case("a negative radius goes on", "-1\n0\n", TITLE + PROMPT + circle("3.14152", "-6.28303")),
            Case("a word ends the loop", "2\nabc\n", TITLE + PROMPT + circle("12.5661", "12.5661")),
            Case("end of input ends the loop", "1\n", TITLE + PROMPT + circle("3.14152", "6.28303")),
        ],
    ),
]

EXERCISES = CICLOREP + FILSUM + RADIMET

