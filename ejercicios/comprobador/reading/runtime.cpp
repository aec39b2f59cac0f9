// The runtime checks' reports read: each tool's report begins at a line of its own
// (AddressSanitizer's "ERROR:", UndefinedBehaviorSanitizer's "runtime error:", MemorySanitizer's
// "WARNING:", memcheck's lines marked "==PID=="), and what follows it, up to the next, belongs to
// it.
#include "runtime.h"

#include "program.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace runtime {

namespace {

bool starts_with(const std::string &text, const std::string &start) {
    return text.compare(0, start.size(), start) == 0;
}

bool has(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

using program::text_lines;
using program::trim;

// Valgrind's and the sanitizers' mark at the start of a line, "==1234==", and what follows it;
// false when the line has none.
bool marked(const std::string &line, std::string &rest) {
    if (!starts_with(line, "==")) {
        return false;
    }
    std::size_t at = 2;
    while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])) != 0) {
        at++;
    }
    if (at == 2 || line.compare(at, 2, "==") != 0) {
        return false;
    }
    rest = line.substr(at + 2);
    return true;
}

long number(const std::string &text) {
    return std::strtol(text.c_str(), nullptr, 10);
}

// The text between the first `open` after `from` and the next `close`, or "".
std::string between(const std::string &text, const std::string &open, const std::string &close,
                    std::size_t from = 0) {
    const std::size_t start = text.find(open, from);
    if (start == std::string::npos) {
        return "";
    }
    const std::size_t end = text.find(close, start + open.size());
    return end == std::string::npos ? ""
                                    : text.substr(start + open.size(), end - start - open.size());
}

// "FILE:LINE" or "FILE:LINE:COLUMN" at the end of `text`: true, with the place read, when it is
// one.
bool place(const std::string &text, Frame &frame) {
    std::size_t end = text.size();
    long numbers[2] = {0, 0};
    int count = 0;
    while (count < 2) {
        std::size_t start = end;
        while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1])) != 0) {
            start--;
        }
        if (start == end || start == 0 || text[start - 1] != ':') {
            break;
        }
        numbers[count++] = number(text.substr(start, end - start));
        end = start - 1;
    }
    if (count == 0 || end == 0) {
        return false;
    }
    frame.file = text.substr(0, end);
    frame.line = count == 2 ? numbers[1] : numbers[0];
    frame.column = count == 2 ? numbers[0] : 0;
    return true;
}

// The last group between parentheses at the end of `text`, as written, with its start; npos
// when `text` does not end with one.
std::size_t last_group(const std::string &text) {
    if (text.empty() || text.back() != ')') {
        return std::string::npos;
    }
    int depth = 0;
    for (std::size_t i = text.size(); i > 0; i--) {
        const char c = text[i - 1];
        depth += c == ')' ? 1 : c == '(' ? -1 : 0;
        if (depth == 0) {
            return i - 1;
        }
    }
    return std::string::npos;
}

// A sanitizer's frame: "    #3 0x55f2 in main /home/a/filsum.cpp:41:5", "    #1 0x7f in
// operator new[](unsigned long) (/lib/libasan.so.8+0xb9628) (BuildId: 4f35...)" or "    #4
// 0x55 (/tmp/programa+0x63e0)". False when the line is none.
bool sanitizer_frame(const std::string &line, Frame &frame) {
    const std::string text = trim(line);
    if (text.size() < 2 || text[0] != '#' ||
        std::isdigit(static_cast<unsigned char>(text[1])) == 0) {
        return false;
    }
    std::size_t at = text.find(' ');
    if (at == std::string::npos) {
        return false;
    }
    std::string rest = trim(text.substr(at));
    if (starts_with(rest, "0x")) {
        const std::size_t space = rest.find(' ');
        rest = space == std::string::npos ? "" : trim(rest.substr(space));
    }
    frame = Frame();
    const std::size_t build = rest.rfind(" (BuildId: ");
    if (build != std::string::npos && rest.back() == ')') {
        rest.resize(build);
    }
    const bool named = starts_with(rest, "in ");
    if (named) {
        rest = rest.substr(3);
    }
    const std::size_t group = last_group(rest);
    if (group != std::string::npos && has(rest.substr(group), "+0x")) {
        frame.module = rest.substr(group + 1, rest.find("+0x", group) - group - 1);
        frame.function = named ? trim(rest.substr(0, group)) : "";
        return true;
    }
    const std::size_t space = rest.rfind(' ');
    Frame where;
    if (space != std::string::npos && place(rest.substr(space + 1), where)) {
        where.function = named ? trim(rest.substr(0, space)) : "";
        // A function that the tool could not name.
        if (where.function == "??") {
            where.function.clear();
        }
        frame = where;
        return true;
    }
    frame.function = named ? rest : "";
    return true;
}

