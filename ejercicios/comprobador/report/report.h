// The report that a learner reads when an exercise's check fails, in Spanish.
//
// It shows the dialogue as a terminal shows it: each typed answer after the prompt that reads
// it, expected first and then obtained, one numbered line each, the first line that differs
// marked and the invisible characters made visible. How the program ended comes first: a crash
// named in words, a program stopped by the check (an endless loop, a flood of output), output
// on standard error. The same code runs in the command line's checker and, compiled to
// WebAssembly, in the page.
//
// This file puts the report together; its parts are in screen.h (what the terminal shows),
// difference.h (the first difference, in words), endings.h (a bad ending, in words) and utf8.h.
#ifndef COMPROBADOR_REPORT_H
#define COMPROBADOR_REPORT_H

#include <cstddef>
#include <string>
#include <vector>

#include "screen.h"

namespace report {

// How long a case may run and how much it may write before the check stops it.
constexpr double case_seconds = 5;
constexpr std::size_t output_limit = std::size_t{1} << 20;

enum class Stopped { no, timeout, output };

struct Case {
    std::string title;
    std::string typed;
    std::string expected;
    std::string obtained;
    std::string ending; // how the program ended, in words; empty when it ended well
    Stopped stopped = Stopped::no;
    std::string errors; // what the program wrote on standard error
    // A fault found as it ran, explained: "FILE, línea N: ..." in one paragraph, shown after
    // how it ended; empty when there is none (or none that could be placed in its code).
    std::string fault;
};

// A case from what the program wrote, as bytes, made valid UTF-8, and how it ended, in words,
// which counts only when the check did not stop it.
Case case_of(const std::string &title, const std::string &typed, const std::string &expected,
             const std::string &out, const std::string &err, Stopped stopped,
             const std::string &ending);

// The report of one case as lines, or none when the case passed. Its sentences are cut
// between words into lines of at most `width` characters; 0 leaves them whole, for a page
// that wraps them to its box.
std::vector<std::string> learner_report(const Reads &reads, const Case &run,
                                        std::size_t width = 78);

// A text cut between words into lines of at most `width` characters; 0 leaves it whole.
std::vector<std::string> wrap(const std::string &text, std::size_t width);

// The same, where a short piece of code between backquotes is not cut across two lines.
std::vector<std::string> wrap_keeping_code(std::string text, std::size_t width);

} // namespace report

#endif
