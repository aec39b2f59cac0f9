/*
 * Turns parsed compiler and linker messages into Spanish explanations. Messages that need no
 * answer of their own are filtered out, and each of the others walks one ordered table: a rule
 * whose words match gets the text caught by its "{}" and may still decline, in which case the next
 * rule is tried. The first rule to accept decides the place and the words, and a general
 * explanation closes the walk when none does. The first explained message is remembered: its
 * corrected line is handed to the later ones, so that they can point back to it, and its own text
 * ends with the count of what follows.
 */
#include "explain.h"

#include <algorithm>

#include "rules.h"

namespace explain {

namespace {

using namespace explain::rules;

using Explainer = bool (*)(const Context &, Found &);

// A match of the patterns only opens the door: the explainer then looks at the program and may
// return false, and the search goes on with the next rule. That is how several rules can share the
// same words.
struct Rule {
    const char *name;
    // Patterns of the message's words: "{}" takes any text, up to what follows it. A rule with
    // no pattern is tried on every message: it looks at the code.
    std::vector<const char *> patterns;
    // Returns true once `found` holds the place and the two sentences, `what` and `how`. It may
    // change `found` and then decline, since each rule is given a fresh one.
    Explainer explainer;
};
using Patterns = std::vector<const char *>;

// Puts the sets one after the other, keeping their order and any repeats. The order counts,
// because the first pattern that matches is the one that fills the holes.
Patterns joined(std::initializer_list<Patterns> sets) {
    Patterns all;
    for (const Patterns &set : sets) {
        all.insert(all.end(), set.begin(), set.end());
    }
    return all;
}

// The rules, in the order in which they are tried, most particular first: those that look at the
// code come before those that only read the message, since the code tells the cause where the
// message often tells a consequence. Each rule has one name and one function.
const std::vector<Rule> &table() {
    // The words of messages that more than one rule reads, each set named once.
    // A name that std does not have: a missing include, or a misspelling.
    const Patterns not_in_std_words = {
        "'{}' is not a member of 'std'", "no member named '{}' in namespace 'std'",
        "no template named '{}' in namespace 'std'", "no type named '{}' in namespace 'std'"};
    // These have no "{}", so a match leaves no holes; missing_include then reads the name from the
    // code at the message's column.
    const Patterns std_undeclared_words = {"use of undeclared identifier 'std'",
                                           "'std' has not been declared"};
    // A name that is not declared where it is used.
    const Patterns undeclared_words = {"'{}' was not declared in this scope",
                                       "use of undeclared identifier '{}'"};
    const Patterns not_a_type_words = {"'{}' does not name a type", "unknown type name '{}'"};
    const Patterns private_words = {
        "'{}' is private within this context", "'{}' is a private member of '{}'",
        "'{}' is protected within this context", "'{}' is a protected member of '{}'"};
    // At link time, a function used and never defined.
    const Patterns undefined_words = {"undefined reference to '{}'", "undefined symbol: {}"};
    // A statement whose value goes nowhere.
    const Patterns no_effect_words = {"statement has no effect", "value computed is not used",
                                      "expression result unused"};
    const Patterns unused_value_words = joined({{"comparison result unused"}, no_effect_words});

    // Built on the first call and kept until the program ends, so the reference returned stays
    // valid. A rule that accepts whatever it gets hides those below it with the same words:
    // not_in_std returns true on every path, so missing_include has to stand before it, and
    // undeclared_name has to come after missing_std, method_without_class and undeclared_function.
    static const std::vector<Rule> table = {
        {"unterminated-string", {}, unterminated_string},
        {"for-commas", {}, for_commas},
        {"empty-body", {}, empty_body},
        {"class-semicolon", {}, class_semicolon},
        {"unbalanced-parenthesis", {}, unbalanced_parenthesis},
        {"extra-brace", {}, extra_brace},
        {"unclosed-brace",
         {"expected '}'", "function definition is not allowed here",
          "function-definition is not allowed here", "qualified-id in declaration before"},
         unclosed_brace},
        {"semicolon-after-header",
         {"outside of class is not definition",
          "out-of-line declaration of a member must be a definition", "expected unqualified-id"},
         semicolon_after_header},
        {"missing-semicolon",
         {"expected ';'", "expected initializer before", "expected ',' or ';' before"},
         missing_semicolon},
        {"missing-include", joined({not_in_std_words, std_undeclared_words}), missing_include},
        {"not-in-std", not_in_std_words, not_in_std},
        {"missing-std", joined({undeclared_words, not_a_type_words}), missing_std},
        {"method-without-class", joined({undeclared_words, undefined_words}), method_without_class},
        {"undeclared-function", undeclared_words, undeclared_function},
        {"undeclared-name", joined({undeclared_words, {"'{}' has not been declared"}}),
         undeclared_name},
        {"unknown-base",
         {"expected class-name before", "unknown class name", "expected class name"},
         unknown_base},
        {"unknown-type", not_a_type_words, unknown_type},
        {"unknown-member",
         {"'{}' has no member named '{}'", "no member named '{}' in '{}'"},
         unknown_member},
        {"unknown-header",
         {"{}: No such file or directory", "'{}' file not found"},
         unknown_header},
        {"swapped-arrows",
         {"no match for 'operator<<'", "no match for 'operator>>'",
          "invalid operands to binary expression"},
         swapped_arrows},
        {"single-quotes",
         {"multi-character character constant", "character constant too long",
          "missing terminating ' character"},
         single_quotes},
        {"method-without-parentheses",
         {"invalid use of non-static member function '{}'",
          "reference to non-static member function must be called",
          "invalid use of member function", "<unresolved overloaded function type>",
          "cannot convert '{}' from type '{}::)("},
         method_without_parentheses},
        {"missing-public", private_words, missing_public},
        {"private-member", private_words, private_member},
        {"text-for-number",
         {"invalid conversion from '{}' to '{}'",
          "cannot initialize a parameter of type '{}' with an lvalue of type '{}'",
          "cannot initialize a parameter of type '{}' with an rvalue of type '{}'",
          "cannot initialize a variable of type '{}' with an lvalue of type '{}'",
          "assigning to '{}' from incompatible type '{}'", "cannot convert '{}' to '{}'"},
         text_for_number},
        {"wrong-arguments",
         {"no matching function for call to '{}'", "no matching member function for call to '{}'",
          "too many arguments to function", "too few arguments to function",
          "invalid conversion from", "cannot initialize a parameter of type", "cannot convert"},
         wrong_arguments},
        {"main-returns-int",
         {"must return 'int'", "void function 'main' should not return a value"},
         main_returns_int},
        {"assignment-in-condition",
         {"suggest parentheses around assignment used as truth value",
          "using the result of an assignment as a condition without parentheses"},
         assignment_in_condition},
        {"declared-twice",
         {"redeclaration of '{}'", "redefinition of '{}'", "conflicting declaration '{}'"},
         declared_twice},
        {"assign-const",
         {"assignment of read-only variable '{}'",
          "cannot assign to variable '{}' with const-qualified type", "assignment of read-only",
          "read-only variable is not assignable"},
         assign_const},
        {"double-to-float",
         {"conversion from 'double' to 'float'",
          "implicit conversion loses floating-point precision: 'double' to 'float'"},
         double_to_float},
        {"conversion",
         {"conversion from '{}' to '{}' may change", "conversion to '{}' from '{}' may",
          "implicit conversion loses integer precision: '{}' to '{}'",
          "implicit conversion changes signedness: '{}' to '{}'",
          "implicit conversion turns floating-point number into integer: '{}' to '{}'",
          "may change value", "may change the sign", "may alter its value", "implicit conversion"},
         conversion},
        {"old-style-cast", {"use of old-style cast"}, old_style_cast},
        {"sign-compare",
         {"of different signedness: '{}' and '{}'", "of different signs: '{}' and '{}'"},
         sign_compare},
        {"unused-variable",
         {"unused variable '{}'", "variable '{}' set but not used"},
         unused_variable},
        {"unused-parameter", {"unused parameter '{}'"}, unused_parameter},
        {"return-left-out", unused_value_words, return_left_out},
        {"unused-comparison", unused_value_words, unused_comparison},
        {"unused-result", no_effect_words, unused_result},
        {"missing-return",
         {"no return statement in function returning non-void",
          "control reaches end of non-void function", "does not return a value"},
         missing_return},
        {"missing-main", undefined_words, missing_main},
        {"undefined-function", undefined_words, undefined_function},
    };
    return table;
}

// Whether `pattern` is found in `text`; each "{}" takes the text up to what follows it in the
// pattern (to the end for a last "{}"). A pattern that begins with "{}" takes the word before.
bool matches(const std::string &pattern, const std::string &text, std::vector<std::string> &holes) {
    // The pattern is cut at each "{}", so n holes give n + 1 parts, some perhaps empty. "'{}' to
    // '{}'" gives three: a quote, "' to '" and a quote.
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t hole = pattern.find("{}", start);
        parts.push_back(
            pattern.substr(start, hole == std::string::npos ? std::string::npos : hole - start));
        if (hole == std::string::npos) {
            break;
        }
        start = hole + 2;
    }
    // Cleared on entry, so nothing is left from a pattern tried before. A failed match can leave
    // some holes filled; they mean something only when the result is true.
    holes.clear();
    std::size_t at = 0;
    // "{}: No such file or directory" has an empty first part: on "datos.h: No such file or
    // directory" the hole starts at 0 and takes "datos.h".
    if (parts[0].empty()) {
        // The hole runs from the start of the words.
        at = 0;
    } else {
        // The first place where this part appears is the one used; later places are not tried if
        // the rest then fails to match.
        at = text.find(parts[0]);
        if (at == std::string::npos) {
            return false;
        }
        at += parts[0].size();
    }
    for (std::size_t i = 1; i < parts.size(); i++) {
        // An empty part after the first takes all the text left, as the last one of "undefined
        // symbol: {}" does. For the same reason two "{}" can't stand side by side in a pattern:
        // the first would leave nothing for the second.
        const std::size_t next = parts[i].empty() ? text.size() : text.find(parts[i], at);
        if (next == std::string::npos) {
            return false;
        }
        // A hole ends at the nearest place of the next part. With "'{}' is private within this
        // context" on "'int A::x' is private within this context", the first quote ends at 1, the
        // next part is found at 9, and the hole is "int A::x".
        holes.push_back(text.substr(at, next - at));
        at = next + parts[i].size();
    }
    return true;
}

} // namespace

