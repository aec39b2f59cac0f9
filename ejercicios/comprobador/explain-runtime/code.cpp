// Readings of the learner's code that the rules need: where a fault is in it, the arrays and
// their sizes, the loops, what a loop's condition reads and what its body changes.
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "explain/rules.h"
#include "rules.h"

namespace faults::rules {

namespace {

// `compare` clips its range to the text it has, so a text shorter than `start` compares as unequal
// instead of failing.
bool starts_with(const std::string &text, const std::string &start) {
    return text.compare(0, start.size(), start) == 0;
}

// Besides the language's own words, the list holds `std`, `cin`, `cout`, `cerr` and `endl`. The
// callers here collect names from raw lines of code, and without these entries a line such as `cin
// >> n` would offer `cin` beside `n`.
bool is_keyword(const std::string &word) {
    static const char *const keywords[] = {
        "if",    "else",   "for",      "while", "do",      "return", "switch", "case",  "int",
        "long",  "double", "float",    "char",  "bool",    "void",   "const",  "auto",  "true",
        "false", "new",    "delete",   "this",  "std",     "cin",    "cout",   "cerr",  "endl",
        "break", "static", "unsigned", "short", "nullptr", "sizeof", "struct", "class", "continue"};
    return std::any_of(std::begin(keywords), std::end(keywords),
                       [&word](const char *keyword) { return word == keyword; });
}

// The position of the bracket that closes the one at `open`, or npos.
std::size_t closing_bracket(const std::string &code, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < code.size(); i++) {
        // The count starts on the bracket at `open` itself, so it is 1 after the first step and
        // returns to 0 on the partner. In `m[v[0]]` with `open` 1 it goes 1, 2, 1, 0 and the
        // result is 6, not the inner bracket at 5. `open` must point at a '[': on another
        // character the depth is 0 at once and `open` comes back.
        depth += code[i] == '[' ? 1 : code[i] == ']' ? -1 : 0;
        if (depth == 0) {
            return i;
        }
    }
    return std::string::npos;
}

// The names called on `code` as functions or methods: "hayRadio" of "calcular1.hayRadio()".
std::vector<std::string> calls(const std::string &code) {
    // Each opening parenthesis is tried, so nested calls are found too: `f(g(x))` gives f and then
    // g. A name called twice is listed twice.
    std::vector<std::string> names;
    for (std::size_t open = code.find('('); open != std::string::npos;
         open = code.find('(', open + 1)) {
        const std::string name = program::name_before(code, open);
        // `if (`, `while (` and `sizeof(` look like calls, so keywords are dropped here. So is a
        // parenthesis with no name before it, as in `(a + b)`.
        if (!name.empty() && !is_keyword(name) &&
            std::isdigit(static_cast<unsigned char>(name[0])) == 0) {
            names.push_back(name);
        }
    }
    return names;
}

// Looks for the first line in the range that reads input, going into the functions that a line
// calls. On success `read` holds the file and line of the reading itself, which may be in a called
// function. `depth` is how many more calls may be followed, and it is also what ends the search in
// learner code that calls itself.
bool reads_within(const Program &program, const std::string &file, long first, long last,
                  Reading &read, int depth) {
    for (long line = first; line <= last; line++) {
        const std::string code = program.code(file, line);
        if (reads_here(code, read.name)) {
            read.file = file;
            read.line = line;
            // The call is located in the processed code but cut out of the line as written, with
            // the same offsets. This relies on both forms of a line keeping their columns equal,
            // so that the format string shows as the learner typed it.
            const std::size_t call = program::find_word(code, "scanf");
            const std::size_t close = call == std::string::npos
                                          ? call
                                          : explain::rules::closing(code, code.find('(', call));
            if (close != std::string::npos) {
                const std::string written = program.line(file, line);
                // Takes in the five characters of `std::` when they stand right before the call.
                // The test `call >= 5` comes first, since the subtraction would wrap around for a
                // call near the start of the line.
                const std::size_t start =
                    call >= 5 && code.compare(call - 5, 5, "std::") == 0 ? call - 5 : call;
                read.call = written.substr(start, close - start + 1);
            }
            return true;
        }
        // At depth 0 the lines are still checked for a reading of their own; only the calls on
        // them are not followed.
        if (depth == 0) {
            continue;
        }
        for (const std::string &name : calls(code)) {
            std::string in;
            long from = 0;
            long to = 0;
            // `body_of` fails for a name that the program does not define, and such a call is
            // passed over. The three variables are fresh for each name, because they are filled
            // only when a body is found.
            if (body_of(program, name, in, from, to) &&
                reads_within(program, in, from, to, read, depth - 1)) {
                return true;
            }
        }
    }
    return false;
}

// The names that one line changes itself.
void changed_on(const std::string &code, std::vector<std::string> &names) {
    const std::vector<std::string> words = program::identifiers(code);
    for (const std::string &word : words) {
        if (is_keyword(word)) {
            continue;
        }
        // All occurrences must be looked at, since the first may only read the name: in `v[i] =
        // i++` it is the second `i` that shows the change.
        for (std::size_t at = program::find_word(code, word); at != std::string::npos;
             at = program::find_word(code, word, at + 1)) {
            const std::size_t end = at + word.size();
            std::size_t after = end;
            // Through its subscripts or fields: `matriz[i][j] =` changes matriz.
            while (after < code.size() && (code[after] == ' ' || code[after] == '[')) {
                if (code[after] == '[') {
                    const std::size_t close = closing_bracket(code, after);
                    // A subscript that does not close on this line moves `after` to the end.
                    // `substr` accepts that position and gives an empty `rest`, so only what
                    // stands before the name can still count.
                    after = close == std::string::npos ? code.size() : close + 1;
                } else {
                    after++;
                }
            }
            const std::string rest = code.substr(after, 2);
            std::size_t before = at;
            while (before > 0 && code[before - 1] == ' ') {
                before--;
            }
            // With fewer than two characters before the name, only those that exist are taken,
            // which keeps `before - 2` from wrapping around.
            const std::string previous =
                code.substr(before >= 2 ? before - 2 : 0, before >= 2 ? 2 : before);
            // `total += x` gives the rest `+=` and counts, while `a == b` and `a <= b` do not:
            // `==` is excluded by name and '<' is not among the operators. Before the name, `++`,
            // `--` and the `>>` of `cin >> n` count, and so does a single '&', because an address
            // handed to a call such as `scanf("%d", &n)` lets it write there. `&&` is only a
            // condition.
            const bool assigned = (!rest.empty() && rest[0] == '=' && rest != "==") ||
                                  (rest.size() == 2 && rest[1] == '=' &&
                                   std::string("+-*/%|&^").find(rest[0]) != std::string::npos) ||
                                  rest == "++" || rest == "--" || previous == "++" ||
                                  previous == "--" || previous == ">>" ||
                                  (!previous.empty() && previous.back() == '&' && previous != "&&");
            if (assigned && std::find(names.begin(), names.end(), word) == names.end()) {
                names.push_back(word);
            }
        }
    }
}

// Adds to `names` what the lines change and what the functions they call change, up to `depth`
// calls down. The names of a called function go into the same list as they are, so its own
// variables appear beside those of the caller.
void changed_within(const Program &program, const std::string &file, long first, long last,
                    std::vector<std::string> &names, int depth) {
    for (long line = first; line <= last; line++) {
        const std::string code = program.code(file, line);
        changed_on(code, names);
        for (const std::string &name : calls(code)) {
            std::string in;
            long from = 0;
            long to = 0;
            // Only the walk into the body depends on `depth`. The check of reference parameters
            // below also runs at depth 0, so a call at the last level still reports its arguments.
            if (depth > 0 && body_of(program, name, in, from, to)) {
                changed_within(program, in, from, to, names, depth - 1);
            }
            // A function of the program that takes a reference may change what it is given.
            for (const program::Function &function : program.functions()) {
                // One '&' anywhere in the parameters is enough, and then the identifiers of all
                // the arguments are added. With `void leer(int &a, int b)`, the call `leer(x, y)`
                // adds both x and y.
                if (explain::rules::unqualified(function.name) != name ||
                    function.parameters.find('&') == std::string::npos) {
                    continue;
                }
                std::string arguments;
                explain::rules::call_at(code, static_cast<long>(code.find(name + "(") + 1),
                                        arguments);
                for (const std::string &word : program::identifiers(arguments)) {
                    if (std::find(names.begin(), names.end(), word) == names.end()) {
                        names.push_back(word);
                    }
                }
            }
        }
    }
}

} // namespace

