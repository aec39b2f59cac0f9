#!/usr/bin/env python3
"""Checks the learner's Spanish report: the dialogue as the screen shows it, the first difference,
and what a crash, an endless loop or a flood of output is called. Small stand-in programs
(Python one-liners) play the learner's faulty program.

    learner_report_test.py
"""

import json
from pathlib import Path
import signal
import sys
import time
import unittest
from contextlib import redirect_stdout
from io import StringIO

from dialogue_cases import CASES
from exercise_cases import EXERCISES
import learner_report
from learner_report import difference, ended, screen
import run_dialogue


def stand_in(code):
    return [sys.executable, "-c", code]


# Examples of whole reports, shared with the page's report (web/src/informe.js), so that the two
# cannot drift apart. `learner_report_test.py --write` writes each example's report anew, to be
# read over before it is committed.
EXAMPLES = Path(__file__).with_name("report_examples.json")


def example_report(example):
    return learner_report.report(**{k: v for k, v in example.items() if k not in ("about", "report")})


class Examples(unittest.TestCase):
    def test_each_example_gives_its_report(self):
        for example in json.loads(EXAMPLES.read_text(encoding="utf-8")):
            with self.subTest(example["about"]):
                self.assertEqual(example_report(example), example["report"])


class Screen(unittest.TestCase):
    def test_answers_stand_after_the_prompts_that_read_them(self):
        table = [
            # program, input, output, the screen
            ("radimet", "3\n", CASES["radimet"][0].stdout.replace("3.14152", "x"), None),
            (
                "filsum",
                "2 3\n1 2 3\n4 5 6\n",
                "Filas : Columnas : \nmatriz[0][0] = matriz[0][1] = ",
                ["Filas : 2 3", "Columnas : ", "matriz[0][0] = 1 2 3", "matriz[0][1] = "],
            ),
            (
                "filsum",
                "abc 7\n2\n",
                "Filas : Filas : ",
                ["Filas : abc 7", "Filas : 2"],
            ),
            (
                "ciclorep",
                "\n\n  \tc\n\n",
                "\nQue tipo de moto es ?\nGrande: Pulse G - Chica: Pulse C\\n\nFicha\n",
                ["", "Que tipo de moto es ?", "Grande: Pulse G - Chica: Pulse C\\n", "", "  \tc",
                 "", "Ficha"],
            ),
            (
                "filsum",
                "2 1\n9\n9\n",
                "Filas : Columnas : \nmatriz[0][0] = matriz[1][0] = \nMayor: matriz[0][0] = 9\n",
                ["Filas : 2 1", "Columnas : ", "matriz[0][0] = 9", "matriz[1][0] = 9", "",
                 "Mayor: matriz[0][0] = 9"],
            ),
        ]
        for program, stdin, stdout, lines in table:
            with self.subTest(program=program, stdin=stdin):
                if lines is None:  # radimet: the answer on the line after the prompt
                    lines = stdout.split("\n")[:-1]
                    lines.insert(3, "3")
                self.assertEqual(screen(program, stdin, stdout), lines)


class Difference(unittest.TestCase):
    def test_the_first_difference_is_named_whole_with_invisible_characters_shown(self):
        table = [
            (["a", "b"], ["a", "c"], 1, "En la línea 2, se esperaba «b» y tu programa muestra «c»."),
            (["AREA =\t\t28.2743"], ["AREA =\t\t28.2736"], 0, "se esperaba «28.2743» y tu programa muestra «28.2736»"),
            (["AREA =\t\t1"], ["AREA = \t1"], 0, "se esperaba «=→→1» y tu programa muestra «= →1»"),
            (["x", ""], ["x"], 1, "A tu programa le falta la línea 2: una línea en blanco."),
            (["x"], ["x", ""], 1, "Tu programa muestra de más desde la línea 2: una línea en blanco."),
            (["Peso: 96.5kg"], ["Peso: 96.5kg "], 0, "se esperaba «96.5kg» y tu programa muestra «96.5kg·»"),
            (["Ruedas: 2"], ["Ruedas: 2 y mas"], 0, "se esperaba «2» y tu programa muestra «2 y mas»"),
            (["Columnas : "], ["Columnas : 3"], 0, "tu programa escribe de más al final, «3»"),
            (["Pasajeros: 2"], ["Pasajeros: "], 0, "a tu programa le falta el final, «2»"),
            (["x" * 100], ["x" * 99 + "y"], 0, "«" + "x" * 70 + "…»"),
        ]
        for expected, obtained, line, words in table:
            with self.subTest(expected=expected, obtained=obtained):
                mark, sentence = difference(expected, obtained)
                self.assertEqual(mark, line)
                self.assertIn(words, sentence)
        self.assertIsNone(difference(["a"], ["a"]))


