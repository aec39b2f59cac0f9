// The compiler's output read (ejercicios/comprobador/reading/diagnostics), on outputs captured
// from the compilers and linkers that learners and the page use (compiler-output/): each
// message's place, kind and words, its notes, and the lines that follow it, as the page shows
// them; nothing read into a message that is none.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reading/diagnostics.h"

namespace {

std::string captured(const std::string &name) {
    std::ifstream file(std::string(SOURCE_DIR) + "/tests/checker/compiler-output/" + name,
                       std::ios::binary);
    std::ostringstream whole;
    whole << file.rdbuf();
    return whole.str();
}

struct Expected {
    std::string file;
    long line;
    long column;
    std::string kind;
    std::string text;
    bool linker;
    std::size_t notes;
    std::vector<std::string> detail;
};

void expect_messages(const std::string &output, const std::vector<Expected> &expected) {
    const std::vector<diagnostics::Message> messages = diagnostics::parse(output);
    ASSERT_EQ(messages.size(), expected.size());
    for (std::size_t i = 0; i < messages.size(); i++) {
        SCOPED_TRACE(messages[i].header);
        EXPECT_EQ(messages[i].file, expected[i].file);
        EXPECT_EQ(messages[i].line, expected[i].line);
        EXPECT_EQ(messages[i].column, expected[i].column);
        EXPECT_EQ(messages[i].kind, expected[i].kind);
        EXPECT_EQ(messages[i].text, expected[i].text);
        EXPECT_EQ(messages[i].linker, expected[i].linker);
        EXPECT_EQ(messages[i].notes.size(), expected[i].notes);
        EXPECT_EQ(messages[i].detail, expected[i].detail);
    }
}

TEST(Diagnostics, GccMessagesWithTheirCodeAndNotesAndPlainQuotes) {
    expect_messages(
        captured("gcc.txt"),
        {{"b.h",
          1,
          32,
          "error",
          "expected ';' before '}' token",
          false,
          0,
          {"    1 | int doble(int n) { return n * 2 }", "      |                                ^~",
           "      |                                ;",
           "a.cpp: In function \u2018int main()\u2019:"}},
         {"a.cpp",
          10,
          7,
          "error",
          "'double calcular::radio' is private within this context",
          false,
          1,
          {"   10 |     c.radio = 2;", "      |       ^~~~~",
           "a.cpp:4:12: note: declared private here", "    4 |     double radio;",
           "      |            ^~~~~"}},
         {"a.cpp",
          11,
          39,
          "error",
          "'x' was not declared in this scope",
          false,
          0,
          {"   11 |     std::cout << \"hola: error: no\" << x << std::endl",
           "      |                                       ^"}}});
}

TEST(Diagnostics, ClangMessagesWithoutTheCountAtTheEndAndCodeThatLooksLikeAMessage) {
    const std::vector<diagnostics::Message> messages = diagnostics::parse(captured("clang.txt"));
    ASSERT_EQ(messages.size(), 5U);
    // A header's file is named as "./b.h": it is b.h.
    EXPECT_EQ(messages[0].file, "b.h");
    EXPECT_EQ(messages[0].text, "expected ';' after return statement");
    EXPECT_EQ(messages[1].notes.size(), 1U);
    EXPECT_EQ(messages[1].notes[0].text, "implicitly declared private here");
    EXPECT_EQ(messages[1].notes[0].line, 4);
    // "4 errors generated." belongs to no message.
    EXPECT_EQ(messages[3].detail,
              (std::vector<std::string>{"    std::cout << \"hola: error: no\" << x << std::endl",
                                        "                                      ^"}));
    // Clang quotes the line unindented: its text is no message of its own.
    EXPECT_EQ(messages[4].file, "c.cpp");
    EXPECT_EQ(messages[4].line, 2);
    EXPECT_EQ(messages[4].detail,
              (std::vector<std::string>{"const char *t = \"a: error: b\"; int y = z;",
                                        "                                       ^"}));
}

TEST(Diagnostics, ThePageClangsMessagesAndItsLinkerAndAWarningMadeAnError) {
    const std::vector<diagnostics::Message> messages =
        diagnostics::parse(captured("page-clang.txt"));
    ASSERT_EQ(messages.size(), 3U);
    EXPECT_EQ(messages[1].header, "a.cpp:10:7: error: 'radio' is a private member of 'calcular'");
    EXPECT_EQ(messages[1].detail.size(), 5U);
    EXPECT_EQ(messages[2].detail.back(), "      |                                       ^");
    expect_messages(captured("page-link-and-warning.txt"),
                    {{"", 0, 0, "error", "/tmp/l-62bf3f.o: undefined symbol: falta()", true, 0, {}},
                     {"w.cpp",
                      2,
                      13,
                      "error",
                      "implicit conversion from 'double' to 'int' changes value from 3.5 to 3 "
                      "[-Werror,-Wliteral-conversion]",
                      false,
                      0,
                      {"    2 |     int n = 3.5;", "      |         ~   ^~~"}}});
}

TEST(Diagnostics, GnuLinkersNameTheCallersLineOrNothing) {
    const std::vector<Expected> collect2 = {
        {"", 0, 0, "error", "ld returned 1 exit status", false, 0, {}}};
    const std::vector<diagnostics::Message> linux_ld = diagnostics::parse(captured("gnu-ld.txt"));
    ASSERT_EQ(linux_ld.size(), 2U);
    // Built with debugging information: the caller's file and line.
    EXPECT_EQ(linux_ld[0].file, "/tmp/fx/l.cpp");
    EXPECT_EQ(linux_ld[0].line, 2);
    EXPECT_EQ(linux_ld[0].text, "undefined reference to 'falta()'");
    EXPECT_TRUE(linux_ld[0].linker);
    EXPECT_TRUE(diagnostics::only_repeats(linux_ld[1]));
    expect_messages(
        captured("mingw-ld.txt"),
        {{"", 0, 0, "error", "undefined reference to 'falta()'", true, 0, {}}, collect2[0]});
}

TEST(Diagnostics, LinesAreReadWhateverTheirEndsAndPlace) {
    // MinGW's output under Wine ends its lines with CR LF; a Windows path has a drive letter.
    expect_messages("C:\\curso\\a.cpp:3:5: error: 'x' was not declared in this scope\r\n"
                    "    3 |     x = 1;\r\n",
                    {{"C:\\curso\\a.cpp",
                      3,
                      5,
                      "error",
                      "'x' was not declared in this scope",
                      false,
                      0,
                      {"    3 |     x = 1;"}}});
    // A fatal error is an error; a place with a line and no column has a line.
    expect_messages("a.cpp:1:10: fatal error: nada.h: No such file or directory\n"
                    "./b.h:7: warning: something\n",
                    {{"a.cpp", 1, 10, "error", "nada.h: No such file or directory", false, 0, {}},
                     {"b.h", 7, 0, "warning", "something", false, 0, {}}});
    // A note with no message before it is a message of its own; text before any message is no
    // part of one.
    expect_messages("make: entering\na.cpp:2:1: note: here\n",
                    {{"a.cpp", 2, 1, "note", "here", false, 0, {}}});
    EXPECT_TRUE(diagnostics::parse("").empty());
    EXPECT_TRUE(diagnostics::parse("int a = \"x: error: y\";\n1 error generated.\n").empty());
}

TEST(Diagnostics, OnlyTheMessagesThatRepeatThatTheBuildFailedRepeatIt) {
    struct Row {
        const char *line;
        bool repeats;
    };
    const std::vector<Row> table = {
        {"collect2: error: ld returned 1 exit status", true},
        {"collect2.exe: error: ld returned 1 exit status", true},
        {"clang: error: linker command failed with exit code 1 (use -v to see invocation)", true},
        {"a.cpp: error: all warnings being treated as errors", true},
        {"a.cpp:1:1: error: expected ';'", false},
        {"wasm-ld: error: /tmp/a.o: undefined symbol: main", false},
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.line);
        const std::vector<diagnostics::Message> messages = diagnostics::parse(row.line);
        ASSERT_EQ(messages.size(), 1U);
        EXPECT_EQ(diagnostics::only_repeats(messages[0]), row.repeats);
    }
    // GCC's own last word is no message at all.
    EXPECT_TRUE(diagnostics::parse("cc1plus: all warnings being treated as errors\n").empty());
}

} // namespace
