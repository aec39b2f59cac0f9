#include "diagnostics.h"

#include <cctype>

namespace diagnostics {

namespace {

const char *const kinds[] = {"fatal error", "error", "warning", "note"};

std::string plain_quotes(std::string text) {
    const std::string curly[] = {"\u2018", "\u2019", "\u201C", "\u201D"};
    for (const std::string &quote : curly) {
        for (std::size_t at = 0; (at = text.find(quote, at)) != std::string::npos;) {
            text.replace(at, quote.size(), "'");
        }
    }
    // A linker opens a name with a backquote.
    for (char &c : text) {
        if (c == '`') {
            c = '\'';
        }
    }
    return text;
}

bool all_digits(const std::string &text) {
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) {
            return false;
        }
    }
    return true;
}

// Takes a trailing ":NUMBER" off `place` into `number`.
bool take_number(std::string &place, long &number) {
    const std::size_t colon = place.rfind(':');
    if (colon == std::string::npos || !all_digits(place.substr(colon + 1))) {
        return false;
    }
    number = std::strtol(place.c_str() + colon + 1, nullptr, 10);
    place.erase(colon);
    return true;
}

// "file:line:column", "file:line", or a tool's name ("clang++", "wasm-ld", "collect2").
void read_place(std::string place, Message &message) {
    long last = 0;
    if (take_number(place, last)) {
        long first = 0;
        if (take_number(place, first)) {
            message.line = first;
            message.column = last;
        } else {
            message.line = last;
        }
        if (place.compare(0, 2, "./") == 0 || place.compare(0, 2, ".\\") == 0) {
            place.erase(0, 2);
        }
        message.file = place;
    }
}

bool read_header(const std::string &line, Message &message) {
    for (const char *kind : kinds) {
        const std::string marker = std::string(": ") + kind + ": ";
        const std::size_t at = line.find(marker);
        // A Windows path's drive letter has a colon, but no space after it.
        if (at == std::string::npos || at == 0) {
            continue;
        }
        message.header = line;
        message.kind = std::string(kind) == "fatal error" ? "error" : kind;
        message.text = plain_quotes(line.substr(at + marker.size()));
        read_place(line.substr(0, at), message);
        message.linker = message.file.empty() && line.find("ld") != std::string::npos &&
                         message.text.find("undefined") != std::string::npos;
        return true;
    }
    return false;
}

// GNU ld's "place: undefined reference to `name'", where place is "file:line" (a program built
// with debugging information), "file:(.text+0x17)" or "(.text+0x17)".
bool read_linker(const std::string &line, Message &message) {
    const std::string markers[] = {": undefined reference to ", ": multiple definition of "};
    for (const std::string &marker : markers) {
        const std::size_t at = line.find(marker);
        if (at == std::string::npos) {
            continue;
        }
        message.header = line;
        message.kind = "error";
        message.linker = true;
        message.text = plain_quotes(line.substr(at + 2));
        std::string place = line.substr(0, at);
        // "/usr/bin/ld: file:line": the tool's name before the place.
        const std::size_t tool = place.rfind(": ");
        if (tool != std::string::npos) {
            place.erase(0, tool + 2);
        }
        if (place.find('(') == std::string::npos) {
            read_place(place, message);
        }
        return true;
    }
    return false;
}

} // namespace

std::vector<Message> parse(const std::string &output) {
    std::vector<Message> messages;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) {
            end = output.size();
        }
        std::string line = output.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        Message message;
        if (!read_header(line, message) && !read_linker(line, message)) {
            continue;
        }
        if (message.kind == "note" && !messages.empty()) {
            messages.back().notes.push_back(message);
        } else if (message.kind != "note") {
            messages.push_back(message);
        }
    }
    return messages;
}

bool only_repeats(const Message &message) {
    const char *const repeats[] = {"ld returned", "linker command failed",
                                   "warnings being treated as errors", "compilation terminated"};
    for (const char *repeat : repeats) {
        if (message.text.find(repeat) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace diagnostics
