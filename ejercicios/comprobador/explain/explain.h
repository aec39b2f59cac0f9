// The compiler's messages explained in Spanish, for a learner: for each error (a warning made
// an error is one), the line to change, which is not always the compiler's, what is wrong, with
// the learner's own names, and how to fix it. The rules are one table, in explain.cpp, each with
// its name; a message that no rule knows gets a Spanish frame ("general"). The same code runs
// in the command line's checker and, compiled to WebAssembly, in the page.
#ifndef COMPROBADOR_EXPLAIN_H
#define COMPROBADOR_EXPLAIN_H

#include <cstddef>
#include <string>
#include <vector>

#include "reading/diagnostics.h"
#include "reading/program.h"

namespace explain {

struct Explanation {
    std::string rule;
    std::string file; // the file to change, as the learner names it; empty at link time
    long line = 0;    // the line to change
    // "FILE, línea N: what is wrong. How to fix it." in one paragraph.
    std::string text;
    const diagnostics::Message *message = nullptr; // the compiler's message that it explains
};

// One explanation for each error and warning of `messages`, in their order. The first says
// when more follow, which may come from it.
std::vector<Explanation> explain(const std::vector<diagnostics::Message> &messages,
                                 const program::Program &program);

// The names of the rules, "general" last.
std::vector<std::string> rule_names();

} // namespace explain

#endif