// Tells whether a line reads input and, if `read` is still empty, puts there the first name it
// reads into. A name that the caller already has is kept. `cin >> a >> b` gives a.
bool reads_here(const std::string &code, std::string &read) {
    const std::size_t in = code.find("cin");
    if (in != std::string::npos && program::has_word(code, "cin")) {
        const std::size_t arrows = code.find(">>", in);
        if (arrows != std::string::npos && read.empty()) {
            const std::vector<std::string> names = program::identifiers(code.substr(arrows + 2));
            read = names.empty() ? "" : names[0];
        }
        // A line with `cin` but no `>>` after it, such as `getline(cin, nombre)`, still counts as
        // reading, but `read` stays as it was. Callers must accept true with an empty name.
        return true;
    }
    const std::size_t scanf_at = program::find_word(code, "scanf");
    if (scanf_at != std::string::npos && read.empty()) {
        // What it reads into: the first name given by address, `edad` of `&edad`.
        const std::size_t address = code.find('&', scanf_at);
        const std::vector<std::string> names = address == std::string::npos
                                                   ? std::vector<std::string>{}
                                                   : program::identifiers(code.substr(address));
        read = names.empty() ? "" : names[0];
    }
    // `getline` and `getchar` are recognised without looking for the name they fill.
    return program::has_word(code, "getline") || scanf_at != std::string::npos ||
           program::has_word(code, "getchar");
}

