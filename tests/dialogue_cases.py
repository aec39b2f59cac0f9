"""The console dialogues of ciclorep, filsum and radimet, as a table of cases.

Each case gives the whole standard input and the whole standard output expected for it, byte
for byte, with standard input not a terminal. Every program must also exit with status 0 and
write nothing to standard error.
"""

from dataclasses import dataclass


@dataclass(frozen=True)
class Case:
    name: str
    stdin: str
    stdout: str
    # filsum only: the dialogue reaches the final wait for a key. Off a terminal the program
    # does not wait; on Windows the command interpreter's PAUSE text follows the output.
    waits: bool = False
    # Where LLVM's C++ library (libc++, as in the WebAssembly build) reads differently: its
    # >> for a double takes the letters a-f, x, p, i and n after a number as part of it, and
    # then fails on the whole, where the GNU library stops before them.
    libcxx_stdout: str = None


# ciclorep ---------------------------------------------------------------------------------

QUESTION = "\nQue tipo de moto es ?\nGrande: Pulse G - Chica: Pulse C\\n"


def sheet(passengers, litres):
    return (
        "\nCaracteristicas de un ciclomotor\nPeso: 96.5kg\nRuedas: 2\n"
        f"Pasajeros: {passengers}\nCombustible: {litres}litros\n"
    )


CICLOREP = [
    Case(
        "answer c gives the small moped's sheet",
        "c\n\n",
        "\n"
        "Que tipo de moto es ?\n"
        "Grande: Pulse G - Chica: Pulse C\\n\n"
        "Caracteristicas de un ciclomotor\n"
        "Peso: 96.5kg\n"
        "Ruedas: 2\n"
        "Pasajeros: 1\n"
        "Combustible: 20litros\n",
    ),
    Case("answer C counts as small", "C\n\n", QUESTION + sheet(1, 20)),
    Case("answer G keeps 2 passengers and adds 20 litres", "G\n\n", QUESTION + sheet(2, 40)),
    Case("answer g counts as large", "g\n\n", QUESTION + sheet(2, 40)),
    Case("answer x keeps the start values", "x\n\n", QUESTION + sheet(2, 20)),
    Case("answer after blanks and empty lines is taken", "\n\n  \t c\n\n", QUESTION + sheet(1, 20)),
    Case("only the first letter of gc is taken", "gc\n", QUESTION + sheet(2, 40)),
    Case("letters after the answer do not count", "cg\n", QUESTION + sheet(1, 20)),
    Case("end of input before any answer keeps the start values", "", QUESTION + sheet(2, 20)),
    Case("only blanks before the end keep the start values", " \n\t\n", QUESTION + sheet(2, 20)),
    Case("answer without a line break ends normally", "G", QUESTION + sheet(2, 40)),
]


# filsum -----------------------------------------------------------------------------------

SIZE = "Filas : Columnas : "


def cells(rows, columns):
    """The cell prompts of a rows x columns matrix, in the order they are asked."""
    return "".join(f"matriz[{i}][{j}] = " for i in range(rows) for j in range(columns))


def sums(*values):
    return "".join(f"Suma Fila [{i}] = {value}\n" for i, value in enumerate(values))


def sized(rows, columns, row_sums, passes=1):
    """The dialogue that is accepted after `passes` rounds of size prompts."""
    return SIZE * passes + "\n" + cells(rows, columns) + "\n" + sums(*row_sums)


HUNDRED_CELLS = " ".join(str(n) for n in range(100)) + "\n"

