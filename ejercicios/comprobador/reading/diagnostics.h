// A compiler's output read as a list of messages: GCC's and Clang's (MinGW's GCC is GCC), the
// page's Clang, and their linkers' (GNU ld, LLD for WebAssembly).
#ifndef COMPROBADOR_DIAGNOSTICS_H
#define COMPROBADOR_DIAGNOSTICS_H

#include <string>
#include <vector>

namespace diagnostics {

struct Message {
    std::string header; // the message's first line, as the compiler wrote it
    std::string file;   // as the compiler names it, without a leading "./"; empty for a tool
    long line = 0;      // 0 when the message has no line
    long column = 0;
    std::string kind; // "error", "warning" or "note"; a fatal error is an error
    // The message's words, with every kind of quote made a plain ' (GCC writes ‘name’ in a
    // UTF-8 locale, a linker `name').
    std::string text;
    bool linker = false;
    std::vector<Message> notes; // the notes that follow it
    // The lines that follow its first line, as written: the code and its caret, a fix, its
    // notes and theirs, without the count of errors at the end or blank lines after them.
    std::vector<std::string> detail;
};

// The messages of an output, each note inside the message that it follows (a note with none
// before it is a message of its own). A line before the first message is left out.
std::vector<Message> parse(const std::string &output);

// A message that only repeats that the build failed ("ld returned 1 exit status", "all
// warnings being treated as errors"): nothing to explain.
bool only_repeats(const Message &message);

} // namespace diagnostics

#endif