std::string Context::written(const Place &place) const {
    return explain::rules::written(program, place.file, place.line);
}

std::string code_text(const std::string &text) {
    return explain::rules::code_text(text);
}

std::vector<std::string> code_texts(const std::vector<std::string> &names) {
    std::vector<std::string> quoted;
    quoted.reserve(names.size());
    for (const std::string &name : names) {
        quoted.push_back(code_text(name));
    }
    return quoted;
}

// Cuts a function as a tool prints it down to its bare name. `int suma(int, int)` loses its
// parameters first and then all up to the last space, leaving `suma`. The order matters: the
// spaces between the parameters would otherwise be taken for the one before the name. Text without
// a parenthesis is used whole.
std::string called_name(const std::string &function) {
    std::string name = function.substr(0, function.find('('));
    // A function's result type that the tool writes before its name (a template's).
    const std::size_t space = name.rfind(' ');
    if (space != std::string::npos) {
        name = name.substr(space + 1);
    }
    return explain::rules::unqualified(name);
}

// Gives the text of the allocation on a line: `new int[n]` of `int *v = new int[n];`, or
// `malloc(n)` of `int *v = (int *)malloc(n);`. A line with neither comes back whole, trimmed.
std::string allocation_of(const std::string &code) {
    std::size_t at = program::find_word(code, "new");
    if (at == std::string::npos) {
        // malloc's and calloc's call, to its closing parenthesis.
        const std::size_t open = code.find("alloc(");
        at = open;
        // The search is for the ending that the names share, so this steps back to the start of
        // the name: from `alloc(` to the 'm' of `malloc(`. Adding 5 below lands on the
        // parenthesis, the sixth character of `alloc(`.
        while (at != std::string::npos && at > 0 && program::identifier_char(code[at - 1])) {
            at--;
        }
        const std::size_t close =
            open == std::string::npos ? open : explain::rules::closing(code, open + 5);
        if (close != std::string::npos) {
            return code.substr(at, close - at + 1);
        }
    }
    if (at == std::string::npos) {
        return program::trim(code);
    }
    // Reached by `new`, and by an allocation call whose parenthesis does not close on this line.
    // Without a semicolon the text runs to the end of the line.
    const std::size_t end = code.find(';', at);
    return program::trim(code.substr(at, end == std::string::npos ? end : end - at));
}

// Gives an empty string for a line outside any function, such as a global declaration.
std::string function_at(const Program &program, const std::string &file, long line) {
    const program::Block *function = program.function_at(file, line);
    return function == nullptr ? "" : called_name(program::declared_name(function->opener));
}

