// Small readings of the learner's code, for the rules.

#include "rules.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace explain::rules {

std::string code_text(const std::string &text) {
    return "`" + text + "`";
}

// Gives the line as the learner typed it, trimmed, without a comment at its end.
std::string written(const Program &program, const std::string &file, long line) {
    const std::string raw = program.line(file, line);
    const std::string code = program.code(file, line);
    const std::size_t comment = raw.find("//");
    // The `//` is taken for a comment only if the code view of the line reaches past that point
    // and is blank from there on. If it still has text there, the slashes are part of the code and
    // the whole line is kept.
    if (comment != std::string::npos && code.size() > comment &&
        program::trim(code.substr(comment)).empty()) {
        return program::trim(raw.substr(0, comment));
    }
    return program::trim(raw);
}

std::size_t count(const std::string &text, char c) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

// `open` has to be the position of the parenthesis itself, because the depth starts at 0 and the
// match is the one that brings it back there. In `(a + (b))` from 0, the depth goes 1, 2, 1, 0 and
// the result is 8. An unclosed parenthesis gives `npos`.
std::size_t closing(const std::string &code, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < code.size(); i++) {
        if (code[i] == '(') {
            depth++;
        } else if (code[i] == ')' && --depth == 0) {
            return i;
        }
    }
    return std::string::npos;
}

// Counts the parameters or arguments of a list. The C form `(void)` counts as none, like an empty
// list.
std::size_t items(const std::string &list) {
    const std::string inside = program::trim(list);
    if (inside.empty() || inside == "void") {
        return 0;
    }
    std::size_t found = 1;
    int depth = 0;
    for (const char c : inside) {
        depth += (c == '(' || c == '<' || c == '[')   ? 1
                 : (c == ')' || c == '>' || c == ']') ? -1
                                                      : 0;
        // A comma counts only outside nested brackets. `map<int, int> m, int n` has two commas,
        // but the first is at depth 1, so the list has 2 items.
        found += (c == ',' && depth == 0) ? 1 : 0;
    }
    return found;
}

// Picks the call that an error column refers to and leaves the text between its parentheses in
// `arguments`. With no call on the line it returns "" and does not touch `arguments`.
std::string call_at(const std::string &code, long column, std::string &arguments) {
    // Turns a column that counts from 1 into an index and keeps it within the line: column 0 gives
    // index 0, and one past the end gives the size.
    const std::size_t at =
        std::min(code.size(), static_cast<std::size_t>(std::max(column, 1L) - 1));
    std::string best;
    for (std::size_t open = code.find('('); open != std::string::npos;
         open = code.find('(', open + 1)) {
        const std::string name = program::name_before(code, open);
        // These keywords are followed by a parenthesis without being calls.
        if (name.empty() || name == "if" || name == "while" || name == "for" || name == "switch") {
            continue;
        }
        const std::size_t close = closing(code, open);
        // The candidate moves on while the parenthesis opens at or before the column. Past it, a
        // call is taken only if there was none yet, so a column on the name of the line's first
        // call still finds that call.
        if (open <= at || best.empty()) {
            best = name;
            arguments = close == std::string::npos ? code.substr(open + 1)
                                                   : code.substr(open + 1, close - open - 1);
        }
        // The scan ends at the first call whose parentheses span the column, so the outer call
        // wins: in `f(g(x))` with the column on `x`, the result is `f` with `g(x)` as its
        // arguments.
        if (open <= at && close != std::string::npos && at <= close) {
            break;
        }
    }
    return best;
}

