// Runs a learner's program on an input known in advance, as an exercise's check does: it is
// stopped after a time limit or an output limit, and its ending is told apart (a status, a
// signal, a Windows fault). Only the few system calls a child process needs, on POSIX and on
// Windows; WebAssembly has no processes, and its build says so.
#ifndef COMPROBADOR_PROCESS_H
#define COMPROBADOR_PROCESS_H

#include <string>
#include <vector>

#include "report/report.h"

namespace process {

// How a program is run, beyond its command and its input.
struct Options {
    double seconds = 5;
    std::size_t limit = std::size_t{1} << 20; // bytes of output
    // NAME=VALUE, each put in the program's environment in place of what it held there.
    std::vector<std::string> environment;
    // The input given one line at a time, each once the program has taken the one before, as
    // a person types: so that how much of it the program took is known when it is stopped.
    // Where the system cannot tell, the input is given whole.
    bool typed = false;
    // A program that is stopped is first sent SIGABRT, and given a moment to say where it is
    // (the sanitizers and Valgrind print its stack then), before it is killed. POSIX only.
    bool ask_where = false;
    // The program run under Windows' debug API, so that a fault that ends it is known with
    // its address (Result::fault). Windows only.
    bool debugged = false;
};

// A fault that stopped a Windows program, as its debugger saw it: the exception's code, and
// where in the program's file it happened, for addr2line. Empty elsewhere.
struct Fault {
    unsigned long code = 0;
    // The address of the faulting instruction as the program's file has it (its image base as
    // linked), or 0 when it was not in the program's own code.
    unsigned long long address = 0;
    // An access violation's address and whether it wrote; 0 and false otherwise.
    unsigned long long accessed = 0;
    bool write = false;
};

struct Result {
    bool started = false;
    std::string failure; // why the program could not be started
    std::string out;
    std::string err;
    report::Stopped stopped = report::Stopped::no;
    // How it ended when it was not stopped: an exit status, or on POSIX a signal's name.
    long status = 0;
    std::string signal;
    // How much of its input the program took: with Options::typed, `ended` when it took all of
    // it and was told that it ends, else `left` bytes it had not taken; -1 when not known.
    bool input_ended = false;
    long input_left = -1;
    Fault fault;
};

Result run(const std::vector<std::string> &command, const std::string &input,
           const Options &options);

// Runs a command with the checker's own console, to its end: its exit status, or -1 when it
// could not be started.
int run_in_console(const std::vector<std::string> &command);

} // namespace process

#endif