// Keeps the frames that lie in the learner's files, in the order of the trace. Frames without a
// file or line, or in a file that the program does not have, are left out.
std::vector<Place> learner_places(const std::vector<Frame> &frames, const Program &program) {
    std::vector<Place> places;
    for (std::size_t i = 0; i < frames.size(); i++) {
        const std::string file = runtime::base_name(frames[i].file);
        if (file.empty() || frames[i].line == 0 || !program.has(file)) {
            continue;
        }
        Place place;
        // The index in the full trace, not in `places`. If frame 0 is in a library and frame 1 in
        // the learner's code, the first place has `frame` 1.
        place.frame = i;
        place.file = file;
        place.line = frames[i].line;
        place.column = frames[i].column;
        place.function = called_name(frames[i].function);
        // A tool that names no function (memcheck's ???, a Windows fault's line): the function
        // of the learner's code that holds the line.
        if (place.function.empty()) {
            place.function = function_at(program, file, place.line);
        }
        places.push_back(place);
    }
    return places;
}

// Chooses between the place where the program stopped and its caller. With `void leer(int &edad)`
// and a fault on `cin >> edad;`, the answer is the second learner place, where the reference came
// from. Each test that fails falls back to the inner place.
Place fault_place(const Context &context) {
    const Place &inner = context.at();
    if (context.learner.size() < 2) {
        return inner;
    }
    const std::string code = context.code(inner);
    // A line with a subscript may itself have chosen the bad element, so the fault stays there.
    if (code.find('[') != std::string::npos) {
        return inner;
    }
    // The innermost function's parameters that are references, and whether the line reads input
    // into one of them whole (not into a field of it): then what went wrong came with the
    // reference, from the caller.
    std::string read;
    if (!reads_here(code, read)) {
        return inner;
    }
    const program::Block *function = context.program.function_at(inner.file, inner.line);
    if (function == nullptr) {
        return inner;
    }
    const std::string head = function->opener;
    const std::size_t open = head.find('(');
    const std::size_t close = head.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) {
        return inner;
    }
    const std::string parameters = head.substr(open + 1, close - open - 1);
    std::size_t start = 0;
    // The comparison is `<=` so that the last parameter is handled like the others: its `end` is
    // the length of the text and the next `start` is one past it, which ends the loop. An empty
    // list makes one pass that matches nothing.
    while (start <= parameters.size()) {
        std::size_t end = parameters.find(',', start);
        if (end == std::string::npos) {
            end = parameters.size();
        }
        const std::string parameter = parameters.substr(start, end - start);
        const std::vector<std::string> names = program::identifiers(parameter);
        // The last identifier of a parameter is taken as its name: `edad` of `int &edad`. It must
        // also appear on the faulting line, and not be followed by `.` or `->`.
        const std::size_t at =
            names.empty() ? std::string::npos : program::find_word(code, names.back());
        const std::size_t after = at == std::string::npos ? at : at + names.back().size();
        const bool whole = after != std::string::npos && code.compare(after, 1, ".") != 0 &&
                           code.compare(after, 2, "->") != 0;
        if (parameter.find('&') != std::string::npos && whole) {
            return context.learner[1];
        }
        start = end + 1;
    }
    return inner;
}

// Lists the subscripted names of a line from left to right. `x = m[i][j];` gives one entry: name
// `m`, column 5 (counted from 1), subscripts `i` and `j`, text `m[i][j]`.
std::vector<Indexing> indexings(const std::string &code) {
    std::vector<Indexing> found;
    for (std::size_t open = code.find('['); open != std::string::npos;) {
        std::size_t end = open;
        while (end > 0 && code[end - 1] == ' ') {
            end--;
        }
        std::size_t start = end;
        while (start > 0 && program::identifier_char(code[start - 1])) {
            start--;
        }
        Indexing indexing;
        indexing.name = code.substr(start, end - start);
        indexing.column = start + 1;
        std::size_t at = open;
        while (at < code.size() && code[at] == '[') {
            const std::size_t close = closing_bracket(code, at);
            if (close == std::string::npos) {
                break;
            }
            indexing.subscripts.push_back(program::trim(code.substr(at + 1, close - at - 1)));
            at = close + 1;
            // Lets one space stand between two subscripts, as in `m[i] [j]`. A space that no
            // bracket follows is left out of `text`.
            while (at < code.size() && code[at] == ' ' && at + 1 < code.size() &&
                   code[at + 1] == '[') {
                at++;
            }
        }
        indexing.text = code.substr(start, at - start);
        // Drops brackets that index nothing by name: the capture list of a lambda has no name
        // before it, and `new int[5]` or `delete[] v` has a keyword there.
        if (!indexing.name.empty() && !is_keyword(indexing.name) && !indexing.subscripts.empty()) {
            found.push_back(indexing);
        }
        // Goes on after the whole chain, so in `v[w[0]]` the inner `w[0]` appears only as the
        // subscript of `v`. For a bracket that never closes `at` is still `open`, and `open + 1`
        // is what keeps the loop moving.
        open = code.find('[', std::max(at, open + 1));
    }
    return found;
}