// One matching pattern is enough, and an empty list gives false. The holes are filled because
// matches needs somewhere to put them, and are then dropped.
bool rules::says(const Message &message, const std::vector<const char *> &patterns) {
    std::vector<std::string> holes;
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const char *pattern) { return matches(pattern, message.text, holes); });
}

namespace {

std::string where(const std::string &file, long line) {
    if (file.empty() || line == 0) {
        return "Al enlazar el programa: ";
    }
    return file + ", línea " + std::to_string(line) + ": ";
}

// A warning made an error stands on its own; an error may bring others after it.
bool is_warning(const Message &message) {
    // GCC and Clang end a warning with its option in brackets, and keep it when the warning is
    // made an error: "[-Wconversion]" and "[-Werror=conversion]" both contain "[-W".
    return message.text.find("[-W") != std::string::npos;
}

// Gives an explanation for whatever message it gets, since the general one comes after the table.
// The result points to `message` without owning it, so the caller's messages have to outlive the
// explanations.
Explanation explain_one(const Message &message, const Program &program, long first_line) {
    Explanation explanation;
    explanation.message = &message;
    for (const Rule &rule : table()) {
        std::vector<std::string> holes;
        // A rule without patterns reads the code, so it needs a file; a message that names none,
        // as a linker's may, passes it by.
        bool matched = rule.patterns.empty() && !message.file.empty();
        for (const char *pattern : rule.patterns) {
            // Once a pattern has matched, the others are not tried: matches would clear the holes
            // that the explainer is about to read.
            if (!matched && matches(pattern, message.text, holes)) {
                matched = true;
            }
        }
        if (!matched) {
            continue;
        }
        const Context context{message, holes, program, first_line};
        Found found;
        // The place starts as the compiler's. A rule changes it only when the line to correct is
        // another, such as the head of the file for a missing #include.
        found.file = message.file;
        found.line = message.line;
        if (rule.explainer(context, found)) {
            explanation.rule = rule.name;
            explanation.file = found.file;
            explanation.line = found.line;
            explanation.text = where(found.file, found.line) + found.what + " " + found.how;
            return explanation;
        }
    }
    // No words were matched, so there are no holes. The place is taken from the message and not
    // from `found`: here the general explanation gives the text and nothing more.
    Found found;
    general(Context{message, {}, program, first_line}, found);
    explanation.rule = "general";
    explanation.file = message.file;
    explanation.line = message.line;
    explanation.text = where(message.file, message.line) + found.what + " " + found.how;
    return explanation;
}

} // namespace

