#!/usr/bin/env python3
"""Runs a program in a real pseudo-terminal, the way a person at a console meets it.

    terminal_test.py SCENARIO PROGRAM
    terminal_test.py --list

Each scenario types into the terminal and reads the screen: it shows that every prompt is on
screen while the program waits for its answer, that the programs wait (or do not wait) at the
end as they should, and that the terminal's settings are as before once the program has ended.
"""

import fcntl
import os
import select
import subprocess
import sys
import termios
import time

WAIT = 10.0  # longest wait for something that must happen
QUIET = 0.5  # how long a waiting program is watched to see it does not end on its own


class Terminal:
    def __init__(self, program):
        self.master, self.slave = os.openpty()
        self.screen = b""
        self.process = subprocess.Popen(
            [program],
            stdin=self.slave,
            stdout=self.slave,
            stderr=self.slave,
            start_new_session=True,
            # The terminal becomes the program's controlling terminal, so Ctrl-C is live.
            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0),
        )
        self.settings = termios.tcgetattr(self.slave)

    def read(self, timeout):
        ready, _, _ = select.select([self.master], [], [], timeout)
        if ready:
            try:
                self.screen += os.read(self.master, 4096)
            except OSError:  # the program has ended and closed its side
                time.sleep(timeout)

    def expect(self, text):
        """Waits until text is on screen, then checks the program waits for more input."""
        deadline = time.monotonic() + WAIT
        while text.encode() not in self.screen:
            if time.monotonic() > deadline:
                fail(f"{text!r} never appeared; screen: {self.screen!r}")
            self.read(0.1)
        self.still_waiting(f"after {text!r}")

    def still_waiting(self, where):
        deadline = time.monotonic() + QUIET
        while time.monotonic() < deadline:
            self.read(0.05)
        if self.process.poll() is not None:
            fail(f"the program ended {where} instead of waiting; screen: {self.screen!r}")

    def type(self, keys):
        os.write(self.master, keys.encode())

    def ends(self):
        deadline = time.monotonic() + WAIT
        while self.process.poll() is None:
            if time.monotonic() > deadline:
                self.process.kill()
                fail(f"the program did not end; screen: {self.screen!r}")
            self.read(0.05)
        self.read(0.05)
        if self.process.returncode != 0:
            fail(f"exit status {self.process.returncode}, expected 0")
        if termios.tcgetattr(self.slave) != self.settings:
            fail("the terminal's settings were not restored")


def fail(message):
    print(f"FAIL: {message}")
    sys.exit(1)


def ciclorep_waits_for_enter_after_its_sheet(program):
    terminal = Terminal(program)
    terminal.expect("Grande: Pulse G - Chica: Pulse C\\n")
    terminal.type("c\r")
    terminal.expect("Combustible: 20litros")
    terminal.type("\r")
    terminal.ends()


def filsum_waits_for_one_key_after_its_sums(program):
    terminal = Terminal(program)
    terminal.expect("Filas : ")
    terminal.type("2\r")
    terminal.expect("Columnas : ")
    terminal.type("1\r")
    terminal.expect("matriz[0][0] = ")
    terminal.type("5\r")
    terminal.expect("matriz[1][0] = ")
    terminal.type("7\r")
    # The line break of the last answer is still pending: it must not end the wait.
    terminal.expect("Suma Fila [1] = 7\r\nPresione una tecla para continuar . . . ")
    waiting = termios.tcgetattr(terminal.slave)
    if waiting[3] & (termios.ICANON | termios.ECHO):
        fail("the wait does not read a single key without echo")
    mark = len(terminal.screen)
    terminal.type("x")
    terminal.ends()
    if terminal.screen[mark:] != b"\r\n":
        fail(f"after the key expected only a line break, saw {terminal.screen[mark:]!r}")


def filsum_wait_ends_on_ctrl_c_with_the_terminal_restored(program):
    terminal = Terminal(program)
    terminal.expect("Filas : ")
    terminal.type("2 1\r3\r4\r")
    terminal.expect("Presione una tecla para continuar . . . ")
    terminal.type("\x03")
    terminal.ends()


def radimet_ends_right_after_its_results(program):
    terminal = Terminal(program)
    terminal.expect("INTRODUZCA EL RADIO DE LA CIRCUNFERENCIA\r\n")
    terminal.type("1\r")
    terminal.ends()
    if b"AREA =\t\t3.14152\r\nLONGITUD =\t\t6.28303\r\n\r\n" not in terminal.screen:
        fail(f"results missing; screen: {terminal.screen!r}")


SCENARIOS = {
    function.__name__: function
    for function in [
        ciclorep_waits_for_enter_after_its_sheet,
        filsum_waits_for_one_key_after_its_sums,
        filsum_wait_ends_on_ctrl_c_with_the_terminal_restored,
        radimet_ends_right_after_its_results,
    ]
}

if __name__ == "__main__":
    if sys.argv[1:] == ["--list"]:
        print("\n".join(SCENARIOS))
        sys.exit(0)
    if len(sys.argv) != 3 or sys.argv[1] not in SCENARIOS:
        print(f"usage: {sys.argv[0]} {{{','.join(SCENARIOS)}}} PROGRAM")
        sys.exit(2)
    SCENARIOS[sys.argv[1]](sys.argv[2])
