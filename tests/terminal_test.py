#!/usr/bin/env python3
"""Runs a program in a real pseudo-terminal, the way a person at a console meets it.

    terminal_test.py SCENARIO [--windows] -- COMMAND [ARG...]
    terminal_test.py --list [--windows]

Each scenario types into the terminal and reads the screen: every prompt is on screen, with the
cursor after it, while the program waits for its answer; the programs wait (or do not wait) at
the end as they should; they end with status 0 and leave the terminal's settings as a new
terminal has them. COMMAND may start with an emulator: with --windows it is Wine, which uses the
terminal as the program's console.

The screen is rendered by a terminal emulator (pyte), because Wine draws its console with cursor
and erase sequences rather than plain text; both platforms are compared on what the screen
shows. Once the program has ended, its side of the terminal is read to the end, so no check
depends on output arriving within some time.

Needs Debian's python3-pexpect and python3-pyte (seen by /usr/bin/python3).
"""

import os
import sys
import termios
import time

import needs

# Loaded when a scenario runs: listing the scenarios needs only the standard library.
pexpect = pyte = None

ROWS, COLUMNS = 24, 80
WAIT = 60.0  # longest wait for something that must happen: only a failing check waits so long
QUIET = 0.5  # how long a waiting program is watched to see that it does not end on its own


def new_terminal_settings():
    """The settings of a terminal that nobody has changed yet."""
    master, slave = os.openpty()
    try:
        return termios.tcgetattr(slave)
    finally:
        os.close(master)
        os.close(slave)


class Terminal:
    def __init__(self, command):
        self.settings = new_terminal_settings()
        # pexpect keeps only the master side: once the program (and anything it started) has
        # closed the terminal, reading reaches the end of its output.
        self.child = pexpect.spawn(
            command[0],
            command[1:],
            dimensions=(ROWS, COLUMNS),
            env=dict(os.environ, TERM="vt100"),
        )
        self.screen = pyte.Screen(COLUMNS, ROWS)
        self.stream = pyte.ByteStream(self.screen)
        self.closed = False

    def read(self, timeout):
        """Puts on the screen what the program writes within timeout."""
        try:
            self.stream.feed(self.child.read_nonblocking(4096, timeout))
        except pexpect.TIMEOUT:
            pass
        except pexpect.EOF:
            self.closed = True

    def text(self):
        """The screen's lines without trailing blanks, as a person reads them."""
        return "\n".join(line.rstrip() for line in self.screen.display).rstrip("\n")

    def up_to_cursor(self):
        """The screen's text up to the cursor: a prompt's trailing blank counts here."""
        lines = self.screen.display
        y, x = self.screen.cursor.y, self.screen.cursor.x
        return "".join(line.rstrip() + "\n" for line in lines[:y]) + lines[y][:x]

    def until(self, condition, what):
        """Reads the program's output until condition holds."""
        deadline = time.monotonic() + WAIT
        while not condition():
            if self.closed:
                fail(f"the program ended before {what}; screen:\n{self.text()}")
            if time.monotonic() > deadline:
                fail(f"no {what} within {WAIT} s; screen:\n{self.text()}")
            self.read(max(0, deadline - time.monotonic()))

    def prompt(self, text):
        """Waits until text stands right before the cursor, then checks the program waits."""
        self.until(lambda: self.up_to_cursor().endswith(text), f"{text!r} before the cursor")
        self.still_waiting(f"at {text!r}")

    def still_waiting(self, where):
        """Watches the program for a moment: a program that should wait must not end.

        A program that ends only after this moment goes unnoticed; one that waits never fails."""
        deadline = time.monotonic() + QUIET
        while not self.closed and time.monotonic() < deadline:
            self.read(deadline - time.monotonic())
        if self.closed:
            fail(f"the program ended {where} instead of waiting; screen:\n{self.text()}")

    def type(self, keys):
        self.child.send(keys)

    def settings_now(self):
        return termios.tcgetattr(self.child.child_fd)

    def ends(self):
        """Reads the terminal to its end, then checks the exit status and the settings."""
        self.until(lambda: self.closed, "end of the program's output")
        # The output may end before the process: Wine puts the terminal back as its process
        # ends, which on a busy machine comes a moment after the last output.
        deadline = time.monotonic() + 10
        while self.child.isalive() and time.monotonic() < deadline:
            time.sleep(0.05)
        settings = self.settings_now()
        self.child.close()
        if self.child.signalstatus is not None:
            fail(f"the program was ended by signal {self.child.signalstatus}")
        if self.child.exitstatus != 0:
            fail(f"exit status {self.child.exitstatus}, expected 0")
        if settings != self.settings:
            fail("the terminal's settings were not restored")


