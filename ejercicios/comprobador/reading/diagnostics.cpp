#include "diagnostics.h"

#include "program.h"

#include <algorithm>
#include <cctype>

namespace diagnostics {

namespace {

const char *const kinds[] = {"fatal error", "error", "warning", "note"};

std::string plain_quotes(std::string text) {
    const std::string curly[] = {"‘", "’", "“", "”"};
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

// "file:line:column", "file:line", or a tool's name ("clang++", "wasm-ld", "collect2"); false
// for anything else, such as a line of code that happens to hold ": error: ".
bool read_place(std::string place, Message &message) {
    long last = 0;
    if (!take_number(place, last)) {
        return place.find_first_of(" \t\"'") == std::string::npos;
    }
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
    return true;
}

bool read_header(const std::string &line, Message &message) {
    // The code that a compiler quotes under a message ("   12 | cout << x;") is no message,
    // whatever its text says.
    if (line.empty() || line[0] == ' ' || line[0] == '\t') {
        return false;
    }
    for (const char *kind : kinds) {
        const std::string marker = std::string(": ") + kind + ": ";
        const std::size_t at = line.find(marker);
        // A Windows path's drive letter has a colon, but no space after it.
        if (at == std::string::npos || at == 0) {
            continue;
        }
        if (!read_place(line.substr(0, at), message)) {
            return false;
        }
        message.header = line;
        message.kind = std::string(kind) == "fatal error" ? "error" : kind;
        message.text = plain_quotes(line.substr(at + marker.size()));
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
            (void)read_place(place, message);
        }
        return true;
    }
    return false;
}

// Clang's last line, "2 errors generated." or "1 warning and 1 error generated.": no part of
// the message before it.
bool is_count(const std::string &line) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at <= line.size();) {
        const std::size_t space = std::min(line.find(' ', at), line.size());
        words.push_back(line.substr(at, space - at));
        at = space + 1;
    }
    const auto counted = [&words](std::size_t at) {
        const std::string &what = words[at + 1];
        return all_digits(words[at]) &&
               (what == "error" || what == "errors" || what == "warning" || what == "warnings");
    };
    if (words.size() == 3) {
        return counted(0) && words[2] == "generated.";
    }
    return words.size() == 6 && counted(0) && words[2] == "and" && counted(3) &&
           words[5] == "generated.";
}

} // namespace

std::vector<Message> parse(const std::string &output) {
    std::vector<Message> messages;
    for (const std::string &line : program::text_lines(output)) {
        Message message;
        if (!read_header(line, message) && !read_linker(line, message)) {
            if (!messages.empty() && !is_count(line)) {
                messages.back().detail.push_back(line);
            }
            continue;
        }
        if (message.kind == "note" && !messages.empty()) {
            messages.back().notes.push_back(message);
            messages.back().detail.push_back(line);
        } else {
            messages.push_back(message);
        }
    }
    for (Message &message : messages) {
        while (!message.detail.empty() &&
               message.detail.back().find_first_not_of(" \t") == std::string::npos) {
            message.detail.pop_back();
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
