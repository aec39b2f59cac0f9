/*
 * Turns the text of source files into lines, brace blocks, classes and functions, and then answers
 * questions about them by line number. Program::add runs the steps in an order they depend on: the
 * text is split, comments and quoted insides are blanked so that braces can be counted, the blocks
 * are found, and the readers of classes and functions use those blocks to tell what lies inside
 * what. The queries read what add stored and change nothing. Line numbers count from 1 while the
 * vectors count from 0, hence the many "- 1" and "+ 1"; a line number of 0 means "none".
 */
#include "program.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace program {

namespace {

// A tab counts as four columns wherever it stands, so "\t  x" is 6 wide. A line of nothing but
// blanks gives its full width, which is why find_blocks leaves empty lines out before it compares.
std::size_t indentation(const std::string &line) {
    std::size_t width = 0;
    for (const char c : line) {
        if (c == ' ') {
            width++;
        } else if (c == '\t') {
            width += 4;
        } else {
            break;
        }
    }
    return width;
}

// compare() takes no more of `text` than it has, so a text shorter than `start` is simply unequal.
bool starts_with(const std::string &text, const std::string &start) {
    return text.compare(0, start.size(), start) == 0;
}

// An access label: "public:", "private:", "protected:", or "" when the line is none.
std::string access_label(const std::string &code) {
    const std::string line = trim(code);
    for (const char *label : {"public", "private", "protected"}) {
        // What follows the word must be the colon alone: "public :" is a label, while "public: int
        // x;" is not, nor is a name such as "publicidad". opener_of strips a label that shares its
        // line with code by itself.
        if (starts_with(line, label) && trim(line.substr(std::string(label).size())) == ":") {
            return label;
        }
    }
    return "";
}

// Characters are replaced by blanks and not removed, so each line keeps its length and a column in
// the result is the same column in the source. `in_comment` lives outside the loop over lines
// because a block comment can span several.
std::vector<std::string> blank_comments_and_texts(const std::vector<std::string> &lines) {
    std::vector<std::string> code;
    bool in_comment = false;
    for (const std::string &line : lines) {
        std::string out = line;
        std::size_t i = 0;
        while (i < line.size()) {
            const char c = line[i];
            const char next = i + 1 < line.size() ? line[i + 1] : '\0';
            if (in_comment) {
                if (c == '*' && next == '/') {
                    out[i] = out[i + 1] = ' ';
                    in_comment = false;
                    i += 2;
                } else {
                    out[i++] = ' ';
                }
            } else if (c == '/' && next == '/') {
                std::fill(out.begin() + static_cast<long>(i), out.end(), ' ');
                break;
            } else if (c == '/' && next == '*') {
                out[i] = out[i + 1] = ' ';
                in_comment = true;
                i += 2;
            } else if (c == '"' || c == '\'') {
                // A text or a character: its inside is no code. One that is not closed ends with
                // its line, as the compiler ends it.
                i++;
                while (i < line.size() && line[i] != c) {
                    // A backslash takes the next character with it, so the quote in "a\"b" does
                    // not end the text. A backslash that ends the line has nothing to take and is
                    // blanked alone.
                    const bool escape = line[i] == '\\' && i + 1 < line.size();
                    out[i] = ' ';
                    if (escape) {
                        out[i + 1] = ' ';
                    }
                    i += escape ? 2 : 1;
                }
                // Steps over the closing quote, which stays in the result. When the text was not
                // closed, `i` is already at the end and the outer loop stops.
                i++;
            } else {
                i++;
            }
        }
        code.push_back(out);
    }
    return code;
}

// The code before a brace at (line, column), back to the end of the statement or block before
// it (a ; between parentheses, as in a for, is no end), a preprocessor line or an access label.
std::string opener_of(const std::vector<std::string> &code, std::size_t line, std::size_t column) {
    std::string text;
    int depth = 0;
    // Reads backwards over the brace's line and at most three lines before it. The test comes
    // before the decrement, so the first line of the file is visited too and the unsigned index is
    // not used once it has wrapped.
    for (std::size_t l = line + 1; l-- > 0 && line - l < 4;) {
        const std::string part = l == line ? code[l].substr(0, column) : code[l];
        // An earlier line that is a label or a preprocessor line cannot be part of the opener. The
        // brace's own line is not tested here; a label in front of its code is cut off at the end.
        if (l != line && (trim(part).compare(0, 1, "#") == 0 || !access_label(part).empty())) {
            break;
        }
        std::size_t start = part.size();
        bool stopped = false;
        while (start > 0 && !stopped) {
            const char c = part[start - 1];
            // Read from right to left, a ) enters parentheses and a ( leaves them. In "for (int i
            // = 0; i < n; i++)" the depth is 1 at both semicolons, so neither stops the search,
            // and it is back to 0 at "for".
            depth += c == ')' ? 1 : c == '(' ? -1 : 0;
            stopped = (c == '{' || c == '}' || (c == ';' && depth == 0));
            if (!stopped) {
                start--;
            }
        }
        // Each earlier line goes in front of what was gathered, with a blank between them so that
        // words of two lines do not join. With "int main()" above a lone brace, the result is "int
        // main()".
        text.insert(0, part.substr(start) + " ");
        if (stopped) {
            break;
        }
    }
    text = trim(text);
    for (const char *label : {"public:", "private:", "protected:"}) {
        if (starts_with(text, label)) {
            text = trim(text.substr(std::string(label).size()));
        }
    }
    return text;
}

// Compares the first whole identifier, so "format(x)" does not count as a "for". Text without
// identifiers gives false.
bool is_keyword_start(const std::string &text) {
    for (const char *keyword : {"if", "for", "while", "switch", "else", "do", "return", "catch"}) {
        const std::vector<std::string> words = identifiers(text);
        if (!words.empty() && words[0] == keyword) {
            return true;
        }
    }
    return false;
}

// Matches braces with a stack, and uses indentation to guess where a missing or extra brace
// belongs. `open`, `flat` and `seen_body` describe the same open blocks and must be pushed and
// popped together. The stack holds indexes because file.blocks grows meanwhile, which can move its
// elements.
void find_blocks(File &file) {
    std::vector<std::size_t> open; // indexes in file.blocks
    std::vector<bool> flat;        // whether the open block's body is not indented
    std::vector<bool> seen_body;
    long misplaced = 0; // the first closing brace indented more than its block's opening line
    for (std::size_t l = 0; l < file.code.size(); l++) {
        const std::string &line = file.code[l];
        const std::string text = trim(line);
        // This check runs before the line's own braces are counted, so it compares the line with
        // the block open at its start. Lines beginning with } are left out, since a block's own
        // closing brace normally stands at the block's indentation; labels and preprocessor lines
        // say nothing about a body's indentation.
        if (!text.empty() && text[0] != '#' && text[0] != '}' && !open.empty() &&
            access_label(line).empty()) {
            const Block &top = file.blocks[open.back()];
            const std::size_t top_indent =
                indentation(file.code[static_cast<std::size_t>(top.open) - 1]);
            if (!seen_body.back()) {
                seen_body.back() = true;
                // The first line of the body decides: when it is no deeper than the opening line,
                // the block is flat and its indentation is not used as evidence later.
                flat.back() = indentation(line) <= top_indent;
            } else if (!flat.back() && indentation(line) <= top_indent && file.unclosed == 0) {
                // A block's body is indented: a line back at the block's own indentation starts
                // something new, so the block was never closed.
                file.unclosed = top.open;
                long last = static_cast<long>(l);
                while (last > top.open &&
                       trim(file.code[static_cast<std::size_t>(last) - 1]).empty()) {
                    last--;
                }
                file.unclosed_last = last;
            }
        }
        for (std::size_t c = 0; c < line.size(); c++) {
            if (line[c] == '{') {
                Block block;
                block.open = static_cast<long>(l) + 1;
                block.opener = opener_of(file.code, l, c);
                // Taken before the push, so an outermost block gets depth 0. Blocks are stored in
                // the order of their opening braces, an outer one before those inside it.
                block.depth = open.size();
                file.blocks.push_back(block);
                open.push_back(file.blocks.size() - 1);
                flat.push_back(false);
                seen_body.push_back(false);
            } else if (line[c] == '}' && open.empty() && file.stray == 0) {
                file.stray = static_cast<long>(l) + 1;
            } else if (line[c] == '}' && !open.empty()) {
                const Block &top = file.blocks[open.back()];
                const std::size_t top_indent =
                    indentation(file.code[static_cast<std::size_t>(top.open) - 1]);
                // A brace that begins its line deeper than the line that opened its block probably
                // was not written for that block. It is kept as a suspect and counts only if a
                // stray brace turns up afterwards.
                if (misplaced == 0 && !flat.back() && text[0] == '}' &&
                    indentation(line) > top_indent) {
                    misplaced = static_cast<long>(l) + 1;
                }
                file.blocks[open.back()].close = static_cast<long>(l) + 1;
                open.pop_back();
                flat.pop_back();
                seen_body.pop_back();
            }
        }
    }
    if (file.stray != 0) {
        file.extra = misplaced != 0 && misplaced < file.stray ? misplaced : file.stray;
    }
    // When indentation showed nothing but a block is still open at the end, the innermost one is
    // named, and its last line is the last in the file that holds code.
    if (file.unclosed == 0 && !open.empty()) {
        file.unclosed = file.blocks[open.back()].open;
        long last = static_cast<long>(file.code.size());
        while (last > 0 && trim(file.code[static_cast<std::size_t>(last) - 1]).empty()) {
            last--;
        }
        file.unclosed_last = last;
    }
}

// The members of the class whose block is `block`, each under the access it is declared with;
// whether it says public: at all.
void read_members(const File &file, const Block &block, Class &found) {
    // The caller passes only blocks whose opener begins with "class" or "struct", so there is a
    // first word to read.
    const std::vector<std::string> words = identifiers(block.opener);
    std::string access = words[0] == "class" ? "private" : "public";
    // A class that is never closed is read to the end of the file.
    const long last = block.close != 0 ? block.close - 1 : static_cast<long>(file.code.size());
    for (long l = block.open + 1; l <= last; l++) {
        const std::string statement = trim(file.code[static_cast<std::size_t>(l) - 1]);
        const std::string label = access_label(statement);
        if (!label.empty()) {
            access = label;
            found.has_public = found.has_public || label == "public";
            continue;
        }
        // Only the class's own lines: not those inside a method's body.
        const Block *inner = nullptr;
        // A block one level deeper that opened on an earlier line hides this line. The comparison
        // is strict so that the line on which a method's body opens is still read as the method's
        // declaration.
        for (const Block &other : file.blocks) {
            if (other.depth == block.depth + 1 && other.open < l &&
                (other.close == 0 || l <= other.close)) {
                inner = &other;
            }
        }
        if (inner != nullptr || statement.empty() || statement[0] == '}' || statement[0] == '#') {
            continue;
        }
        Member member;
        member.line = l;
        member.access = access;
        member.method = statement.find('(') != std::string::npos;
        // A field is cut at the first ;, = or [, and its name is the last identifier left: "int
        // filas[3];" gives "int filas" and "filas". For a method this cut is replaced below by the
        // text up to the first ), or the whole line when the parameters go on to the next.
        std::string declaration =
            statement.substr(0, statement.find_first_of(member.method ? "{;" : ";=["));
        if (member.method) {
            declaration = statement.substr(0, statement.find(')') == std::string::npos
                                                  ? statement.size()
                                                  : statement.find(')') + 1);
            member.name = declared_name(declaration);
        } else {
            const std::vector<std::string> names = identifiers(declaration);
            member.name = names.empty() ? "" : names.back();
        }
        member.declaration = trim(declaration);
        // A line with no name to declare, such as a lone opening brace, is dropped here.
        if (!member.name.empty()) {
            found.members.push_back(member);
        }
    }
}

// The classes and structs of a file, with their bases and members.
std::vector<Class> read_classes(const File &file) {
    std::vector<Class> classes;
    for (const Block &block : file.blocks) {
        const std::vector<std::string> words = identifiers(block.opener);
        // The second word is taken as the name, so a struct without one is skipped, and so is any
        // block whose opener starts with another word.
        if (words.size() < 2 || (words[0] != "class" && words[0] != "struct")) {
            continue;
        }
        Class found;
        found.name = words[1];
        found.file = file.name;
        found.line = block.open;
        found.close = block.close;
        const std::size_t colon = block.opener.find(':');
        if (colon != std::string::npos) {
            // The access word comes before the base's name, so the last identifier is the one
            // wanted: ": public animal" gives "animal".
            const std::vector<std::string> bases = identifiers(block.opener.substr(colon));
            if (!bases.empty()) {
                found.base = bases.back();
            }
        }
        read_members(file, block, found);
        classes.push_back(found);
    }
    return classes;
}

// The functions at a file's top level: declarations ending with ; and definitions opening a
// block.
std::vector<Function> read_functions(const File &file) {
    std::vector<Function> functions;
    for (std::size_t l = 0; l < file.code.size(); l++) {
        const std::string statement = trim(file.code[l]);
        const long number = static_cast<long>(l) + 1;
        const Block *holder = nullptr;
        for (const Block &block : file.blocks) {
            // Strict on the opening side, as in read_members: the line that opens a function's
            // body does not lie inside it. A line inside any block, a namespace's included, is not
            // at the top level.
            if (block.open < number && (block.close == 0 || number <= block.close)) {
                holder = &block;
            }
        }
        const std::size_t paren = statement.find('(');
        // The test for a parenthesis must come before statement[0]: it guarantees that the
        // statement is not empty.
        if (holder != nullptr || paren == std::string::npos || statement[0] == '#' ||
            is_keyword_start(statement)) {
            continue;
        }
        const std::string before = statement.substr(0, paren);
        // A declaration has a type and a name before its parenthesis, or a qualified name. This
        // leaves out a plain call or macro such as "iniciar();".
        if (identifiers(before).size() < 2 && before.find("::") == std::string::npos) {
            continue;
        }
        Function function;
        function.name = declared_name(statement);
        function.file = file.name;
        function.line = number;
        function.defined =
            statement.find('{') != std::string::npos ||
            (l + 1 < file.code.size() && trim(file.code[l + 1]).compare(0, 1, "{") == 0);
        // The parameters come from the line as written, because quoted default values are blank in
        // the code. They stay empty when no ) follows the ( on this line.
        const std::string &raw = file.lines[l];
        const std::size_t close = statement.rfind(')');
        function.parameters =
            close != std::string::npos && close > paren
                ? trim(raw.substr(raw.find('(') + 1, raw.rfind(')') - raw.find('(') - 1))
                : "";
        if (!function.name.empty()) {
            functions.push_back(function);
        }
    }
    return functions;
}

} // namespace