// Finds the indexing that a tool's column points at. In `a[i] + b[j]`, column 8 lies within `b[j]`
// (8 to 12) and is 3 away from `a[i]` (1 to 5), so `b[j]` is chosen. With no indexing on the line
// the result is an empty `Indexing`.
Indexing indexing_near(const std::string &code, long column, const std::string &name) {
    const std::vector<Indexing> all = indexings(code);
    const Indexing *best = nullptr;
    const auto distance = [column](const Indexing &indexing) {
        const long start = static_cast<long>(indexing.column);
        const long end = start + static_cast<long>(indexing.text.size());
        return column >= start && column <= end
                   ? 0
                   : std::min(std::labs(column - start), std::labs(column - end));
    };
    // The first pass accepts only indexings of `name`; the second, reached when there are none,
    // accepts any. An empty `name` matches nothing in the first pass, since `indexings` keeps no
    // nameless entries.
    for (const bool named : {true, false}) {
        for (const Indexing &indexing : all) {
            // Column 0 says nothing about position, so the first candidate is kept. Otherwise the
            // nearest wins, and on a tie the one further left, as the comparison below is strict.
            if ((named && indexing.name != name) || (best != nullptr && column == 0)) {
                continue;
            }
            if (best == nullptr || distance(indexing) < distance(*best)) {
                best = &indexing;
            }
        }
        if (best != nullptr) {
            return *best;
        }
    }
    return Indexing();
}

// Gives the value of a size written as digits or as the name of a constant, and -1 when it can't
// tell. With `const int N = 10;` or `#define N 10` in any of the files, `N` gives 10. An
// expression such as `N * 2` is not worked out and gives -1.
long value_of(const Program &program, const std::string &text) {
    const std::string word = program::trim(text);
    if (word.empty()) {
        return -1;
    }
    if (word.find_first_not_of("0123456789") == std::string::npos) {
        return std::strtol(word.c_str(), nullptr, 10);
    }
    for (const auto &[name, file] : program.files()) {
        for (const std::string &line : file.code) {
            const std::vector<std::string> names = program::identifiers(line);
            if (std::find(names.begin(), names.end(), word) == names.end()) {
                continue;
            }
            const std::string trimmed = program::trim(line);
            const bool constant = program::has_word(trimmed, "const") ||
                                  program::has_word(trimmed, "constexpr") ||
                                  starts_with(trimmed, "#define");
            const std::size_t equals = trimmed.find('=');
            const std::string value =
                starts_with(trimmed, "#define") ? trimmed.substr(trimmed.find(word) + word.size())
                : equals == std::string::npos
                    ? ""
                    : trimmed.substr(equals + 1, trimmed.find(';') - equals - 1);
            const std::string number = program::trim(value);
            // A line that merely uses the name, or a constant whose value is not plain digits,
            // does not end the search; later lines and files are still tried.
            if (constant && !number.empty() &&
                number.find_first_not_of("0123456789") == std::string::npos) {
                return std::strtol(number.c_str(), nullptr, 10);
            }
        }
    }
    return -1;
}

long declared_at(const Program &program, const std::string &name, const std::string &file,
                 long line, std::string &found_in) {
    return explain::rules::declaration_of(program, name, file, line, found_in);
}

// A line outside any function declares a global, which has static storage without the word.
bool static_storage(const Program &program, const std::string &file, long line) {
    const std::string code = program.code(file, line);
    return program.function_at(file, line) == nullptr || program::has_word(code, "static");
}

