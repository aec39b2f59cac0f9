// The first line of a learner's report of a failed case: "No pasa: " and the case's title,
// "<exercise>, «<case>»". The checker writes it, and so do the structure tests, which compile
// with the learner's code on the learner's compiler: standard library only, header only.
#ifndef COMPROBADOR_HEADING_H
#define COMPROBADOR_HEADING_H

#include <string>

namespace heading {

// What a failed case's report starts with.
inline const char *const failed = "No pasa: ";

// A case's title, from its exercise's name and its own.
inline std::string title(const std::string &exercise, const std::string &name) {
    return exercise + ", «" + name + "»";
}

// The report's first line, for a case of that title.
inline std::string line(const std::string &case_title) {
    return failed + case_title;
}

} // namespace heading

#endif