bool identifier_char(char c) {
    // The cast is needed because isalnum is undefined for a negative value, which a plain char can
    // hold for bytes outside ASCII.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

std::string declared_name(const std::string &declaration) {
    std::string text = declaration.substr(0, declaration.find('('));
    // Drops blanks and symbols after the name, so the walk back starts on the name's last
    // character. A declaration without any name character ends up empty and gives "".
    while (!text.empty() && !identifier_char(text.back())) {
        text.pop_back();
    }
    std::size_t start = text.size();
    while (start > 0 && (identifier_char(text[start - 1]) || text[start - 1] == ':')) {
        start--;
    }
    return text.substr(start);
}

std::string trim(const std::string &text) {
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    // A blank text must leave here, since substr would throw with npos as its start. Past this
    // point the search from the end cannot fail.
    if (start == std::string::npos) {
        return "";
    }
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(start, end - start + 1);
}

// Keywords count as identifiers, and a qualified name gives one word for each part:
// "calcular::iniciar" gives two. Callers rely on this when they test the first word of an opener.
std::vector<std::string> identifiers(const std::string &code) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < code.size()) {
        if (identifier_char(code[i]) && std::isdigit(static_cast<unsigned char>(code[i])) == 0) {
            std::size_t end = i;
            while (end < code.size() && identifier_char(code[end])) {
                end++;
            }
            words.push_back(code.substr(i, end - i));
            i = end;
        } else if (identifier_char(code[i])) {
            // A run that begins with a digit is skipped whole, or "0x1F" would leave "x1F" as a
            // name.
            while (i < code.size() && identifier_char(code[i])) {
                i++;
            }
        } else {
            i++;
        }
    }
    return words;
}

