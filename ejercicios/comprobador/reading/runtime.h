// What the runtime checks wrote when a learner's program went wrong as it ran, read as a list of
// reports: AddressSanitizer's, UndefinedBehaviorSanitizer's and MemorySanitizer's (GCC's and
// Clang's, and the page's, which writes the same formats), Valgrind's memcheck, and the Windows
// checker's own line for a fault that Windows' debug API saw ("Windows exception 0xc000001d at
// 0x140001a2b", with the frame that addr2line gives for the address). Each keeps
// what an explanation needs: the kind, the access, the frames innermost first, the object that
// the access touched, the operation and its operands, where a value never given came from.
#ifndef COMPROBADOR_RUNTIME_H
#define COMPROBADOR_RUNTIME_H

#include <string>
#include <vector>

namespace runtime {

// A call in a report's stack: its function as the tool names it ("SumarMatrix(int (*) [10], int,
// int)"), its file as the tool names it (a whole path, or only a name), line and column (0 when
// not known), or the program or library it is in when the tool names no file.
struct Frame {
    std::string function;
    std::string file;
    long line = 0;
    long column = 0;
    std::string module;
};

// What an access touched, as the tool describes it.
struct Object {
    enum class Where { unknown, stack, global, heap };
    Where where = Where::unknown;
    std::string name;     // a stack variable's or a global's
    std::string function; // the function whose frame holds a stack variable
    std::string file;     // where it is declared: a stack variable's function's file, a global's
    long line = 0;        // the line of its declaration
    // Where a stack variable's function stood: its first line natively, the line that it was
    // running in the page, whose compile may not know the declarations' lines.
    long frame_line = 0;
    // Its bytes, [begin, end), and the access's byte, on one scale: a stack variable's place in
    // its frame; a global or a heap region from 0 to its size. The offset is below begin for an
    // access before it, at end or past it for one after it.
    long begin = 0;
    long end = 0;
    long offset = 0;
    std::vector<Frame> allocated; // where a heap region was allocated, and where it was freed
    std::vector<Frame> freed;
};

struct Report {
    // "AddressSanitizer", "UndefinedBehaviorSanitizer", "MemorySanitizer", "Memcheck" or
    // "Windows".
    std::string tool;
    // AddressSanitizer's own names ("stack-buffer-overflow", "heap-use-after-free",
    // "double-free", "bad-free", "stack-overflow", "SEGV", "ABRT", ...), and these, for what
    // the other tools name in words: "index-out-of-bounds", "signed-integer-overflow",
    // "division-by-zero", "null-pointer", "invalid-value", "shift", "float-cast-overflow",
    // "missing-return", "unreachable", "misaligned", "pointer-overflow", "undefined-behavior",
    // "uninitialized-value", "heap-buffer-overflow", "invalid-access" and "alloc-dealloc-mismatch";
    // for Windows' exceptions, "ILL", "SEGV", "stack-overflow", "FPE" or "exception".
    std::string kind;
    std::string text;          // the report's first line, after the tool's own marks
    std::string access;        // "read" or "write", when the report says
    long size = 0;             // the access's size in bytes, when the report says
    bool null_address = false; // an access at an address in the zero page: a null pointer
    std::vector<Frame> frames; // innermost first
    // Where UndefinedBehaviorSanitizer places the error ("FILE:LINE:COLUMN: runtime error"): the
    // operation's own column, which the innermost frame may not have.
    Frame place;
    Object object;
    // What an undefined operation was: "+", "-", "*", "/", "<<", its operands as the report
    // writes them (one for a negation, a shift's exponent, a value loaded, a value converted),
    // and the type it was of ("int", "bool"); an index and the array's type ("int [10]").
    std::string operation;
    std::vector<std::string> operands;
    std::string type;
    long index = -1;
    std::string array_type;
    // Where a value never given came from: "stack" or "heap", the variable and the function
    // that MemorySanitizer names, and the frames of its allocation.
    std::string origin;
    std::string origin_name;
    std::string origin_function;
    std::vector<Frame> origin_frames;
    // What the C++ runtime says was thrown when nothing caught it ("std::out_of_range"), from
    // its words on standard error before the report.
    std::string exception;
};

// The reports in what a program wrote on standard error (or what the page gives), in order.
std::vector<Report> parse(const std::string &text);

// What the program itself wrote on standard error, without the tools' words: the lines before
// the first report (every runtime check stops the program at its first), and none of Valgrind's,
// nor the C++ runtime's words for an exception that ended the program.
std::string own_output(const std::string &text);

// A file's name without its folders, whichever system named it.
std::string base_name(const std::string &path);

} // namespace runtime

#endif
