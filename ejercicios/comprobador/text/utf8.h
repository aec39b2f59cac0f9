// Texts in UTF-8, as the reports and the exercises' files hold them: decoded to characters and
// encoded back, cut by characters, made valid, and which characters are blanks.
#ifndef COMPROBADOR_UTF8_H
#define COMPROBADOR_UTF8_H

#include <cstddef>
#include <string>

namespace utf8 {

// The characters of a text. A broken sequence gives what its bytes spell, never an error.
std::u32string decode(const std::string &text);

// One character appended to a text, and a whole text, in UTF-8.
void append(std::string &out, char32_t code);
std::string encode(const std::u32string &text);

// The first `count` characters of a text.
std::string first_characters(const std::string &text, std::size_t count);

// Invalid UTF-8 made readable: each byte that is not part of a character as \xNN.
std::string readable(const std::string &bytes);

// Whether a character is a blank: a space, a tab, a line break or another of Unicode's white
// spaces.
bool blank(char32_t c);

} // namespace utf8

#endif
