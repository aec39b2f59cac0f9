// How a program ended, in Spanish words, when it did not end well: an exit status other than
// 0, a POSIX signal, a Windows fault, a WebAssembly trap. Each names the likely cause in a
// learner's terms.
#ifndef COMPROBADOR_ENDINGS_H
#define COMPROBADOR_ENDINGS_H

#include <string>

namespace report {

// The causes of a bad ending that a check tells apart, whichever system or runtime check saw
// them.
enum class Cause {
    memory,         // outside an array, or through a pointer that is not valid
    impossible,     // an operation that has no result, such as an integer divided by 0
    stopped_itself, // abort, or an assert that failed
    instruction,    // an instruction that is not valid
    not_allowed,    // an operation that C++ does not allow, which the check's build watches
    stack,          // a call without end
    killed,         // the system ended it
    overflow,       // an integer past the range of its type
    never_given,    // a value used that the program never gave
};

// "Tu programa terminó de golpe por un error grave: CAUSE."
std::string cause_words(Cause cause);

std::string exit_status_words(long status);
std::string signal_words(const std::string &name);
std::string windows_fault_words(unsigned long code); // empty for a code that is no fault
std::string trap_words(const std::string &engine_message);

} // namespace report

#endif