std::string identifier_at(const std::string &code, long column) {
    std::size_t at = column > 0 ? static_cast<std::size_t>(column - 1) : 0;
    at = std::min(at, code.size());
    // Moves left from the end of the code or from a symbol to the nearest name character. In "a =
    // filas;" column 10 is the semicolon, so the search moves to the "s" and returns "filas".
    while (at > 0 && (at == code.size() || !identifier_char(code[at]))) {
        at--;
    }
    if (at >= code.size() || !identifier_char(code[at])) {
        return "";
    }
    std::size_t start = at;
    while (start > 0 && identifier_char(code[start - 1])) {
        start--;
    }
    std::size_t end = at;
    while (end < code.size() && identifier_char(code[end])) {
        end++;
    }
    return code.substr(start, end - start);
}

std::vector<std::string> text_lines(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // An empty text has no lines, and a final line break adds none: "a\n" is one line, "a\n\n" is
    // two.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// A match touching another name character is rejected and the search resumes one character later:
// "fila" in "filas fila" is found at 6, not at 0.
std::size_t find_word(const std::string &code, const std::string &word, std::size_t from) {
    for (std::size_t at = code.find(word, from); at != std::string::npos;
         at = code.find(word, at + 1)) {
        const bool before = at > 0 && identifier_char(code[at - 1]);
        const bool after =
            at + word.size() < code.size() && identifier_char(code[at + word.size()]);
        if (!before && !after) {
            return at;
        }
    }
    return std::string::npos;
}

bool has_word(const std::string &code, const std::string &word) {
    return find_word(code, word) != std::string::npos;
}

std::string name_before(const std::string &code, std::size_t at) {
    // Clamping lets a caller pass npos, which then means the end of the code.
    std::size_t end = std::min(at, code.size());
    while (end > 0 && code[end - 1] == ' ') {
        end--;
    }
    std::size_t start = end;
    while (start > 0 && identifier_char(code[start - 1])) {
        start--;
    }
    return code.substr(start, end - start);
}

// Edit distance with a single row: after round i, row[j] is the cost of turning the first i
// letters of `a` into the first j of `b`. "Filas" against "fila" costs 1.5: half for the F and one
// for the dropped s.
double distance(const std::string &a, const std::string &b) {
    std::vector<double> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); j++) {
        row[j] = static_cast<double>(j);
    }
    for (std::size_t i = 1; i <= a.size(); i++) {
        double diagonal = row[0];
        row[0] = static_cast<double>(i);
        for (std::size_t j = 1; j <= b.size(); j++) {
            const char x = a[i - 1];
            const char y = b[j - 1];
            const double change = x == y ? 0
                                  : std::tolower(static_cast<unsigned char>(x)) ==
                                          std::tolower(static_cast<unsigned char>(y))
                                      ? 0.5
                                      : 1;
            // row[j] still holds the previous round's value and row[j - 1] this round's.
            // `diagonal` keeps the previous round's value for j - 1, so row[j] must be saved into
            // it before being overwritten.
            const double best = std::min({row[j] + 1, row[j - 1] + 1, diagonal + change});
            diagonal = row[j];
            row[j] = best;
        }
    }
    return row[b.size()];
}

