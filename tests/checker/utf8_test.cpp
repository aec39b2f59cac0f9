// UTF-8 (ejercicios/comprobador/text/utf8): what a program wrote, as bytes, made valid and read
// as characters, whole.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text/utf8.h"

namespace {

// Checks the UTF-8 functions against literal bytes: decoding and encoding must undo each other, a
// cut must fall between characters, and invalid bytes must come out as visible escapes. Valid text
// must pass through readable unchanged.
TEST(Utf8, CharactersOfEachLengthSurviveDecodingAndEncoding) {
    struct Row {
        std::string text;
        std::u32string characters;
    };
    // The rows sit at the edges where the encoded length changes: U+007F takes one byte and U+0080
    // two, U+07FF two and U+0800 three, U+FFFF three and U+10000 four.
    const std::vector<Row> table = {
        {"", U""},
        {"a", U"a"},
        {"\x7f", U"\x7f"},
        {"\xc2\x80", U"\u0080"},
        {"\xc3\xb1", U"\u00F1"},
        {"\xdf\xbf", U"\u07FF"},
        {"\xe0\xa0\x80", U"\u0800"},
        {"\xe2\x86\x92", U"\u2192"},
        {"\xef\xbf\xbf", U"\uFFFF"},
        {"\xf0\x90\x80\x80", U"\U00010000"},
        {"\xf0\x9f\x98\x80", U"\U0001F600"},
        {"\xf4\x8f\xbf\xbf", U"\U0010FFFF"},
        {"a\xc3\xb1\xe2\x86\x92\xf0\x9f\x98\x80z", U"a\u00F1\u2192\U0001F600z"},
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(utf8::decode(row.text), row.characters);
        EXPECT_EQ(utf8::encode(row.characters), row.text);
        // Starting from "x" shows that append keeps what the string already holds.
        std::string appended = "x";
        for (const char32_t c : row.characters) {
            utf8::append(appended, c);
        }
        EXPECT_EQ(appended, "x" + row.text);
        EXPECT_EQ(utf8::readable(row.text), row.text);
    }
}

TEST(Utf8, TheFirstCharactersAreCutWhole) {
    const std::string text = "a\xc3\xb1\xe2\x86\x92\xf0\x9f\x98\x80z";
    // The position is the count asked for: 2 gives three bytes, as the second character takes two,
    // and 6 gives the whole five-character text.
    const std::vector<std::string> firsts = {
        "",   "a", "a\xc3\xb1", "a\xc3\xb1\xe2\x86\x92", "a\xc3\xb1\xe2\x86\x92\xf0\x9f\x98\x80",
        text, text};
    for (std::size_t count = 0; count < firsts.size(); count++) {
        EXPECT_EQ(utf8::first_characters(text, count), firsts[count]) << count;
    }
}

TEST(Utf8, InvalidBytesAreMadeReadable) {
    // The literals are split because b and c are hex digits and would be read into the escape
    // before them.
    EXPECT_EQ(utf8::readable("a\xff"
                             "b\xc3\xb1"
                             "c\xe2\x82"),
              "a\\xffb\xc3\xb1"
              "c\\xe2\\x82");
}

} // namespace