// Reads an array's declaration into its element type and sizes. When `name` is not on the given
// line, the declaration is looked up, possibly in another file. If none is found only `name` is
// set; if it is not an array, `sizes` stays empty.
Array array_declared(const Program &program, const std::string &name, const std::string &file,
                     long line) {
    Array array;
    array.name = name;
    std::string in = file;
    long at = line;
    if (!program::has_word(program.code(file, line), name)) {
        at = declared_at(program, name, file, line, in);
    }
    if (at == 0) {
        return array;
    }
    const std::string code = program.code(in, at);
    array.file = in;
    array.line = at;
    // The name's place in its declaration, and what follows it: its sizes, or the row size of a
    // pointer to rows, `(*matriz)[COLUMNA]`.
    for (std::size_t found = program::find_word(code, name); found != std::string::npos;
         found = program::find_word(code, name, found + 1)) {
        const std::size_t end = found + name.size();
        std::size_t after = end;
        // True when a '*' stands before the name and the next ')' comes before any '['. For `int
        // (*matriz)[COLUMNA]` with COLUMNA 3, the sizes become 0 and 3: the 0 holds the place of
        // the unknown number of rows, so that the row size is still the second one.
        const bool pointer = found > 0 && code.rfind('*', found) != std::string::npos &&
                             code.find(')', end) != std::string::npos &&
                             code.find(')', end) < code.find('[', end);
        if (pointer) {
            after = code.find(')', end) + 1;
            array.sizes.push_back(0);
            array.size_names.emplace_back("");
        }
        while (after < code.size() && code[after] == ' ') {
            after++;
        }
        while (after < code.size() && code[after] == '[') {
            const std::size_t close = closing_bracket(code, after);
            if (close == std::string::npos) {
                break;
            }
            const std::string size = program::trim(code.substr(after + 1, close - after - 1));
            // `sizes` and `size_names` grow together, so an index fits both. A size known only at
            // run time, `v[n]`, is kept as -1 with the name `n`.
            array.sizes.push_back(value_of(program, size));
            array.size_names.push_back(size);
            after = close + 1;
        }
        const std::vector<std::string> before = program::identifiers(code.substr(0, found));
        array.element = before.empty() ? "" : before.back();
        // When no subscript followed a supposed pointer to rows, its placeholder 0 is removed
        // again. A plain pointer initialised by a call, `int *p = f();`, passes the pointer test
        // and ends here with no sizes.
        if (array.sizes.size() == (pointer ? 1U : 0U)) {
            array.sizes.clear();
            array.size_names.clear();
        }
        break;
    }
    return array;
}

// Finds the innermost loop whose block holds the line, with its condition. If there is none, the
// `Loop` comes back as constructed.
Loop loop_around(const Program &program, const std::string &file, long line) {
    Loop loop;
    const program::File *found = program.file(file);
    if (found == nullptr) {
        return loop;
    }
    const program::Block *best = nullptr;
    for (const program::Block &block : found->blocks) {
        const std::vector<std::string> words = program::identifiers(block.opener);
        const bool is_loop =
            !words.empty() && (words[0] == "for" || words[0] == "while" || words[0] == "do");
        // A block with `close` 0 has no known end and is taken to hold all the lines after its
        // opening.
        const bool holds = block.open <= line && (block.close == 0 || line <= block.close);
        if (is_loop && holds && (best == nullptr || block.depth > best->depth)) {
            best = &block;
        }
    }
    if (best == nullptr) {
        return loop;
    }
    loop.file = file;
    loop.first = best->open;
    loop.last = best->close != 0 ? best->close : best->open;
    const std::vector<std::string> words = program::identifiers(best->opener);
    std::string head = best->opener;
    loop.line = best->open;
    if (words[0] == "do" && best->close != 0) {
        // The condition of a do-while is on its last line, after the closing brace.
        loop.line = best->close;
        head = program.code(file, best->close);
    }
    // From the first '(' to the last ')', so that calls inside the condition stay whole: `while
    // (f(a) < g(b))` gives `f(a) < g(b)`.
    const std::size_t open = head.find('(');
    const std::size_t close = head.rfind(')');
    if (open != std::string::npos && close != std::string::npos && close > open) {
        loop.condition = program::trim(head.substr(open + 1, close - open - 1));
    }
    if (words[0] == "for") {
        // A for's condition is its middle part.
        const std::size_t first = loop.condition.find(';');
        const std::size_t second = loop.condition.find(';', first + 1);
        if (first != std::string::npos && second != std::string::npos) {
            loop.condition = program::trim(loop.condition.substr(first + 1, second - first - 1));
        }
    }
    // The opener may begin on a line before the brace's.
    for (long l = best->open; l > 0 && l > best->open - 4 && words[0] != "do"; l--) {
        if (program::has_word(program.code(file, l), words[0])) {
            loop.line = l;
            break;
        }
    }
    // Found on the loop's line of code, the condition is taken from the same place of the line
    // as written: the code has its characters blanked ('g' is ' ').
    const std::string code = program.code(file, loop.line);
    const std::string line_written = program.line(file, loop.line);
    const std::size_t at = loop.condition.empty() ? std::string::npos : code.find(loop.condition);
    // Offsets can be carried over only if both forms of the line have the same length. If not, or
    // if the condition is not found whole on that line, as when it spans several, the processed
    // text is used.
    loop.written = at != std::string::npos && code.size() == line_written.size()
                       ? line_written.substr(at, loop.condition.size())
                       : loop.condition;
    return loop;
}

