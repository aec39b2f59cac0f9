// What the rules that explain the compiler's messages share (explain.cpp holds their table):
// what a rule is given, what it says, small readings of the learner's code, and the rules
// themselves, by what they are about: punctuation, names, values.
#ifndef COMPROBADOR_EXPLAIN_RULES_H
#define COMPROBADOR_EXPLAIN_RULES_H

#include <string>
#include <vector>

#include "reading/diagnostics.h"
#include "reading/program.h"

namespace explain::rules {

using diagnostics::Message;
using program::Program;

// What a rule says: the place to change, what is wrong and how to fix it.
struct Found {
    std::string file;
    long line = 0;
    std::string what;
    std::string how;
};

// What a rule is given: the message, the texts that its pattern's holes took, and the program.
struct Context {
    const Message &message;
    std::vector<std::string> holes;
    const Program &program;
    // For a message after the first error: the line to change of that error, which may be
    // this one's cause. 0 for the first.
    long first_line = 0;

    std::string file() const { return message.file; }
    long line() const { return message.line; }
    // The message's line as written, and as code (comments and texts blanked).
    std::string source() const { return program.line(message.file, message.line); }
    std::string code() const { return program.code(message.file, message.line); }
    std::string hole(std::size_t i) const { return i < holes.size() ? holes[i] : ""; }
    // The compiler's own suggestion: "did you mean 'x'?".
    std::string suggestion() const {
        const std::string marker = "did you mean '";
        const std::size_t at = message.text.find(marker);
        if (at == std::string::npos) {
            return "";
        }
        const std::size_t start = at + marker.size();
        return message.text.substr(start, message.text.find('\'', start) - start);
    }
    // The line of the first note that says `words`, or 0.
    long note_line(const std::string &words, std::string &file) const {
        for (const Message &note : message.notes) {
            if (note.text.find(words) != std::string::npos && note.line != 0) {
                file = note.file;
                return note.line;
            }
        }
        return 0;
    }
};

// ---------------------------------------------------------------------------------------------
// Small readings of code (code.cpp).

// Where `name` is declared, as a teacher would look: in the function that holds `line`, then
// among the classes' members, then at the top level of a file; 0 when nowhere.
long declaration_of(const Program &program, const std::string &name, const std::string &file,
                    long line, std::string &found_in);

// Code as an explanation quotes it: between backquotes, which the page shows as code.
std::string code_text(const std::string &text);

// A line's code as the learner wrote it, without its indentation or a comment at its end.
std::string written(const Program &program, const std::string &file, long line);

std::size_t count(const std::string &text, char c);

// The position of the parenthesis that closes the one at `open`, or npos.
std::size_t closing(const std::string &code, std::size_t open);

// The number of items in a list between parentheses: "int a, int b" is 2, "" and "void" 0.
std::size_t items(const std::string &list);

// The name of the call whose parentheses hold `column` on `code`, or the last call that opens
// before it; "" when there is none.
std::string call_at(const std::string &code, long column, std::string &arguments);

// The last part of a qualified name: "iniciar" of "calcular::iniciar".
std::string unqualified(const std::string &name);

// Where the standard library declares a name, for the names a first course uses.
std::string header_of(const std::string &name);

// The name of those that `name` was most likely meant to be: the same with a digit for the
// letter it looks like (end1, endl), or else one a letter or two away; "" when none is.
std::string std_name_like(const std::string &name);

bool includes(const Program &program, const std::string &file, const std::string &header);

// The identifier that follows "std::" nearest to `column` on `code`.
std::string std_name_at(const std::string &code, long column);

// "la de la línea 20" and its kind: where a name is declared, said after a suggestion.
std::string where_declared(const Context &context, const std::string &name);

std::string case_note(const std::string &a, const std::string &b);

// The name of one of the program's classes that is like `name`, a letter or two away; "" when
// none is.
std::string similar_class(const Program &program, const std::string &name);

// Whether the message's words match one of `patterns`, as a rule's own patterns do.
bool says(const Message &message, const std::vector<const char *> &patterns);

// ---------------------------------------------------------------------------------------------
// The rules: each says whether it explains the message, and if so fills `found`.

// Punctuation: semicolons, braces, parentheses, quotes, arrows (punctuation.cpp).
bool unterminated_string(const Context &c, Found &found);
bool for_commas(const Context &c, Found &found);
bool empty_body(const Context &c, Found &found);
bool unbalanced_parenthesis(const Context &c, Found &found);
bool class_semicolon(const Context &c, Found &found);
bool unclosed_brace(const Context &c, Found &found);
bool extra_brace(const Context &c, Found &found);
bool semicolon_after_header(const Context &c, Found &found);
bool missing_semicolon(const Context &c, Found &found);
bool swapped_arrows(const Context &c, Found &found);
bool single_quotes(const Context &c, Found &found);

// Names: undeclared, misspelled, from std or a header, members and their access, functions
// declared and not defined (names.cpp).
bool missing_include(const Context &c, Found &found);
bool not_in_std(const Context &c, Found &found);
bool missing_std(const Context &c, Found &found);
bool method_without_class(const Context &c, Found &found);
bool undeclared_function(const Context &c, Found &found);
bool undeclared_name(const Context &c, Found &found);
bool unknown_type(const Context &c, Found &found);
bool unknown_base(const Context &c, Found &found);
bool unknown_header(const Context &c, Found &found);
bool method_without_parentheses(const Context &c, Found &found);
bool private_member(const Context &c, Found &found);
bool missing_public(const Context &c, Found &found);
bool unknown_member(const Context &c, Found &found);
bool declared_twice(const Context &c, Found &found);
bool missing_main(const Context &c, Found &found);
bool undefined_function(const Context &c, Found &found);

// Values: types, conversions, arguments, comparisons, results (values.cpp).
bool text_for_number(const Context &c, Found &found);
bool wrong_arguments(const Context &c, Found &found);
bool main_returns_int(const Context &, Found &found);
bool assignment_in_condition(const Context &c, Found &found);
bool assign_const(const Context &c, Found &found);
bool double_to_float(const Context &c, Found &found);
bool conversion(const Context &c, Found &found);
bool old_style_cast(const Context &c, Found &found);
bool sign_compare(const Context &c, Found &found);
bool unused_variable(const Context &c, Found &found);
bool unused_parameter(const Context &c, Found &found);
bool return_left_out(const Context &c, Found &found);
bool unused_comparison(const Context &c, Found &found);
bool unused_result(const Context &c, Found &found);
bool missing_return(const Context &c, Found &found);
bool general(const Context &, Found &found);

} // namespace explain::rules

#endif
