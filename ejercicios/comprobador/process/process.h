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

struct Result {
    bool started = false;
    std::string failure; // why the program could not be started
    std::string out;
    std::string err;
    report::Stopped stopped = report::Stopped::no;
    // How it ended when it was not stopped: an exit status, or on POSIX a signal's name.
    long status = 0;
    std::string signal;
};

Result run(const std::vector<std::string> &command, const std::string &input, double seconds,
           std::size_t limit);

// Runs a command with the checker's own console, to its end: its exit status, or -1 when it
// could not be started.
int run_in_console(const std::vector<std::string> &command);

} // namespace process

#endif