std::string closest(const std::string &name, const std::vector<std::string> &candidates,
                    double within) {
    std::string best;
    // Starting at the limit lets one strict comparison do both jobs: a distance of exactly
    // `within` is refused, and a later candidate equally near does not replace the first.
    double nearest = within;
    for (const std::string &candidate : candidates) {
        const double d = distance(name, candidate);
        if (d > 0 && d < nearest) {
            nearest = d;
            best = candidate;
        }
    }
    return best;
}

// The file is stored last, once its blocks are complete. Adding a name again replaces its File,
// but the classes and functions read before stay in their lists.
void Program::add(const std::string &name, const std::string &text) {
    File added;
    added.name = name;
    added.lines = text_lines(text);
    added.code = blank_comments_and_texts(added.lines);
    find_blocks(added);
    for (Class &each : read_classes(added)) {
        classes_.push_back(std::move(each));
    }
    for (Function &each : read_functions(added)) {
        functions_.push_back(std::move(each));
    }
    files_[name] = added;
}

// The pointer leads into the map, where adding other files does not move it.
const File *Program::file(const std::string &name) const {
    const auto found = files_.find(name);
    return found == files_.end() ? nullptr : &found->second;
}

std::string Program::line(const std::string &file, long line) const {
    const File *found = this->file(file);
    // The test for a line below 1 must come before the cast, which would turn a negative number
    // into a huge one.
    if (found == nullptr || line < 1 || static_cast<std::size_t>(line) > found->lines.size()) {
        return "";
    }
    return found->lines[static_cast<std::size_t>(line) - 1];
}

