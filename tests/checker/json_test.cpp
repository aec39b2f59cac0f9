// JSON (ejercicios/comprobador/text/json): the exercises' files and the page's requests read,
// the page's answers written, so that what is written reads back as the same value.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text/json.h"

namespace {

// A failed parse is recorded but doesn't stop the test, so the caller still gets a value back; the
// parser's error goes out with the failure.
json::Value parsed(const std::string &text) {
    json::Value value;
    std::string error;
    EXPECT_TRUE(json::parse(text, value, error)) << error;
    return value;
}

TEST(Json, ReadsWhatTheExercisesFilesHold) {
    const json::Value value =
        parsed(R"({"a": [1, -2.5e1, true, null, "t\u00e1b\t\ud83d\ude00"], "b": {}})");
    ASSERT_EQ(value["a"].items().size(), 5U);
    EXPECT_EQ(value["a"].items()[1].number(), -25);
    EXPECT_TRUE(value["a"].items()[2].boolean());
    EXPECT_TRUE(value["a"].items()[3].is_null());
    // The two halves join into one character: 0xD83D gives 0x3D shifted by ten bits (0xF400),
    // 0xDE00 gives 0x200, and 0x10000 + 0xF400 + 0x200 is 0x1F600.
    EXPECT_EQ(value["a"].items()[4].string(), "t\u00E1b\t\U0001F600");
    EXPECT_TRUE(value["b"].members().empty());
    // A key that isn't there reads as null, so callers can ask for optional members without
    // checking first.
    EXPECT_TRUE(value["missing"].is_null());
    const json::Value joined = parsed(R"({"t": ["a\n", "b"]})");
    // An array of strings is joined with nothing between its pieces: the break in "a\nb" comes
    // from the first piece.
    EXPECT_EQ(joined["t"].text(), "a\nb");
    for (const char *broken : {"{", "[1,]", "\"a", "{\"a\" 1}", "tru", "1 2", "\"\\x\""}) {
        json::Value value_;
        std::string error;
        EXPECT_FALSE(json::parse(broken, value_, error)) << broken;
        EXPECT_FALSE(error.empty());
    }
}

TEST(Json, BrokenTextIsRefusedWithWhereItBreaks) {
    struct Row {
        const char *text;
        const char *where; // a piece of the error: what is wrong, and where
    };
    // The table keeps only a pointer into this string, so it must live as long as the table does.
    const std::string deep(200, '[');
    // Offsets count from 0 and point at the unexpected character once blanks are skipped: in "[1
    // 2]" that is the 2, at 3; in {"a":} it is the closing brace, at 5.
    const std::vector<Row> table = {
        {"", "unexpected end at offset 0"},
        {"{\"a\": 1", "expected '}'"},
        {"[1 2]", "expected ']' at offset 3"},
        {"\"\\u12\"", "escape"},
        {"\"\\ud800\"", "unpaired surrogate"},
        {"\"\\udc00x\"", "unpaired surrogate"},
        {"\"\\ud800\\u0041\"", "unpaired surrogate"},
        {"01", "starts with 0 at offset 0"},
        {"-", "expected a value"},
        {"1.", "digits after the point"},
        {"1e", "exponent"},
        {"\"a\nb\"", "control character"},
        {"[] []", "text after the value at offset 3"},
        {"nul", "expected a value"},
        {"{\"a\":}", "expected a value at offset 5"},
        {"{1: 2}", "member's name"},
        {deep.c_str(), "too deeply nested"},
    };
    for (const Row &row : table) {
        json::Value value;
        std::string error;
        EXPECT_FALSE(json::parse(row.text, value, error)) << row.text;
        EXPECT_NE(error.find(row.where), std::string::npos) << row.text << ": " << error;
    }
}

TEST(Json, QuotingEscapesWhatJsonMust) {
    // A line break has a short escape of its own; the byte 0x01 has none and takes the four-digit
    // form.
    EXPECT_EQ(json::quote("a\"\\\n\x01"), "\"a\\\"\\\\\\n\\u0001\"");
    EXPECT_EQ(json::quote("\t\r\x1f"), "\"\\t\\r\\u001f\"");
    // UTF-8 goes as it is.
    EXPECT_EQ(json::quote("línea «1»"), "\"línea «1»\"");
}

TEST(Json, WhatIsWrittenReadsBackAsTheSameValue) {
    const std::vector<const char *> table = {
        R"(null)",
        R"(true)",
        R"([])",
        R"({})",
        R"({"a": [1, -2, 0.5, "x\ny", false, null], "b": {"c": "«línea»"}})",
        R"([[[]], {"": ""}])",
    };
    for (const char *text : table) {
        SCOPED_TRACE(text);
        const std::string written = json::write(parsed(text));
        // Comparing the second writing with the first, not with the table's text, leaves the
        // writer free to choose its own spacing and key order.
        EXPECT_EQ(json::write(parsed(written)), written);
    }
}

TEST(Json, ValuesAreWrittenOnOneLineWithTheirKeysInOrder) {
    struct Row {
        json::Value value;
        const char *written;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    // Whole numbers lose their decimal point, and 1e300 shows 17 significant digits. JSON has no
    // infinity or NaN, so both become null. Keys come out sorted: z is given first and written
    // last.
    const std::vector<Row> table = {
        {json::Value(), "null"},
        {json::Value(true), "true"},
        {json::Value(false), "false"},
        {json::Value("texto"), "\"texto\""},
        {json::Value(12.0), "12"},
        {json::Value(-3.0), "-3"},
        {json::Value(0.25), "0.25"},
        {json::Value(1048576.0), "1048576"},
        {json::Value(1e300), "1.0000000000000001e+300"},
        {json::Value(infinity), "null"},
        {json::Value(std::nan("")), "null"},
        {json::Value::array({}), "[]"},
        {json::Value::array({json::Value(1.0), json::Value("a")}), "[1, \"a\"]"},
        {json::Value::object({{"z", json::Value(1.0)}, {"a", json::Value::array({})}}),
         "{\"a\": [], \"z\": 1}"},
    };
    for (const Row &row : table) {
        EXPECT_EQ(json::write(row.value), row.written);
    }
}

} // namespace
