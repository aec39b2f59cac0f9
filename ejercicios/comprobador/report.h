// The report that a learner reads when an exercise's check fails, in Spanish.
//
// It shows the dialogue as a terminal shows it: each typed answer after the prompt that reads
// it, expected first and then obtained, one numbered line each, the first line that differs
// marked and the invisible characters made visible. How the program ended comes first: a crash
// named in words, a program stopped by the check (an endless loop, a flood of output), output
// on standard error. The same code runs in the command line's checker and, compiled to
// WebAssembly, in the page.
#ifndef COMPROBADOR_REPORT_H
#define COMPROBADOR_REPORT_H

#include <regex>
#include <string>
#include <vector>

#include "json.h"

namespace report {

// How long a case may run and how much it may write before the check stops it.
constexpr double case_seconds = 5;
constexpr std::size_t output_limit = std::size_t{1} << 20;

// Where a program reads its answers: right after a prompt. A value is what one read takes from
// the typed line; with `value_is_int` a number beyond the range of int is not taken, and with
// `drops_line` an answer that is not taken is dropped with the rest of its line.
struct Reads {
    std::regex prompt;
    std::regex value;
    bool value_is_int = false;
    bool drops_line = false;
};

// From a program's "reads" object: { "prompt", "value", "value_is_int", "drops_line" }.
Reads reads_from(const json::Value &reads);

enum class Stopped { no, timeout, output };

// The lines that a terminal shows when `typed` is typed line by line, each line when the
// program asks for it, and the program writes `written`.
std::vector<std::string> screen(const Reads &reads, const std::string &typed,
                                const std::string &written);

// The line as a report shows it: tabs, trailing blanks and control characters made visible,
// cut to the width that a console of 80 columns shows beside the line's number.
std::string visible(const std::string &line);

// The first line that differs (its index, or -1 when none does) and a sentence that says how.
struct Difference {
    int line = -1;
    std::string sentence;
};
Difference difference(const std::vector<std::string> &expected,
                      const std::vector<std::string> &obtained);

// How a program ended, in words, when it did not end well.
std::string exit_status_words(long status);
std::string signal_words(const std::string &name);
std::string windows_fault_words(unsigned long code); // empty for a code that is no fault
std::string trap_words(const std::string &engine_message);

struct Case {
    std::string title;
    std::string typed;
    std::string expected;
    std::string obtained;
    std::string ending; // how the program ended, in words; empty when it ended well
    Stopped stopped = Stopped::no;
    std::string errors; // what the program wrote on standard error
};

// The report of one case as lines, or none when the case passed. Its sentences are cut
// between words into lines of at most `width` characters; 0 leaves them whole, for a page
// that wraps them to its box.
std::vector<std::string> learner_report(const Reads &reads, const Case &run,
                                        std::size_t width = 78);

// Invalid UTF-8 made readable: each byte that is not part of a character as \xNN.
std::string valid_utf8(const std::string &bytes);

} // namespace report

#endif