// Cuts at the last `::`, so `a::b::c` gives `c`.
std::string unqualified(const std::string &name) {
    const std::size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

namespace {

// The standard library's names that a first course uses, with their headers.
const std::map<std::string, std::string> &std_headers() {
    // Built once, on the first call, and shared afterwards. The keys are written without `std::`,
    // so a name has to be looked up without it.
    static const std::map<std::string, std::string> headers = {
        {"cout", "iostream"},
        {"cin", "iostream"},
        {"cerr", "iostream"},
        {"endl", "iostream"},
        {"flush", "iostream"},
        {"ws", "iostream"},
        {"string", "string"},
        {"getline", "string"},
        {"to_string", "string"},
        {"stoi", "string"},
        {"stod", "string"},
        {"vector", "vector"},
        {"numeric_limits", "limits"},
        {"setw", "iomanip"},
        {"setprecision", "iomanip"},
        {"setfill", "iomanip"},
        {"fixed", "iostream"},
        {"sqrt", "cmath"},
        {"pow", "cmath"},
        {"fabs", "cmath"},
        {"floor", "cmath"},
        {"ceil", "cmath"},
        {"round", "cmath"},
        {"rand", "cstdlib"},
        {"srand", "cstdlib"},
        {"exit", "cstdlib"},
        {"system", "cstdlib"},
        {"max", "algorithm"},
        {"min", "algorithm"},
        {"swap", "utility"},
        {"sort", "algorithm"},
        {"ifstream", "fstream"},
        {"ofstream", "fstream"},
        {"array", "array"},
        {"map", "map"},
        {"streamsize", "ios"},
    };
    return headers;
}

} // namespace

// An unknown name gives "", which other functions use as the test for a name being in the table.
std::string header_of(const std::string &name) {
    const auto found = std_headers().find(name);
    return found == std_headers().end() ? "" : found->second;
}

std::string std_name_like(const std::string &name) {
    // A digit written for the letter it looks like: end1 for endl, c0ut for cout.
    std::string meant = name;
    // Both digits are replaced before the lookup, and the result counts only if something changed
    // and it is in the table. Otherwise the unchanged name is compared with all the known ones.
    std::replace(meant.begin(), meant.end(), '1', 'l');
    std::replace(meant.begin(), meant.end(), '0', 'o');
    if (meant != name && !header_of(meant).empty()) {
        return meant;
    }
    std::vector<std::string> names;
    for (const auto &[known, header] : std_headers()) {
        names.push_back(known);
    }
    return program::closest(name, names);
}

bool includes(const Program &program, const std::string &file, const std::string &header) {
    const program::File *found = program.file(file);
    if (found == nullptr) {
        return false;
    }
    for (const std::string &line : found->lines) {
        const std::string text = program::trim(line);
        // Accepts `# include <cmath>` with spaces after the `#` too. Only the file's own lines are
        // read, so a header that arrives through another one does not count.
        if (text.compare(0, 1, "#") == 0 && text.find("include") != std::string::npos &&
            text.find("<" + header + ">") != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::string std_name_at(const std::string &code, long column) {
    std::string best;
    for (std::size_t at = code.find("std::"); at != std::string::npos;
         at = code.find("std::", at + 1)) {
        // `at` counts from 0 and `identifier_at` takes a column from 1, so the name after the five
        // characters of `std::` is at `at + 6`. The last `std::` at or before `column` wins, or
        // the line's first when they all come later.
        const std::string name = program::identifier_at(code, static_cast<long>(at + 6));
        if (best.empty() || static_cast<long>(at) < column) {
            best = name;
        }
    }
    return best;
}

namespace {

// Whether `code` declares `name`: a type, a * or a & before it, and after it what ends a
// declarator.
bool declares(const std::string &code, const std::string &name) {
    for (std::size_t at = program::find_word(code, name); at != std::string::npos;
         at = program::find_word(code, name, at + 1)) {
        const std::size_t end = at + name.size();
        std::size_t before = at;
        while (before > 0 && code[before - 1] == ' ') {
            before--;
        }
        std::size_t after = end;
        while (after < code.size() && code[after] == ' ') {
            after++;
        }
        const char previous = before > 0 ? code[before - 1] : '\0';
        // A name at the end of the line is treated as if a semicolon followed, so a declaration
        // that goes on in the next line is still seen.
        const char next = after < code.size() ? code[after] : ';';
        const std::string word = program::identifier_at(code, static_cast<long>(before));
        // A '>' that closes a template's arguments (`vector<int> v`), not one of `cin >> v`.
        const auto angles = [&code, before](char c) {
            // In `vector<int> v` there is one `<` and one `>` before the name, so the `>` closes a
            // template. In `cin >> v` there are two `>` and no `<`, so it does not.
            return std::count(code.begin(), code.begin() + static_cast<long>(before), c);
        };
        const bool template_end = previous == '>' && angles('<') >= angles('>');
        // A * or & of a declarator comes after a type (`int *p`, `string &s`), not after an
        // operator or a parenthesis (`f(&edad)`, `= *p`).
        std::size_t type_end = before;
        while (type_end > 0 && std::string(" *&").find(code[type_end - 1]) != std::string::npos) {
            type_end--;
        }
        const char type_last = type_end > 0 ? code[type_end - 1] : '\0';
        const bool declarator = (previous == '*' || previous == '&') &&
                                (program::identifier_char(type_last) || type_last == '>');
        const bool typed =
            (program::identifier_char(previous) && word != "return" && word != "case" &&
             word != "delete" && word != "new" && word != "else" && word != "throw") ||
            declarator || template_end;
        // A word before the name is not enough: in `return total;` the word is a keyword from the
        // list above, and a name followed by an operator fails here.
        if (typed && std::string(";=[,)({").find(next) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

// Searches from the nearest scope outwards: the function, the members of the classes, the lines
// outside any block, and last another appearance of the word. `found_in` receives the file that
// the line belongs to.
long declaration_of(const Program &program, const std::string &name, const std::string &file,
                    long line, std::string &found_in) {
    const program::Block *function = program.function_at(file, line);
    if (function != nullptr) {
        // Goes backwards from the use, so of two declarations in the function the one closer above
        // it is found.
        for (long l = line; l >= function->open; l--) {
            if (declares(program.code(file, l), name)) {
                found_in = file;
                return l;
            }
        }
    }
    for (const program::Class &each : program.classes()) {
        for (const program::Member &member : each.members) {
            if (member.name == name) {
                found_in = each.file;
                return member.line;
            }
        }
    }
    for (const auto &[name_of_file, each] : program.files()) {
        for (std::size_t l = 0; l < each.code.size(); l++) {
            const long number = static_cast<long>(l) + 1;
            // Lines inside a block are skipped here because a local of another function is not
            // visible from this one.
            if (program.block_at(name_of_file, number) == nullptr && declares(each.code[l], name)) {
                found_in = name_of_file;
                return number;
            }
        }
    }
    return program.line_of_word(name, file, line - 1, found_in);
}

std::string where_declared(const Context &context, const std::string &name) {
    std::string file;
    // The compiler's own note is preferred, as it points to the exact declaration; the search by
    // name is used only when there is none.
    long line = context.note_line("declared here", file);
    if (line == 0) {
        line = declaration_of(context.program, name, context.file(), context.line(), file);
    }
    if (line == 0) {
        return "";
    }
    // The text begins with a comma because it continues a sentence: ", el de la línea 8", with the
    // file's name added when it is another file.
    return file == context.file() ? ", el de la línea " + std::to_string(line)
                                  : ", el de " + file + ", línea " + std::to_string(line);
}

std::string case_note(const std::string &a, const std::string &b) {
    if (a.size() == b.size() && a != b && program::distance(a, b) < 1) {
        return " C++ distingue las mayúsculas de las minúsculas: " + code_text(a) + " y " +
               code_text(b) + " son nombres distintos.";
    }
    return "";
}

std::string similar_class(const Program &program, const std::string &name) {
    std::vector<std::string> names;
    for (const program::Class &each : program.classes()) {
        names.push_back(each.name);
    }
    return program::closest(name, names);
}

} // namespace explain::rules