bool reads_input(const Program &program, const std::string &file, long first, long last,
                 Reading &read) {
    // From the given lines, calls are followed up to three levels down.
    return reads_within(program, file, first, last, read, 3);
}

std::vector<std::string> changed_names(const Program &program, const std::string &file, long first,
                                       long last) {
    std::vector<std::string> names;
    changed_within(program, file, first, last, names, 2);
    return names;
}

// Collects the names that decide a condition, each once. For `!juego.fin() && i < n` these are `i`
// and `n`, plus those that `fin` looks at: with `return vidas == 0;` in its body, `vidas` is
// added. `juego` and `fin` themselves are not.
std::vector<std::string> condition_names(const Program &program, const std::string &condition) {
    std::vector<std::string> names;
    const std::vector<std::string> called = calls(condition);
    for (const std::string &word : program::identifiers(condition)) {
        // An object whose method the condition calls is looked at through what the method
        // reads.
        const std::size_t at = condition.find(word);
        const std::size_t after = at + word.size();
        const bool object =
            condition.compare(after, 1, ".") == 0 || condition.compare(after, 2, "->") == 0;
        if (!is_keyword(word) && !object &&
            std::find(called.begin(), called.end(), word) == called.end() &&
            std::find(names.begin(), names.end(), word) == names.end()) {
            names.push_back(word);
        }
    }
    for (const std::string &name : called) {
        std::string in;
        long from = 0;
        long to = 0;
        if (!body_of(program, name, in, from, to)) {
            continue;
        }
        for (long line = from; line <= to; line++) {
            const std::string code = program.code(in, line);
            // Only lines that return or compare are read from the method, to keep out the names of
            // its other work. Calls made in those lines are not followed further.
            if (!program::has_word(code, "return") && code.find("==") == std::string::npos &&
                code.find("!=") == std::string::npos) {
                continue;
            }
            for (const std::string &word : program::identifiers(code)) {
                if (!is_keyword(word) &&
                    std::find(names.begin(), names.end(), word) == names.end()) {
                    names.push_back(word);
                }
            }
        }
    }
    return names;
}

// Finds the first closed block whose opener looks like a definition of `name`. Functions that
// share the unqualified name, such as overloads, are not told apart. The three output arguments
// are written only when the result is true.
bool body_of(const Program &program, const std::string &name, std::string &file, long &first,
             long &last) {
    const std::string wanted = explain::rules::unqualified(name);
    for (const auto &[file_name, each] : program.files()) {
        for (const program::Block &block : each.blocks) {
            const std::string head = block.opener;
            const std::size_t open = head.find('(');
            if (open == std::string::npos || block.close == 0) {
                continue;
            }
            const std::vector<std::string> words = program::identifiers(head.substr(0, open));
            // With nothing before the parenthesis there is no first word to refer to, so `wanted`
            // stands in; the size check below then rejects the block.
            const std::string &first_word = words.empty() ? wanted : words.front();
            const bool control = first_word == "if" || first_word == "for" ||
                                 first_word == "while" || first_word == "switch" ||
                                 first_word == "return" || first_word == "else";
            // A definition needs at least two words before its parenthesis, as in `int suma(`. The
            // control words are excluded because an opener such as `else if (` also has two.
            if (words.size() >= 2 && words.back() == wanted && !control) {
                file = file_name;
                first = block.open;
                last = block.close;
                return true;
            }
        }
    }
    return false;
}

// Joins items for a sentence: a, b and c with `last` "y" give "a, b y c". The first item is tested
// before the last one, so a single item gets no joining word. An empty list gives an empty string.
std::string listed(const std::vector<std::string> &items, const std::string &last) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); i++) {
        text += (i == 0 ? "" : i + 1 == items.size() ? " " + last + " " : ", ") + items[i];
    }
    return text;
}

} // namespace faults::rules