// Same limits as line(), but from the blanked code, so comments do not show and columns still
// match.
std::string Program::code(const std::string &file, long line) const {
    const File *found = this->file(file);
    if (found == nullptr || line < 1 || static_cast<std::size_t>(line) > found->code.size()) {
        return "";
    }
    return found->code[static_cast<std::size_t>(line) - 1];
}

long Program::code_before(const std::string &file, long line) const {
    for (long l = line - 1; l >= 1; l--) {
        // A line with nothing but a comment is blank here. Lines past the end read as empty, so
        // `line` may lie beyond the file.
        if (!trim(code(file, l)).empty()) {
            return l;
        }
    }
    return 0;
}

const Block *Program::block_at(const std::string &file, long line) const {
    const File *found = this->file(file);
    const Block *innermost = nullptr;
    if (found == nullptr) {
        return nullptr;
    }
    for (const Block &block : found->blocks) {
        // The lines of both braces belong to the block, and an unclosed block reaches to the end.
        // On a "} else {" line two blocks of equal depth match, and the first, the if's, is kept.
        if (block.open <= line && (block.close == 0 || line <= block.close) &&
            (innermost == nullptr || block.depth > innermost->depth)) {
            innermost = &block;
        }
    }
    return innermost;
}

const Block *Program::function_at(const std::string &file, long line) const {
    const File *found = this->file(file);
    const Block *function = nullptr;
    if (found == nullptr) {
        return nullptr;
    }
    for (const Block &block : found->blocks) {
        const bool holds = block.open <= line && (block.close == 0 || line <= block.close);
        const std::vector<std::string> words = identifiers(block.opener);
        // A function's opener has a parenthesis and does not begin with a control keyword, so a
        // line inside a for in main gives main's block. The deepest match wins, which picks a
        // method over anything around it.
        const bool is_function = block.opener.find('(') != std::string::npos &&
                                 !is_keyword_start(block.opener) && !words.empty() &&
                                 words[0] != "class" && words[0] != "struct";
        if (holds && is_function && (function == nullptr || block.depth > function->depth)) {
            function = &block;
        }
    }
    return function;
}

// The first class added under that name wins. The pointer leads into a vector, so it must not be
// kept across a later add.
const Class *Program::find_class(const std::string &name) const {
    for (const Class &each : classes_) {
        if (each.name == name) {
            return &each;
        }
    }
    return nullptr;
}

long Program::line_of_word(const std::string &word, const std::string &file, long before,
                           std::string &found_in) const {
    const File *own = this->file(file);
    if (own != nullptr) {
        // Searches upwards, since a name's declaration normally stands above its use. `before` may
        // exceed the file's length; below 1, the search goes straight to the files below.
        for (long l = std::min(before, static_cast<long>(own->code.size())); l >= 1; l--) {
            if (has_word(own->code[static_cast<std::size_t>(l) - 1], word)) {
                found_in = file;
                return l;
            }
        }
    }
    // Goes through the files in order of name, each from its top. The own file takes part again,
    // which is how a word written only after `before` is found.
    for (const auto &[name, other] : files_) {
        for (std::size_t l = 0; l < other.code.size(); l++) {
            if (has_word(other.code[l], word)) {
                found_in = name;
                return static_cast<long>(l) + 1;
            }
        }
    }
    return 0;
}

} // namespace program
