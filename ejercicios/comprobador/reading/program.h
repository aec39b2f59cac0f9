// The learner's source files, read as a teacher looking over the shoulder reads them: not parsed
// as a compiler does, but enough to find the line to change and the names to use when the
// compiler's own line is not that one (a class's missing semicolon, an unclosed brace, a
// method defined without its class).
#ifndef COMPROBADOR_PROGRAM_H
#define COMPROBADOR_PROGRAM_H

#include <map>
#include <string>
#include <vector>

namespace program {

// A block between braces: where it opens and closes (0 when it does not), and the code before
// its brace ("int main()", "for (int i = 0; i < n; i++)", "class calcular").
struct Block {
    long open = 0;
    long close = 0;
    std::string opener;
    std::size_t depth = 0; // 0 for a block at the file's top level
};

// A class's member, with the access it is declared under.
struct Member {
    std::string name;
    long line = 0;
    std::string access; // "public", "private" or "protected"
    bool method = false;
    std::string declaration; // its code, without the final ; or body
};

struct Class {
    std::string name;
    std::string base;
    std::string file;
    long line = 0; // the line of its opening brace
    long close = 0;
    bool has_public = false;
    std::vector<Member> members;
};

// A function declared or defined outside any class, or a method defined outside its class
// ("calcular::iniciar").
struct Function {
    std::string name; // as written, qualified or not
    std::string file;
    long line = 0;
    bool defined = false;
    std::string parameters; // between the parentheses
};

struct File {
    std::string name;
    std::vector<std::string> lines; // as written, without line breaks
    // Each line with its comments made blanks, and the insides of its texts and characters
    // made blanks (the quotes stay): braces and parentheses can be counted on it.
    std::vector<std::string> code;
    std::vector<Block> blocks;
    // The line of a brace that is never closed, and the last line of code that it holds:
    // the closing brace goes after it. 0 when every brace is closed.
    long unclosed = 0;
    long unclosed_last = 0;
    // A closing brace too many: the line of the one that closes nothing, and the line of the
    // one that is most likely the extra one (an indented brace that closes a block opened at
    // a lesser indentation, before it). 0 when there is none.
    long stray = 0;
    long extra = 0;
};

class Program {
  public:
    void add(const std::string &name, const std::string &text);
    bool has(const std::string &name) const { return files_.count(name) != 0; }
    const File *file(const std::string &name) const;
    const std::map<std::string, File> &files() const { return files_; }
    const std::vector<Class> &classes() const { return classes_; }
    const std::vector<Function> &functions() const { return functions_; }

    // Line `line` of `file` (from 1), or an empty text.
    std::string line(const std::string &file, long line) const;
    std::string code(const std::string &file, long line) const;
    // The nearest line before `line` that holds code, or 0.
    long code_before(const std::string &file, long line) const;
    // The innermost block that holds `line`, or null.
    const Block *block_at(const std::string &file, long line) const;
    // The function whose body holds `line`: its block, or null.
    const Block *function_at(const std::string &file, long line) const;
    const Class *find_class(const std::string &name) const;

    // The nearest line at or before `before` in `file` where `word` is written as a whole word,
    // else the first in any file; 0 when there is none (and `found_in` is left alone).
    long line_of_word(const std::string &word, const std::string &file, long before,
                      std::string &found_in) const;

  private:
    std::map<std::string, File> files_;
    std::vector<Class> classes_;
    std::vector<Function> functions_;
};

// A letter, a digit or '_': a character of a name.
bool identifier_char(char c);
// The name that a declaration declares, with its class when it has one: "calcular::iniciar" of
// "void calcular::iniciar()", "filas" of "int filas" (what comes before a parenthesis, or the
// last name).
std::string declared_name(const std::string &declaration);
// The identifiers of a piece of code, in order.
std::vector<std::string> identifiers(const std::string &code);
// The identifier at `column` (from 1) of `code`, or just before it.
std::string identifier_at(const std::string &code, long column);
// Whether `word` stands in `code` as a whole word.
bool has_word(const std::string &code, const std::string &word);
// Where `word` stands next in `code` as a whole word, from `from` on; npos when it does not.
std::size_t find_word(const std::string &code, const std::string &word, std::size_t from = 0);
// The name that ends just before `at` (a parenthesis, say), spaces between them skipped: "hayRadio"
// of "calcular1.hayRadio ()"; "" when none does.
std::string name_before(const std::string &code, std::size_t at);
std::string trim(const std::string &text);
// The lines of a text, each without its line break ("\n" or "\r\n"); a last line without one
// is a line too.
std::vector<std::string> text_lines(const std::string &text);
// The distance between two names, in edits of one letter; a change of case counts half.
double distance(const std::string &a, const std::string &b);
// Of `candidates`, the one nearest to `name` and fewer than `within` edits away, the first of
// those equally near; never `name` itself. "" when none is: what a "did you mean" offers.
std::string closest(const std::string &name, const std::vector<std::string> &candidates,
                    double within = 2.5);

} // namespace program

#endif