// A memcheck frame, after its mark: "   at 0x4011A6: calcular::hayRadio() (radimet.cpp:60)",
// "   by 0x49809FE: std::ostream& std::ostream::_M_insert<double>(double) (in /usr/lib/...)",
// "   by 0x4950262: ??? (in /usr/lib/...)". False when the line is none.
bool memcheck_frame(const std::string &line, Frame &frame) {
    const std::string text = trim(line);
    if (!starts_with(text, "at 0x") && !starts_with(text, "by 0x")) {
        return false;
    }
    const std::size_t colon = text.find(": ");
    frame = Frame();
    if (colon == std::string::npos) {
        return true;
    }
    std::string rest = text.substr(colon + 2);
    const std::size_t group = last_group(rest);
    if (group != std::string::npos) {
        const std::string inside = rest.substr(group + 1, rest.size() - group - 2);
        if (starts_with(inside, "in ")) {
            frame.module = inside.substr(3);
        } else {
            place(inside, frame);
        }
        rest = trim(rest.substr(0, group));
    }
    frame.function = rest == "???" ? "" : rest;
    return true;
}

// The frames that follow line `at` of `lines`, read with `read`; `at` is left after them.
template <typename Reader>
std::vector<Frame> frames_from(const std::vector<std::string> &lines, std::size_t &at,
                               Reader read) {
    std::vector<Frame> frames;
    Frame frame;
    while (at < lines.size() && read(lines[at], frame)) {
        frames.push_back(frame);
        at++;
    }
    return frames;
}

// A type between quotes after "type '": "int", "int [10]".
std::string quoted_type(const std::string &text) {
    return between(text, "type '", "'");
}

// ---------------------------------------------------------------------------------------------
// UndefinedBehaviorSanitizer: "FILE:LINE:COLUMN: runtime error: WORDS", the stack after it.

void read_undefined(Report &report, const std::string &words) {
    report.text = words;
    report.type = quoted_type(words);
    const std::size_t cannot = words.find(" cannot be represented in type '");
    if (starts_with(words, "signed integer overflow: ") && cannot != std::string::npos) {
        report.kind = "signed-integer-overflow";
        const std::string operation = words.substr(25, cannot - 25);
        const std::size_t first = operation.find(' ');
        const std::size_t second = operation.find(' ', first + 1);
        if (first != std::string::npos && second != std::string::npos) {
            report.operands = {operation.substr(0, first), operation.substr(second + 1)};
            report.operation = operation.substr(first + 1, second - first - 1);
        }
    } else if (starts_with(words, "negation of ") && cannot != std::string::npos) {
        report.kind = "signed-integer-overflow";
        report.operation = "-";
        report.operands = {words.substr(12, cannot - 12)};
    } else if (starts_with(words, "division of ") && cannot != std::string::npos) {
        report.kind = "signed-integer-overflow";
        report.operation = "/";
        const std::string operation = words.substr(12, cannot - 12);
        const std::size_t by = operation.find(" by ");
        report.operands = {operation.substr(0, by),
                           by == std::string::npos ? "" : operation.substr(by + 4)};
    } else if (has(words, "division by zero")) {
        report.kind = "division-by-zero";
    } else if (starts_with(words, "index ") && has(words, " out of bounds for type '")) {
        report.kind = "index-out-of-bounds";
        report.index = number(words.substr(6));
        std::string type = quoted_type(words);
        // GCC writes "int [10]", Clang "int[10]": the array's type is kept as GCC writes it.
        const std::size_t bracket = type.find('[');
        if (bracket != std::string::npos && bracket > 0 && type[bracket - 1] != ' ') {
            type.insert(bracket, " ");
        }
        report.array_type = type;
    } else if (has(words, "null pointer")) {
        report.kind = "null-pointer";
        report.access = starts_with(words, "load of")    ? "read"
                        : starts_with(words, "store to") ? "write"
                                                         : "";
    } else if (starts_with(words, "load of value ") && has(words, "not a valid value")) {
        report.kind = "invalid-value";
        report.operands = {words.substr(14, words.find(',') - 14)};
        report.access = "read";
    } else if (starts_with(words, "shift exponent ")) {
        report.kind = "shift";
        report.operation = "<<";
        report.operands = {words.substr(15, words.find(' ', 15) - 15)};
    } else if (starts_with(words, "left shift of ")) {
        report.kind = "shift";
        report.operation = "<<";
        const std::string rest = words.substr(14);
        const std::size_t by = rest.find(" by ");
        if (starts_with(rest, "negative value ")) {
            report.operands = {rest.substr(15)};
        } else if (by != std::string::npos) {
            report.operands = {rest.substr(0, by),
                               rest.substr(by + 4, rest.find(' ', by + 4) - by - 4)};
        }
    } else if (has(words, "is outside the range of representable values of type")) {
        report.kind = "float-cast-overflow";
        report.operands = {words.substr(0, words.find(' '))};
    } else if (has(words, "reached the end of a value-returning function")) {
        report.kind = "missing-return";
    } else if (has(words, "unreachable program point")) {
        report.kind = "unreachable";
    } else if (has(words, "misaligned address")) {
        report.kind = "misaligned";
    } else if (starts_with(words, "pointer index expression") ||
               starts_with(words, "addition of unsigned offset")) {
        report.kind = "pointer-overflow";
    } else {
        report.kind = "undefined-behavior";
    }
}