class Ending(unittest.TestCase):
    def test_a_crash_is_named_in_words(self):
        table = [
            (-signal.SIGSEGV, "Tu programa terminó de golpe por un error grave (la señal SIGSEGV): "
                              "un acceso a memoria fuera de un arreglo, o a través de un puntero "
                              "no válido."),
            (-signal.SIGFPE, "Tu programa terminó de golpe por un error grave (la señal SIGFPE): "
                             "una operación imposible, como dividir un entero entre 0."),
            (-signal.SIGABRT, "Tu programa terminó de golpe por un error grave (la señal SIGABRT): "
                              "el programa se detuvo a sí mismo"),
            (0xC0000005, "Tu programa terminó de golpe por un error grave (código 0xc0000005): "
                         "un acceso a memoria fuera de un arreglo"),
            (-1073741819, "Tu programa terminó de golpe por un error grave (código 0xc0000005)"),
            (1, "Tu programa terminó con el estado 1; se esperaba 0 (return 0 en main)."),
        ]
        for status, words in table:
            with self.subTest(status=status):
                self.assertTrue(ended(status).startswith(words), ended(status))


class Runs(unittest.TestCase):
    """The whole check, with a stand-in for the learner's program."""

    exercise = next(e for e in EXERCISES if e.name == "radimet-pi")
    case = exercise.cases[0]

    def check(self, code, timeout=10):
        output = StringIO()
        started = time.monotonic()
        with redirect_stdout(output):
            ok = run_dialogue.check(self.case, stand_in(code), False, timeout, exercise=self.exercise)
        return ok, output.getvalue(), time.monotonic() - started

    def test_the_expected_program_passes_silently(self):
        ok, text, _ = self.check(f"import sys; sys.stdout.write({self.case.stdout!r})")
        self.assertTrue(ok)
        self.assertEqual(text, "")

    def test_a_crash_is_reported_with_what_the_program_wrote(self):
        title = "PROGRAMA QUE CALCULA EL AREA Y LONGITUD DE UNA CIRCUNFERENCIA"
        code = (
            f"import os, signal, sys; sys.stdout.write({title!r} + '\\n'); sys.stdout.flush(); "
            "os.kill(os.getpid(), signal.SIGSEGV)"
        )
        ok, text, _ = self.check(code)
        self.assertFalse(ok)
        self.assertIn("Lo que muestra tu programa:\n    1 | " + title + "\n\n", text)
        sentences = " ".join(text.split())  # the sentences are wrapped to the console's width
        self.assertIn("A tu programa le falta la línea 2: una línea en blanco.", sentences)
        self.assertIn("(la señal SIGSEGV): un acceso a memoria fuera de un arreglo", sentences)
        self.assertLess(text.index("SIGSEGV"), text.index("le falta la línea 2"), "cause first")

    def test_an_endless_loop_is_stopped_in_time_with_its_output(self):
        for name, code in [
            (
                "asks again and again",
                "import time\nwhile True: print('INTRODUZCA EL RADIO', flush=True); time.sleep(0.05)",
            ),
            ("says nothing", "import sys; print('PROGRAMA', flush=True)\nwhile True: pass"),
        ]:
            with self.subTest(name):
                ok, text, seconds = self.check(code, timeout=2)
                self.assertFalse(ok)
                self.assertLess(seconds, 8)
                self.assertIn("no terminó a tiempo y la comprobación lo paró", " ".join(text.split()))
                self.assertIn("| INTRODUZCA EL RADIO" if "again" in name else "| PROGRAMA", text)
                self.assertLess(len(text.splitlines()), 60, "the listing is cut")

    def test_a_flood_of_output_is_stopped(self):
        ok, text, seconds = self.check("import sys\nwhile True: sys.stdout.write('x' * 4096)")
        self.assertFalse(ok)
        self.assertLess(seconds, 8)
        self.assertIn("escribió demasiado sin terminar y la comprobación lo paró", " ".join(text.split()))

    def test_standard_error_and_exit_status_are_reported(self):
        code = f"import sys; sys.stdout.write({self.case.stdout!r}); sys.stderr.write('roto'); sys.exit(2)"
        ok, text, _ = self.check(code)
        self.assertFalse(ok)
        sentences = " ".join(text.split())
        self.assertIn("Tu programa terminó con el estado 2; se esperaba 0", sentences)
        self.assertIn("salida de errores (std::cerr)", sentences)
        self.assertIn("Escribió: «roto».", sentences)


if __name__ == "__main__":
    if sys.argv[1:] == ["--write"]:
        examples = json.loads(EXAMPLES.read_text(encoding="utf-8"))
        for example in examples:
            example["report"] = example_report(example)
        text = json.dumps(examples, ensure_ascii=False, indent=1) + "\n"
        EXAMPLES.write_text(text, encoding="utf-8")
        sys.exit(0)
    unittest.main(verbosity=2)