def fail(message):
    print(f"FAIL: {message}")
    sys.exit(1)


def ciclorep_waits_for_enter_after_its_sheet(terminal, windows):
    terminal.prompt("Que tipo de moto es ?\nGrande: Pulse G - Chica: Pulse C\\n")
    terminal.type("c\r")
    terminal.prompt("Pasajeros: 1\nCombustible: 20litros\n")
    terminal.type("\r")
    terminal.ends()


def filsum_waits_for_one_key_after_its_sums(terminal, windows):
    terminal.prompt("Filas : ")
    terminal.type("2\r")
    terminal.prompt("Columnas : ")
    terminal.type("1\r")
    terminal.prompt("matriz[0][0] = ")
    terminal.type("5\r")
    terminal.prompt("matriz[1][0] = ")
    terminal.type("7\r")
    # The line break of the last answer is still pending: it must not end the wait.
    if windows:
        # PAUSE's text is the command interpreter's own: any text on the line after the sums.
        def pause_text_after_the_sums():
            *_, sums, pause = terminal.up_to_cursor().split("\n")
            return sums == "Suma Fila [1] = 7" and pause.strip()

        terminal.until(pause_text_after_the_sums, "the command interpreter's text after the sums")
        terminal.still_waiting("at PAUSE")
    else:
        terminal.prompt("Suma Fila [1] = 7\nPresione una tecla para continuar . . . ")
        if terminal.settings_now()[3] & (termios.ICANON | termios.ECHO):
            fail("the wait does not read a single key without echo")
    screen = terminal.text()
    terminal.type("x")
    terminal.ends()
    if terminal.text() != screen:
        fail(f"the key changed the screen:\n{terminal.text()}")
    if not windows and not terminal.up_to_cursor().endswith("continuar . . .\n"):
        fail("the wait does not end its line")


def filsum_wait_ends_on_ctrl_c_with_the_terminal_restored(terminal, windows):
    terminal.prompt("Filas : ")
    terminal.type("2 1\r3\r4\r")
    terminal.prompt("Presione una tecla para continuar . . . ")
    terminal.type("\x03")
    terminal.ends()


def radimet_ends_right_after_its_results(terminal, windows):
    terminal.prompt("INTRODUZCA EL RADIO DE LA CIRCUNFERENCIA\n")
    terminal.type("1\r")
    terminal.ends()
    results = "AREA =\t\t3.14152\nLONGITUD =\t\t6.28303".expandtabs()
    if results not in terminal.text():
        fail(f"results missing; screen:\n{terminal.text()}")


SCENARIOS = [
    ciclorep_waits_for_enter_after_its_sheet,
    filsum_waits_for_one_key_after_its_sums,
    filsum_wait_ends_on_ctrl_c_with_the_terminal_restored,
    radimet_ends_right_after_its_results,
]
# On Windows, Ctrl-C ends every program on the console: it is no key for PAUSE.
NATIVE_ONLY = {filsum_wait_ends_on_ctrl_c_with_the_terminal_restored}


def main():
    argv = sys.argv[1:]
    split = argv.index("--") if "--" in argv else len(argv)
    options, command = argv[:split], argv[split + 1 :]
    windows = "--windows" in options
    names = [options[0]] if options and not options[0].startswith("--") else []
    scenarios = {
        scenario.__name__: scenario
        for scenario in SCENARIOS
        if not (windows and scenario in NATIVE_ONLY)
    }
    if "--list" in options:
        print("\n".join(scenarios))
        return 0
    if len(names) != 1 or names[0] not in scenarios or not command:
        print(f"usage: {sys.argv[0]} {{{','.join(scenarios)}}} [--windows] -- COMMAND...")
        return 2
    global pexpect, pyte  # pylint: disable=global-statement
    pexpect = needs.module("pexpect", "python3-pexpect")
    pyte = needs.module("pyte", "python3-pyte")
    scenarios[names[0]](Terminal(command), windows)
    return 0


if __name__ == "__main__":
    sys.exit(main())
