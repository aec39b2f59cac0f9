// The first difference between an expected and an obtained dialogue, in Spanish words: on the
// screen, whole words from the first one that differs; off the screen, the first character.
#include "difference.h"

#include <algorithm>
#include <cstddef>

#include "screen.h"
#include "text/utf8.h"

namespace report {

namespace {

// Puts one character into words for a sentence. Blanks and line breaks get a name, because between
// « and » they could not be told apart. Its caller passes an offset that lies inside the text,
// having first checked that this text did not run out.
std::string character(const std::u32string &text, std::size_t offset) {
    switch (text[offset]) {
    case U'\r':
        return "un retorno de carro (\\r)";
    case U'\n':
        return "un salto de línea";
    case U'\t':
        return "un tabulador";
    case U' ':
        return "un espacio";
    default:
        return "«" + utf8::encode(text.substr(offset, 1)) + "»";
    }
}

// A line as a sentence names it: quoted, or as a blank line.
std::string describe(const std::string &line) {
    // Quoting an empty line would print a bare «», which says nothing to a reader.
    return line.empty() ? "una línea en blanco" : quoted(line);
}

} // namespace

// Walks both lists in step and returns at the first pair that differs. The lengths are compared
// only once all the shared lines match, so a changed line is reported before a missing or extra
// one. Equal lists give the default value: line -1 and an empty sentence, which learner_report()
// takes as no visible difference.
Difference difference(const std::vector<std::string> &expected,
                      const std::vector<std::string> &obtained) {
    const std::size_t common = std::min(expected.size(), obtained.size());
    for (std::size_t n = 0; n < common; n++) {
        if (expected[n] == obtained[n]) {
            continue;
        }
        // Decoded so that `column` counts characters. In UTF-8 «á» and «é» share their first byte,
        // and a cut at the byte that differs would split a character.
        const std::u32string want = utf8::decode(expected[n]);
        const std::u32string got = utf8::decode(obtained[n]);
        // With «Total: 12» expected and «Total: 15» obtained, the scan stops at column 8 and steps
        // back to 7, just after the blank, so the sentence quotes «12» and «15». Looking back in
        // `want` alone is enough, since both lines are equal before `column`.
        std::size_t column = 0;
        while (column < want.size() && column < got.size() && want[column] == got[column]) {
            column++;
        }
        // The words that differ are shown whole: from the blank before the first difference.
        while (column > 0 && !utf8::blank(want[column - 1])) {
            column--;
        }
        const std::string want_rest = utf8::encode(want.substr(column));
        const std::string got_rest = utf8::encode(got.substr(column));
        std::string how;
        // Tested before the rests, because a blank line also leaves an empty rest and would be
        // described as a missing end.
        if (want.empty() || got.empty()) {
            how = "se esperaba " + describe(expected[n]) + " y tu programa muestra " +
                  describe(obtained[n]);
        } else if (got_rest.empty()) {
            // A rest is empty when the shorter line stops right after a blank: «Hola » against
            // «Hola mundo» leaves only «mundo». Without that blank the step back reaches column 0,
            // and the last branch shows both words whole.
            how = "a tu programa le falta el final, " + quoted(want_rest);
        } else if (want_rest.empty()) {
            how = "tu programa escribe de más al final, " + quoted(got_rest);
        } else {
            how = "se esperaba " + quoted(want_rest) + " y tu programa muestra " + quoted(got_rest);
        }
        // The index counts from 0, for the listing's mark; the sentence counts from 1.
        return {static_cast<int>(n), "En la línea " + std::to_string(n + 1) + ", " + how + "."};
    }
    if (obtained.size() < expected.size()) {
        const std::size_t n = obtained.size();
        return {static_cast<int>(n), "A tu programa le falta la línea " + std::to_string(n + 1) +
                                         ": " + describe(expected[n]) + "."};
    }
    if (obtained.size() > expected.size()) {
        const std::size_t n = expected.size();
        return {static_cast<int>(n), "Tu programa muestra de más desde la línea " +
                                         std::to_string(n + 1) + ": " + describe(obtained[n]) +
                                         "."};
    }
    return {};
}

// Compares the whole texts, line breaks included, and expects them to differ. For "Hola\n" against
// "Hola" the offset stops at 4, and the sentence says that character 5 should have been a line
// break. Both ends are tested before the final return, which reads a character from each text.
std::string hidden_difference(const std::string &expected_text, const std::string &obtained_text) {
    const std::u32string expected = utf8::decode(expected_text);
    const std::u32string obtained = utf8::decode(obtained_text);
    std::size_t offset = 0;
    while (offset < expected.size() && offset < obtained.size() &&
           expected[offset] == obtained[offset]) {
        offset++;
    }
    const std::string where = "en el carácter " + std::to_string(offset + 1) + " ";
    if (offset >= obtained.size()) {
        return where + "se esperaba " + character(expected, offset) +
               ", pero tu programa no escribe nada más.";
    }
    if (offset >= expected.size()) {
        return where + "ya no se esperaba nada, pero tu programa escribe " +
               character(obtained, offset) + ".";
    }
    return where + "se esperaba " + character(expected, offset) + " y tu programa escribe " +
           character(obtained, offset) + ".";
}

} // namespace report