// ---------------------------------------------------------------------------------------------
// AddressSanitizer: "==PID==ERROR: AddressSanitizer: KIND on address ...", the access, the
// stack, and what the address is.

std::string address_kind(const std::string &words) {
    if (starts_with(words, "attempting double-free")) {
        return "double-free";
    }
    if (starts_with(words, "attempting free on address which was not malloc()-ed")) {
        return "bad-free";
    }
    std::size_t end = 0;
    while (end < words.size() && words[end] != ' ' && words[end] != ':' && words[end] != '(') {
        end++;
    }
    return words.substr(0, end);
}

// "Address 0x... is located in stack of thread T0 at offset 480 in frame", its frame, and the
// frame's objects, one of them marked "<== Memory access at offset 480 overflows this variable".
void read_stack_object(const std::vector<std::string> &lines, std::size_t &at, Object &object) {
    object.where = Object::Where::stack;
    object.offset = number(between(lines[at], "at offset ", " "));
    at++;
    Frame frame;
    if (at < lines.size() && sanitizer_frame(lines[at], frame)) {
        object.function = frame.function;
        object.file = frame.file;
        object.frame_line = frame.line;
        at++;
    }
    for (; at < lines.size(); at++) {
        const std::string line = trim(lines[at]);
        if (starts_with(line, "HINT:") || starts_with(line, "SUMMARY:")) {
            break;
        }
        if (!starts_with(line, "[") || !has(line, "<==")) {
            continue;
        }
        const std::size_t comma = line.find(',');
        const std::size_t close = line.find(')');
        object.begin = number(line.substr(1));
        object.end = number(line.substr(comma + 1, close - comma - 1));
        object.name = between(line, "'", "'");
        object.line = number(between(line, "(line ", ")"));
    }
}

// "0x... is located 4 bytes to the right of 24-byte region [0x...,0x...)" (or "after",
// "before", "to the left of", "inside of"), and of a global: "... of global variable 'tabla'
// defined in 'k.cpp:5:5' (0x...) of size 20".
void read_region(const std::string &line, Object &object) {
    const long distance = number(between(line, "is located ", " "));
    long size = 0;
    if (has(line, "global variable '")) {
        object.where = Object::Where::global;
        object.name = between(line, "global variable '", "'");
        Frame defined;
        if (place(between(line, "defined in '", "'"), defined)) {
            object.file = defined.file;
            object.line = defined.line;
        }
        const std::size_t of_size = line.rfind("of size ");
        size = of_size == std::string::npos ? 0 : number(line.substr(of_size + 8));
    } else {
        object.where = Object::Where::heap;
        size = number(between(line, "of ", "-byte region"));
    }
    object.begin = 0;
    object.end = size;
    if (has(line, "to the right of") || has(line, "bytes after")) {
        object.offset = size + distance;
    } else if (has(line, "to the left of") || has(line, "bytes before")) {
        object.offset = -distance;
    } else {
        object.offset = distance;
    }
}

