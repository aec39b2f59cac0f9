// Where what a program shows first differs from what was expected, said in a sentence: the
// first line that differs on the screen, or a character that the screen does not show.
#ifndef COMPROBADOR_DIFFERENCE_H
#define COMPROBADOR_DIFFERENCE_H

#include <string>
#include <vector>

namespace report {

// The first line that differs (its index, or -1 when none does) and a sentence that says how.
struct Difference {
    int line = -1;
    std::string sentence;
};
Difference difference(const std::vector<std::string> &expected,
                      const std::vector<std::string> &obtained);

// Where two outputs whose screens are the same differ: a character that a terminal does not
// show, or a line break missing at the very end. A sentence's end, to follow its opening words.
std::string hidden_difference(const std::string &expected_text, const std::string &obtained_text);

} // namespace report

#endif
