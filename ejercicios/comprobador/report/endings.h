// How a program ended, in Spanish words, when it did not end well: an exit status other than
// 0, a POSIX signal, a Windows fault, a WebAssembly trap. Each names the likely cause in a
// learner's terms.
#ifndef COMPROBADOR_ENDINGS_H
#define COMPROBADOR_ENDINGS_H

#include <string>

namespace report {

std::string exit_status_words(long status);
std::string signal_words(const std::string &name);
std::string windows_fault_words(unsigned long code); // empty for a code that is no fault
std::string trap_words(const std::string &engine_message);

} // namespace report

#endif
