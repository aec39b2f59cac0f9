// The checker's modes, one function each; main.cpp holds their table, from which the usage is
// made. Each mode is given the arguments after its own name and returns the exit status.
#ifndef COMPROBADOR_MODES_H
#define COMPROBADOR_MODES_H

#include <string>
#include <vector>

namespace modes {

using Arguments = std::vector<std::string>;

// The learner's check: one case of an exercise (check_mode.cpp).
int check_case(const Arguments &arguments);
// A learner's build, explained when it fails (build_mode.cpp).
int build(const Arguments &arguments);
// The learner's hand-in: every exercise checked, the hand-in file written (hand_in_mode.cpp).
int hand_in(const Arguments &arguments);
// What the page asks of the checker, in JSON (page_modes.cpp).
int explain(const Arguments &arguments);
int rules(const Arguments &arguments);
int report(const Arguments &arguments);
int failed_build(const Arguments &arguments);
int ending(const Arguments &arguments);
int limits(const Arguments &arguments);
int explain_fault(const Arguments &arguments);
int fault_rules(const Arguments &arguments);

// Writes how the checker is used, and returns the status of a check that could not be made.
int usage();

} // namespace modes

#endif
