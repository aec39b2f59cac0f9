// The terminal's screen of a dialogue, from the prompts that read the typed answers, and a
// screen's line made visible for a report.
#include "screen.h"

#include <algorithm>

#include "text/utf8.h"

namespace report {

namespace {

// What is rendered of an output at most: a flood of output is cut here.
constexpr std::size_t rendered = std::size_t{64} * 1024;

// True for an empty text as well. screen() relies on that to fetch the first typed line, when
// nothing is left over yet.
bool all_blank(const std::string &text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return utf8::blank(static_cast<unsigned char>(c)); });
}

// Skips what a formatted read such as std::cin >> n skips, so that the value can be matched from
// the very first character.
std::string without_leading_blanks(const std::string &text) {
    std::size_t at = 0;
    while (at < text.size() && utf8::blank(static_cast<unsigned char>(text[at]))) {
        at++;
    }
    return text.substr(at);
}

// Whether a whole number, as [+-]?digits, fits an int.
bool fits_int(const std::string &number) {
    std::size_t at = 0;
    const bool negative = !number.empty() && number[0] == '-';
    if (!number.empty() && (number[0] == '-' || number[0] == '+')) {
        at = 1;
    }
    // Drops leading zeros but keeps the last digit, so "000" becomes "0" and "0000000000042" is
    // not rejected for its length.
    while (at + 1 < number.size() && number[at] == '0') {
        at++;
    }
    const std::string digits = number.substr(at);
    // More than ten significant digits cannot fit an int, and ten cannot overflow the long long
    // below.
    if (digits.empty() || digits.size() > 10) {
        return false;
    }
    long long value = 0;
    for (const char digit : digits) {
        value = value * 10 + (digit - '0');
    }
    // The negative side reaches one further: "-2147483648" fits and "2147483648" does not.
    return negative ? value <= 2147483648LL : value <= 2147483647LL;
}

} // namespace

// Building a std::regex throws std::regex_error if the pattern is not valid.
Reads reads_from(const json::Value &reads) {
    Reads found;
    found.prompt = std::regex(reads["prompt"].string());
    found.value = std::regex(reads["value"].string());
    found.value_is_int = reads["value_is_int"].boolean();
    found.drops_line = reads["drops_line"].boolean();
    return found;
}

// Copies the output up to the end of each prompt, adds the typed line that the prompt makes the
// program read, and goes on. What a read leaves on its line serves the next prompt without a new
// echo: with "3 4" typed and a value of digits, the first prompt shows "3 4" and takes 3, and the
// second takes 4 and shows nothing typed.
std::vector<std::string> screen(const Reads &reads, const std::string &typed_text,
                                const std::string &written) {
    std::vector<std::string> typed = split_lines(typed_text);
    if (typed.back().empty()) {
        typed.pop_back(); // the line break at the end of the input
    }
    std::size_t next_line = 0;
    std::string left; // what is left of the line being read
    std::string shown;
    // The iterator below refers to this string, so it must stay alive and unchanged during the
    // loop.
    const std::string text = utf8::first_characters(written, rendered);
    std::size_t start = 0;
    for (auto found = std::sregex_iterator(text.begin(), text.end(), reads.prompt);
         found != std::sregex_iterator(); ++found) {
        const auto end = static_cast<std::size_t>(found->position() + found->length());
        shown += text.substr(start, end - start);
        start = end;
        // Blank lines are echoed and passed over until one has something to read. When the typed
        // lines run out, nothing more is echoed and the prompts simply follow each other.
        while (all_blank(left) && next_line < typed.size()) {
            left = typed[next_line++];
            shown += left + "\n";
        }
        left = without_leading_blanks(left);
        std::smatch taken;
        const bool matched =
            std::regex_search(left, taken, reads.value, std::regex_constants::match_continuous);
        const bool fits = matched && (!reads.value_is_int || fits_int(taken.str()));
        if (reads.drops_line && !fits) {
            // The rest of the line goes with the rejected answer, so the next prompt fetches a new
            // line. Without `drops_line`, text that does not match stays in `left`, and the next
            // prompt meets it again.
            left.clear();
        } else if (matched) {
            left = left.substr(static_cast<std::size_t>(taken.length()));
        }
    }
    // What follows the last prompt, or the whole text if no prompt was found.
    shown += text.substr(start);
    std::vector<std::string> lines = split_lines(shown);
    if (lines.back().empty()) {
        lines.pop_back(); // the cursor's line, after the last line break
    }
    return lines;
}

// Returns at least one element, so callers may use back() without a test: "a\n" gives "a" and "",
// and an empty text gives a single "".
std::vector<std::string> split_lines(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    lines.push_back(text.substr(start));
    return lines;
}

std::string visible(const std::string &line) {
    const std::u32string characters = utf8::decode(line);
    const std::u32string cut = characters.substr(0, shown_width);
    // Counts trailing spaces after the cut, so spaces just before the ellipsis become dots as
    // well. Only spaces count here; a tab at the end is drawn as an arrow.
    std::size_t body = cut.size();
    while (body > 0 && cut[body - 1] == U' ') {
        body--;
    }
    std::u32string shown;
    for (std::size_t i = 0; i < body; i++) {
        const char32_t c = cut[i];
        // Unicode's control pictures start at 0x2400 in the order of the control characters, so a
        // carriage return, 0x0D, becomes 0x240D, ␍. The tab is tested first because it is below
        // 0x20 too.
        shown += c == U'\t' ? U'→' : c < 0x20 ? static_cast<char32_t>(0x2400 + c) : c;
    }
    shown.append(cut.size() - body, U'·');
    if (characters.size() > shown_width) {
        shown += U'…';
    }
    return utf8::encode(shown);
}

std::string quoted(const std::string &text) {
    return "«" + visible(text) + "»";
}

} // namespace report
