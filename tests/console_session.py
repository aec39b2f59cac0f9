"""Runs a program as a person at a console does, following a dialogue written as its screen.

A dialogue is the text a console shows: the program's output with the answers that the person
typed, each answer ending its line. To follow one, the program runs with a terminal as its
standard input, so it behaves as at a console (filsum waits for a key at the end), and a pipe as
its standard output, so that everything it wrote before a read is there to take at once. Each
time the program waits for input, the rest of the dialogue's current line is what the person
typed: it is sent, with its line break, and shown as the terminal echoes it. When the dialogue
has no more lines and the program still waits, Ctrl-D is sent, which ends the input (or is the
key that ends a wait).

The program waits for input when it is asleep in a read of its standard input and the terminal
holds nothing for it to read. Both are read from the kernel (/proc and an ioctl), so no step
depends on a pause being long enough. Linux only.
"""

import fcntl
import os
import platform
import subprocess
import tempfile
import termios
import time

# The number of the read system call, as /proc/PID/syscall shows it.
READ_CALL = {"x86_64": 0, "aarch64": 63, "riscv64": 63, "i686": 3}[platform.machine()]
CTRL_D = b"\x04"


class Mismatch(Exception):
    """The program's screen differs from the dialogue."""


def visible(line):
    """A screen line as a person sees it: tabs as the blanks they move over, no trailing blanks."""
    return line.expandtabs().rstrip()


def screen_lines(text):
    return [visible(line) for line in text.rstrip().split("\n")]


def differences(expected, actual):
    """A short report of where two screens first differ, line by line."""
    want, got = screen_lines(expected), screen_lines(actual)
    for number, (a, b) in enumerate(zip(want, got), start=1):
        if a != b:
            return f"line {number}: expected {a!r}\n{' ' * len(str(number))}       got      {b!r}"
    if len(want) != len(got):
        extra = got[len(want)] if len(got) > len(want) else want[len(got)]
        side = "the program wrote more" if len(got) > len(want) else "the program stopped"
        return f"line {min(len(want), len(got)) + 1}: {side}: {extra!r}"
    return None


class Session:
    def __init__(self, command, timeout):
        self.timeout = timeout
        self.master, self.slave = os.openpty()
        out_read, out_write = os.pipe()
        self.errors = tempfile.TemporaryFile()
        self.process = subprocess.Popen(
            command, stdin=self.slave, stdout=out_write, stderr=self.errors, start_new_session=True
        )
        os.close(out_write)
        self.output = out_read
        os.set_blocking(self.output, False)
        os.set_blocking(self.master, False)
        self.screen = ""
        self.ended = False

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        for fd in (self.master, self.slave, self.output):
            os.close(fd)
        self.errors.close()

    def take_output(self):
        """Adds to the screen what the program has written so far; notes the end of it."""
        while True:
            try:
                data = os.read(self.output, 65536)
            except BlockingIOError:
                return
            if not data:
                self.ended = True
                return
            self.screen += data.decode("utf-8", errors="replace")

    def waits_for_input(self):
        pending = fcntl.ioctl(self.slave, termios.TIOCINQ, b"\0\0\0\0")
        if int.from_bytes(pending, "little") != 0:
            return False
        try:
            with open(f"/proc/{self.process.pid}/syscall") as call:
                fields = call.read().split()
        except OSError:  # the program has just ended
            return False
        return fields[:2] == [str(READ_CALL), "0x0"]

    def until(self, condition, what):
        deadline = time.monotonic() + self.timeout
        while not condition():
            if time.monotonic() > deadline:
                raise Mismatch(f"no {what} within {self.timeout} s; screen so far:\n{self.screen}")
            time.sleep(0.002)

    def next_step(self):
        """Waits until the program waits for input or has ended, and takes its output."""
        self.until(
            lambda: self.process.poll() is not None or self.waits_for_input(),
            "wait for input nor end of the program",
        )
        self.take_output()
        if self.process.poll() is not None:
            self.until(lambda: (self.take_output(), self.ended)[1], "end of the program's output")
            return False
        return True

    def type(self, line):
        """Types one line and waits until the terminal has echoed it, so it has reached the
        program's side; then shows the echo as the person sees it."""
        settings = termios.tcgetattr(self.slave)
        canonical = settings[3] & termios.ICANON and settings[3] & termios.ECHO
        if line is None:
            os.write(self.master, CTRL_D)
            return
        os.write(self.master, (line + "\n").encode())
        if not canonical:
            return
        echo = b""

        def echoed():
            nonlocal echo
            try:
                echo += os.read(self.master, 4096)
            except BlockingIOError:
                pass
            return b"\n" in echo

        self.until(echoed, "echo of the typed line")
        self.screen += line + "\n"


def answer_at(dialogue, screen):
    """What the person typed at this point of the dialogue: the rest of its current line, or
    None when the dialogue is over. Raises Mismatch if the screen has left the dialogue."""
    want = dialogue.rstrip().split("\n")
    *done, partial = screen.split("\n")
    if [visible(line) for line in done] != [visible(line) for line in want[: len(done)]]:
        raise Mismatch(differences("\n".join(want[: len(done)]), "\n".join(done)))
    if len(done) == len(want) and not partial.strip():
        return None
    line = want[len(done)] if len(done) < len(want) else ""
    if line.startswith(partial):
        return line[len(partial) :]
    if partial.rstrip() == line:  # the answer was empty and the prompt's blank was trimmed
        return ""
    if len(done) >= len(want):
        raise Mismatch(f"the dialogue is over, but the program writes {partial!r} and waits")
    raise Mismatch(
        f"line {len(done) + 1}: expected {line!r}, but the program waits after {partial!r}"
    )


def follow(command, dialogue, timeout=30):
    """Runs command through dialogue; returns None when the screen is the dialogue's, or a
    report of what differs."""
    session = Session(command, timeout)
    try:
        while session.next_step():
            session.type(answer_at(dialogue, session.screen))
        problems = []
        report = differences(dialogue, session.screen)
        if report:
            problems.append(f"the screen differs from the dialogue: {report}")
        status = session.process.returncode
        if status != 0:
            problems.append(f"exit status {status}, expected 0")
        session.errors.seek(0)
        errors = session.errors.read()
        if errors:
            problems.append(f"standard error is not empty: {errors!r}")
        if problems:
            return "\n".join(problems) + f"\nThe whole screen:\n{session.screen}"
        return None
    except Mismatch as mismatch:
        return f"the program leaves the dialogue: {mismatch}\nThe screen so far:\n{session.screen}"
    finally:
        session.close()
