// What a terminal shows of a dialogue: each typed answer after the prompt that reads it, as an
// echo, among what the program writes. And how a report shows one of its lines, with the
// invisible characters made visible.
#ifndef COMPROBADOR_SCREEN_H
#define COMPROBADOR_SCREEN_H

#include <cstddef>
#include <regex>
#include <string>
#include <vector>

#include "text/json.h"

namespace report {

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

// The lines that a terminal shows when `typed` is typed line by line, each line when the
// program asks for it, and the program writes `written`.
std::vector<std::string> screen(const Reads &reads, const std::string &typed,
                                const std::string &written);

// A text's lines, split at each line break: the last is what follows the last break.
std::vector<std::string> split_lines(const std::string &text);

// A line of a listing shows at most this many characters, so that a listing fits a console of
// 80 columns beside the line's number.
constexpr std::size_t shown_width = 70;

// The line as a report shows it: tabs, trailing blanks and control characters made visible,
// cut to the width that a console of 80 columns shows beside the line's number.
std::string visible(const std::string &line);

// A text as a report quotes it: visible, between « and ».
std::string quoted(const std::string &text);

} // namespace report

#endif