void read_address(Report &report, const std::vector<std::string> &lines, std::size_t &at,
                  const std::string &words) {
    report.tool = "AddressSanitizer";
    report.text = words;
    report.kind = address_kind(words);
    // The address follows "on address " or, for a double free, "on ".
    const std::size_t on = words.find(" on ");
    const std::string after = on == std::string::npos ? "" : words.substr(on + 4) + " ";
    const std::string address = starts_with(after, "address 0x") ? between(after, "address 0x", " ")
                                : starts_with(after, "0x") ? after.substr(2, after.find(' ') - 2)
                                                           : "";
    if (!address.empty() && std::strtoull(address.c_str(), nullptr, 16) < 4096) {
        report.null_address = true;
    }
    at++;
    Frame probe;
    for (; at < lines.size(); at++) {
        std::string rest;
        const std::string line = trim(lines[at]);
        if (marked(lines[at], rest) && (has(rest, "ABORTING") || has(rest, "ERROR:"))) {
            break;
        }
        if (starts_with(line, "READ of size ") || starts_with(line, "WRITE of size ")) {
            report.access = line[0] == 'R' ? "read" : "write";
            report.size = number(line.substr(line.find("size ") + 5));
        } else if (has(line, "caused by a READ memory access")) {
            report.access = "read";
        } else if (has(line, "caused by a WRITE memory access")) {
            report.access = "write";
        } else if (has(line, "address points to the zero page")) {
            report.null_address = true;
        } else if (report.frames.empty() && sanitizer_frame(line, probe)) {
            report.frames = frames_from(lines, at, sanitizer_frame);
            at--;
        } else if (has(line, "is located in stack of thread")) {
            read_stack_object(lines, at, report.object);
            at--;
        } else if (has(line, " is located ") &&
                   (has(line, "-byte region") || has(line, "global variable"))) {
            read_region(line, report.object);
        } else if (starts_with(line, "allocated by thread") ||
                   starts_with(line, "previously allocated by thread")) {
            at++;
            report.object.allocated = frames_from(lines, at, sanitizer_frame);
            at--;
        } else if (starts_with(line, "freed by thread")) {
            at++;
            report.object.freed = frames_from(lines, at, sanitizer_frame);
            at--;
        } else if (starts_with(line, "SUMMARY:")) {
            at++;
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// MemorySanitizer: "==PID==WARNING: MemorySanitizer: use-of-uninitialized-value", the stack,
// and where the value came from.

void read_memory(Report &report, const std::vector<std::string> &lines, std::size_t &at,
                 const std::string &words) {
    report.tool = "MemorySanitizer";
    report.text = words;
    report.kind = address_kind(words);
    at++;
    report.frames = frames_from(lines, at, sanitizer_frame);
    for (; at < lines.size(); at++) {
        const std::string line = trim(lines[at]);
        if (starts_with(line, "SUMMARY:") || line == "Exiting") {
            at++;
            break;
        }
        if (starts_with(line, "Uninitialized value was created by an allocation of '")) {
            report.origin = "stack";
            report.origin_name = between(line, "allocation of '", "'");
            report.origin_function = between(line, "function '", "'");
        } else if (starts_with(line, "Uninitialized value was created by a heap allocation")) {
            report.origin = "heap";
        } else if (!starts_with(line, "Uninitialized value was created")) {
            continue;
        }
        at++;
        report.origin_frames = frames_from(lines, at, sanitizer_frame);
        at--;
    }
}

// ---------------------------------------------------------------------------------------------
// Valgrind's memcheck: every line marked "==PID==", an error's first line after one space, the
// frames and what the address is after more.

std::string memcheck_kind(const std::string &words, Report &report) {
    if (has(words, "uninitialised")) {
        return "uninitialized-value";
    }
    if (starts_with(words, "Invalid read of size ") ||
        starts_with(words, "Invalid write of size ")) {
        report.access = words[8] == 'r' ? "read" : "write";
        report.size = number(words.substr(words.rfind(' ') + 1));
        return "invalid-access";
    }
    if (starts_with(words, "Invalid free()")) {
        return "bad-free";
    }
    if (starts_with(words, "Mismatched free()")) {
        return "alloc-dealloc-mismatch";
    }
    if (starts_with(words, "Stack overflow in thread")) {
        return "stack-overflow";
    }
    if (starts_with(words, "Process terminating with default action of signal")) {
        const std::string signal = between(words, "(SIG", ")");
        return signal == "SEGV" || signal == "ABRT" || signal == "FPE" || signal == "ILL" ||
                       signal == "BUS"
                   ? signal
                   : "signal";
    }
    return "";
}

// What memcheck says of an address, on the lines after an error's frames: "Address 0x... is 0
// bytes after a block of size 40 alloc'd", "... is 4 bytes inside a block of size 40 free'd",
// "... is not stack'd, malloc'd or (recently) free'd", with the frames of the block.
void read_memcheck_address(Report &report, const std::string &words) {
    const std::string address = between(words, "Address 0x", " ");
    if (!address.empty() && std::strtoull(address.c_str(), nullptr, 16) < 4096) {
        report.null_address = true;
    }
    if (!has(words, "a block of size ")) {
        return;
    }
    Object &object = report.object;
    object.where = Object::Where::heap;
    const long distance = number(between(words, " is ", " bytes"));
    object.end = number(between(words, "a block of size ", " "));
    object.offset = has(words, "bytes after")    ? object.end + distance
                    : has(words, "bytes before") ? -distance
                                                 : distance;
    if (has(words, "free'd")) {
        report.kind = report.kind == "bad-free" ? "double-free" : "heap-use-after-free";
    } else if (report.kind == "invalid-access") {
        report.kind = "heap-buffer-overflow";
    }
}

void read_memcheck(Report &report, const std::vector<std::string> &lines, std::size_t &at,
                   const std::string &words) {
    report.tool = "Memcheck";
    report.text = words;
    report.kind = memcheck_kind(words, report);
    at++;
    // Where the frames that follow go; none, after words that no stack follows.
    std::vector<Frame> *into = &report.frames;
    // An error's lines run to a marked line with nothing after the mark.
    for (; at < lines.size(); at++) {
        std::string rest;
        if (!marked(lines[at], rest)) {
            break;
        }
        const std::string line = trim(rest);
        Frame frame;
        if (line.empty()) {
            at++;
            break;
        }
        if (memcheck_frame(line, frame)) {
            if (into != nullptr) {
                into->push_back(frame);
            }
        } else if (starts_with(line, "Address 0x")) {
            read_memcheck_address(report, line);
            into = has(line, "free'd") ? &report.object.freed : &report.object.allocated;
        } else if (starts_with(line, "Access not within mapped region at address 0x")) {
            const std::string address = between(line + " ", "address 0x", " ");
            report.null_address = std::strtoull(address.c_str(), nullptr, 16) < 4096;
        } else if (starts_with(line, "Stack overflow in thread")) {
            report.kind = "stack-overflow";
        } else if (starts_with(line, "Block was alloc'd at")) {
            into = &report.object.allocated;
        } else if (starts_with(line, "Uninitialised value was created by a ")) {
            report.origin = has(line, "stack allocation") ? "stack" : "heap";
            into = &report.origin_frames;
        } else {
            // Other words (advice, a count of errors): what follows them is not the stack.
            into = nullptr;
        }
    }
    if (report.kind == "invalid-access" && report.null_address) {
        report.kind = "SEGV";
    }
}

// ---------------------------------------------------------------------------------------------
// The Windows checker's own report of a fault that ended the program, as Windows' debug API saw
// it: "Windows exception 0xc0000005 at 0x140001a2b writing address 0x0", and the frame that
// addr2line gives for the address, as a sanitizer writes one.

void read_windows(Report &report, const std::vector<std::string> &lines, std::size_t &at,
                  const std::string &words) {
    report.tool = "Windows";
    report.text = words;
    const unsigned long long code = std::strtoull(words.c_str(), nullptr, 16);
    report.kind = code == 0xC000001DULL   ? "ILL"
                  : code == 0xC0000005ULL ? "SEGV"
                  : code == 0xC00000FDULL ? "stack-overflow"
                  : code == 0xC0000094ULL ? "FPE"
                                          : "exception";
    const std::size_t address = words.find(" address 0x");
    if (address != std::string::npos) {
        report.access = has(words, " writing ") ? "write" : "read";
        report.null_address = std::strtoull(words.c_str() + address + 9, nullptr, 16) < 4096;
    }
    at++;
    report.frames = frames_from(lines, at, sanitizer_frame);
}

// The first line of a report, or false: `words` is what follows the tool's marks.
enum class Start { none, undefined, address, memory, memcheck, windows };

Start report_start(const std::string &line, std::string &words, Frame &where) {
    std::string rest;
    const std::size_t runtime_error = line.find(": runtime error: ");
    if (runtime_error != std::string::npos) {
        words = line.substr(runtime_error + 17);
        where = Frame();
        place(line.substr(0, runtime_error), where);
        return Start::undefined;
    }
    if (starts_with(line, "Windows exception 0x")) {
        words = line.substr(18);
        return Start::windows;
    }
    const bool with_mark = marked(line, rest);
    const std::string text = with_mark ? rest : line;
    for (const char *tool : {"ERROR: AddressSanitizer: ", "WARNING: MemorySanitizer: "}) {
        const std::size_t at = text.find(tool);
        if (at != std::string::npos) {
            words = text.substr(at + std::string(tool).size());
            return tool[0] == 'E' ? Start::address : Start::memory;
        }
    }
    if (with_mark && rest.size() > 1 && rest[0] == ' ' && rest[1] != ' ') {
        Report probe;
        if (!memcheck_kind(trim(rest), probe).empty()) {
            words = trim(rest);
            return Start::memcheck;
        }
    }
    return Start::none;
}

// A line that the tools or the C++ runtime write and the program does not.
bool tools_line(const std::string &line) {
    std::string rest;
    const bool rule = line.size() >= 40 && line.find_first_not_of('=') == std::string::npos;
    return rule || marked(line, rest) || has(line, "Sanitizer:DEADLYSIGNAL") ||
           starts_with(line, "terminate called after throwing an instance of") ||
           starts_with(line, "terminate called without an active exception") ||
           (starts_with(line, "  what():  "));
}

} // namespace

std::string base_name(const std::string &path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<Report> parse(const std::string &text) {
    const std::vector<std::string> lines = text_lines(text);
    std::vector<Report> reports;
    std::size_t at = 0;
    // The C++ runtime names an exception that nothing caught before the report of its abort.
    const std::string throwing = "terminate called after throwing an instance of '";
    std::string exception;
    while (at < lines.size()) {
        std::string words;
        Frame where;
        const Start start = report_start(lines[at], words, where);
        if (start == Start::none) {
            if (starts_with(lines[at], throwing)) {
                const std::string rest = lines[at].substr(throwing.size());
                exception = rest.substr(0, rest.find('\''));
            }
            at++;
            continue;
        }
        Report report;
        report.exception = exception;
        exception.clear();
        if (start == Start::undefined) {
            report.tool = "UndefinedBehaviorSanitizer";
            read_undefined(report, words);
            at++;
            // Notes, and the memory that they show, may come before the stack.
            std::string note;
            Frame skipped;
            while (at < lines.size() && !trim(lines[at]).empty() &&
                   !sanitizer_frame(lines[at], skipped) &&
                   report_start(lines[at], note, skipped) == Start::none) {
                at++;
            }
            report.frames = frames_from(lines, at, sanitizer_frame);
            // The error's own line names the expression's place; with no stack, it is the
            // only frame.
            report.place = where;
            if (report.frames.empty() && where.line != 0) {
                report.frames.push_back(where);
            }
        } else if (start == Start::address) {
            read_address(report, lines, at, words);
        } else if (start == Start::memory) {
            read_memory(report, lines, at, words);
        } else if (start == Start::windows) {
            read_windows(report, lines, at, words);
        } else {
            read_memcheck(report, lines, at, words);
            // Memcheck says a stack overflow twice, the second time with the stack.
            if (report.frames.empty()) {
                continue;
            }
        }
        reports.push_back(report);
    }
    return reports;
}

std::string own_output(const std::string &text) {
    std::string own;
    for (const std::string &line : text_lines(text)) {
        std::string words;
        Frame where;
        const Start start = report_start(line, words, where);
        // A sanitizer stops the program at its report; under memcheck it may go on.
        if (start != Start::none && start != Start::memcheck) {
            break;
        }
        if (!tools_line(line)) {
            own += line + "\n";
        }
    }
    if (!text.empty() && text.back() != '\n' && !own.empty()) {
        own.pop_back();
    }
    return own;
}

} // namespace runtime