FILSUM = [
    Case(
        "2 by 2 prints both row sums",
        "2\n2\n1\n2\n3\n4\n",
        "Filas : Columnas : \n"
        "matriz[0][0] = matriz[0][1] = matriz[1][0] = matriz[1][1] = \n"
        "Suma Fila [0] = 3\n"
        "Suma Fila [1] = 7\n",
        waits=True,
    ),
    Case("row count 1 asks both again", "1\n3\n2\n1\n5\n6\n", sized(2, 1, [5, 6], passes=2), True),
    Case("row count 0 asks again", "0 1\n2 1\n5 6\n", sized(2, 1, [5, 6], passes=2), True),
    Case("negative row count asks again", "-3 1\n2 1\n5 6\n", sized(2, 1, [5, 6], passes=2), True),
    Case("row count 11 asks again", "11 1\n2 1\n5 6\n", sized(2, 1, [5, 6], passes=2), True),
    Case("column count 11 asks again", "2 11\n2 1\n5 6\n", sized(2, 1, [5, 6], passes=2), True),
    Case(
        "several bad sizes in a row are all refused",
        "1 1\n11 1\n2 11\n2 1\n5 6\n",
        sized(2, 1, [5, 6], passes=4),
        True,
    ),
    Case(
        "10 by 10 asks for all 100 cells",
        "10\n10\n" + HUNDRED_CELLS,
        sized(10, 10, [sum(range(10 * i, 10 * i + 10)) for i in range(10)]),
        True,
    ),
    Case("column count 0 gives zero sums", "3 0\n", sized(3, 0, [0, 0, 0]), True),
    Case("negative column count gives zero sums", "2 -4\n", sized(2, 0, [0, 0]), True),
    Case("one column: each sum is its cell", "2 1\n8\n-9\n", sized(2, 1, [8, -9]), True),
    Case("both counts on one line", "3 4\n" + "1 " * 12 + "\n", sized(3, 4, [4, 4, 4]), True),
    Case("negative cells give signed sums", "2 2\n-1 -2\n3 -4\n", sized(2, 2, [-3, -1]), True),
    Case(
        "row sums past the int range are exact",
        "2 2\n2147483647 1\n-2147483648 -1\n",
        sized(2, 2, [2147483648, -2147483649]),
        True,
    ),
    Case(
        "a full row of the largest int",
        "2 10\n" + "2147483647 " * 10 + "\n" + "-2147483648 " * 10 + "\n",
        sized(2, 10, [21474836470, -21474836480]),
        True,
    ),
    Case(
        "letters at the row prompt are dropped with their line",
        "abc 5\n2\n1\n7\n8\n",
        "Filas : " + sized(2, 1, [7, 8]),
        True,
    ),
    Case(
        "a good count before a bad answer on its line is kept",
        "2 x 9\n1\n7\n8\n",
        "Filas : Columnas : Columnas : \n" + cells(2, 1) + "\n" + sums(7, 8),
        True,
    ),
    Case("a lone sign is not a number", "-\n+ 3\n2 1\n7 8\n", "Filas : Filas : " + sized(2, 1, [7, 8]), True),
    Case(
        "a count beyond the int range is dropped",
        "99999999999\n2 1\n7 8\n",
        "Filas : " + sized(2, 1, [7, 8]),
        True,
    ),
    Case(
        "a cell beyond the int range asks for the same cell again",
        "2 1\n2147483648\n7\n8\n",
        SIZE + "\nmatriz[0][0] = matriz[0][0] = matriz[1][0] = \n" + sums(7, 8),
        True,
    ),
    Case(
        "letters at a cell prompt ask for the same cell again",
        "2 2\n1 z 5\n2\n3 4\n",
        SIZE
        + "\nmatriz[0][0] = matriz[0][1] = matriz[0][1] = matriz[1][0] = matriz[1][1] = \n"
        + sums(3, 7),
        True,
    ),
    Case("a number right before the end of input is taken", "2 1\n7\n8", sized(2, 1, [7, 8]), True),
    Case("empty input ends at the row prompt", "", "Filas : \n"),
    Case("end of input at the column prompt", "5\n", "Filas : Columnas : \n"),
    Case("end of input after refused sizes", "1 1\n", "Filas : Columnas : Filas : \n"),
    Case("end of input after a bad answer", "x\n", "Filas : Filas : \n"),
    Case(
        "end of input at a cell prompt ends without sums",
        "2 2\n1 2 3\n",
        SIZE + "\n" + cells(2, 2) + "\n",
    ),
]


# radimet ----------------------------------------------------------------------------------

TITLE = "PROGRAMA QUE CALCULA EL AREA Y LONGITUD DE UNA CIRCUNFERENCIA\n\n"
PROMPT = "INTRODUZCA EL RADIO DE LA CIRCUNFERENCIA\n"
HEADER = TITLE + PROMPT


def results(area, length):
    return HEADER + f"AREA =\t\t{area}\nLONGITUD =\t\t{length}\n\n"


RADIMET = [
    Case(
        "radius 1",
        "1\n",
        "PROGRAMA QUE CALCULA EL AREA Y LONGITUD DE UNA CIRCUNFERENCIA\n"
        "\n"
        "INTRODUZCA EL RADIO DE LA CIRCUNFERENCIA\n"
        "AREA =\t\t3.14152\n"
        "LONGITUD =\t\t6.28303\n"
        "\n",
    ),
    Case("radius 3 uses pi as 3.141516", "3\n", results("28.2736", "18.8491")),
    Case("negative radius gives a negative length", "-1\n", results("3.14152", "-6.28303")),
    Case("radius 0", "0\n", results("0", "0")),
    Case("text that is not a number gives 0", "abc\n", results("0", "0")),
    Case("empty input gives 0", "", results("0", "0")),
    Case(
        "text after the number is ignored",
        "2a\n",
        results("12.5661", "12.5661"),
        libcxx_stdout=results("0", "0"),
    ),
    Case("a letter that cannot go on a number ends it", "2z\n", results("12.5661", "12.5661")),
    Case("exponent input 1e2 is 100", "1e2\n", results("31415.2", "628.303")),
    Case("a decimal comma ends the number", "2,5\n", results("12.5661", "12.5661")),
    Case("fractional radius", "0.5\n", results("0.785379", "3.14152")),
    Case("radius beyond double range gives 0", "1e400\n", results("0", "0")),
    Case("negative radius beyond double range gives 0", "-1e400\n", results("0", "0")),
    Case("small results switch to exponent notation", "0.001\n", results("3.14152e-06", "0.00628303")),
    Case("large results switch to exponent notation", "1e6\n", results("3.14152e+12", "6.28303e+06")),
]


CASES = {"ciclorep": CICLOREP, "filsum": FILSUM, "radimet": RADIMET}
