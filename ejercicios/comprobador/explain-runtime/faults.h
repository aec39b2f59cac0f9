// A learner's program that went wrong as it ran, explained in Spanish: the runtime checks' first
// report (reading/runtime.h), placed at the line of the learner's code where it happened, with
// the learner's names and the values at the fault, and how to fix it. The rules are one table,
// in faults.cpp, each with its name. The same code runs in the command line's checker and,
// compiled to WebAssembly, in the page.
#ifndef COMPROBADOR_FAULTS_H
#define COMPROBADOR_FAULTS_H

#include <string>
#include <vector>

#include "reading/program.h"
#include "reading/runtime.h"
#include "report/report.h"

namespace faults {

// How much of its input the program had taken when it ended or was stopped: all of it, and
// told that it ends; or `left` bytes not taken. With the input itself when it is known.
struct Input {
    bool known = false;
    bool ended = false;
    long left = 0;
    std::string text;
};

struct Explanation {
    // The rule that explains the fault, or "" when the run had none that a rule can place in
    // the learner's code.
    std::string rule;
    std::string file; // the learner's file, as the program names it
    long line = 0;
    // "FILE, línea N: what went wrong. How to fix it." in one paragraph.
    std::string text;
    // How the program ended, in the report's words; "" when the run had no fault.
    std::string ending;
};

// The first report of a run explained: the tools' reports, the learner's program, how the
// check stopped the program, and how much of its input it had taken.
Explanation explain(const std::vector<runtime::Report> &reports, const program::Program &program,
                    report::Stopped stopped, const Input &input);

// The names of the rules, in the order they are tried.
std::vector<std::string> rule_names();

} // namespace faults

#endif