std::vector<Explanation> explain(const std::vector<Message> &messages, const Program &program) {
    std::vector<Explanation> explanations;
    // The message explained by explanations[0]. The two are set in the same turn of the loop, so
    // while this is null the vector is empty.
    const Message *first = nullptr;
    for (const Message &message : messages) {
        // A compiler's message in a file that is not the learner's (a standard header listing
        // candidates) belongs to the error before it. A linker's names where it was called from.
        const bool learners = message.file.empty() || message.linker || program.has(message.file);
        // A note gets no explanation of its own; the rules read it through the notes of its
        // message. What is skipped here doesn't become `first` and isn't counted at the end.
        if (diagnostics::only_repeats(message) || message.kind == "note" || !learners) {
            continue;
        }
        // 0 tells the rules that there is no earlier error to blame: this is the first message, or
        // the first was a warning, which doesn't stop the compiler from understanding what
        // follows. Otherwise it is the corrected line: if the compiler said 8 and the rule moved
        // it to 7, the later messages get 7.
        const long first_line = first == nullptr || is_warning(*first) ? 0 : explanations[0].line;
        Explanation explanation = explain_one(message, program, first_line);
        // These words are written by undeclared_name and unknown_type when they already blame the
        // first error. Change them there and here together, or the learner gets the same advice
        // twice.
        const bool says_so = explanation.text.find("Corrige antes ese error") != std::string::npos;
        if (first_line != 0 && !is_warning(message) && !says_so) {
            explanation.text += " Puede venir del primer error: corrígelo antes.";
        }
        explanations.push_back(explanation);
        first = first == nullptr ? &message : first;
    }
    // Done after the loop, when the number is known: with three explanations `more` is 2 and the
    // text says "2 errores más". The count takes in every later explanation, warnings too.
    if (first != nullptr && explanations.size() > 1 && !is_warning(*first)) {
        const std::size_t more = explanations.size() - 1;
        explanations[0].text +=
            more == 1
                ? " Después viene otro error, que puede venir de este: corrige este primero y "
                  "vuelve a compilar."
                : " Después vienen " + std::to_string(more) +
                      " errores más, que pueden venir de este: corrige este primero y "
                      "vuelve a compilar.";
    }
    return explanations;
}

std::vector<std::string> rule_names() {
    std::vector<std::string> names;
    for (const Rule &rule : table()) {
        // Compares the text of the names, not their pointers, and keeps the order of the table
        // with each name once.
        if (std::find(names.begin(), names.end(), rule.name) == names.end()) {
            names.emplace_back(rule.name);
        }
    }
    names.emplace_back("general");
    return names;
}

} // namespace explain
