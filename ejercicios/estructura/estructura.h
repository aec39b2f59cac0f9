// What the structure tests share: they compile with the learner's code, look at what an
// exercise teaches beyond the screen (a class, its base, its methods, a field), and say in
// Spanish what is missing, as the checker's report does.
#ifndef ESTRUCTURA_H
#define ESTRUCTURA_H

#include <iostream>
#include <string>
#include <vector>

// The report's heading, from the checker. A relative include, so that a structure test still
// compiles on its own, with no include folder.
#include "../comprobador/report/heading.h"

namespace estructura {

class Report {
  public:
    explicit Report(std::string title) : title_(std::move(title)) {}

    // Keeps `missing` for the report when `holds` is false; returns `holds`.
    bool require(bool holds, const std::string &missing) {
        if (!holds) {
            missing_.push_back(missing);
        }
        return holds;
    }

    // Writes the report, if anything is missing, and gives the test's exit status.
    int end() const {
        if (missing_.empty()) {
            return 0;
        }
        std::cout << heading::line(title_) << "\n\n";
        for (const std::string &sentence : missing_) {
            std::cout << wrapped(sentence);
        }
        return 1;
    }

  private:
    // Cut between words into lines of at most 78 characters, as the checker's sentences.
    static std::string wrapped(const std::string &sentence) {
        std::string out, line;
        std::size_t length = 0, start = 0;
        for (;;) {
            const std::size_t end = sentence.find(' ', start);
            const std::string word =
                sentence.substr(start, end == std::string::npos ? end : end - start);
            std::size_t characters = 0;
            for (const char c : word) {
                characters += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1 : 0;
            }
            if (!line.empty() && length + 1 + characters > 78) {
                out += line + "\n";
                line.clear();
                length = 0;
            }
            line += line.empty() ? word : " " + word;
            length += (length ? 1 : 0) + characters;
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
        return out + line + "\n";
    }

    std::string title_;
    std::vector<std::string> missing_;
};

} // namespace estructura

#endif
