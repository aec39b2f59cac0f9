// A failed case's report put together: its heading, the typed input, the expected and the
// obtained screens as numbered listings, and the sentences that say what went wrong, cut to
// the width of a console.
#include "report.h"

#include <algorithm>

#include "difference.h"
#include "heading.h"
#include "text/utf8.h"

namespace report {

namespace {

// How much of an obtained dialogue is shown beyond the expected one.
constexpr std::size_t extra_lines = 20;

// Finds the end first and then stops the start at it, so a text of blanks alone gives an empty
// string. The casts keep the bytes of a multibyte character from becoming negative where char is
// signed.
std::string trimmed(const std::string &text) {
    std::size_t end = text.size();
    while (end > 0 && utf8::blank(static_cast<unsigned char>(text[end - 1]))) {
        end--;
    }
    std::size_t start = 0;
    while (start < end && utf8::blank(static_cast<unsigned char>(text[start]))) {
        start++;
    }
    return text.substr(start, end - start);
}

// Returns one sentence that explains the marks in these lines, or nothing when there are none. It
// has to follow the same rules as visible(): only the first `shown_width` characters count, so a
// tab beyond them, which is not drawn, is not explained either. A mark added to visible() needs
// its case here.
std::vector<std::string> legend(const std::vector<std::string> &lines) {
    bool tab = false, trailing = false, carriage = false, control = false, long_line = false;
    for (const std::string &line : lines) {
        const std::u32string all = utf8::decode(line);
        const std::u32string shown = all.substr(0, shown_width);
        for (const char32_t c : shown) {
            tab = tab || c == U'\t';
            carriage = carriage || c == U'\r';
            control = control || (c < 0x20 && c != U'\t' && c != U'\r');
        }
        // Looks at the part that is shown, as visible() does: a blank that ends up last because of
        // the cut is drawn as a dot too.
        trailing = trailing || (!shown.empty() && shown.back() == U' ');
        long_line = long_line || all.size() > shown_width;
    }
    std::vector<std::string> marks;
    if (tab) {
        marks.emplace_back("→ es un tabulador");
    }
    if (trailing) {
        marks.emplace_back("· es un espacio al final de la línea");
    }
    if (carriage) {
        marks.emplace_back("␍ es un retorno de carro");
    }
    if (control) {
        marks.emplace_back("␀ (o un signo parecido) es otro carácter de control");
    }
    if (long_line) {
        marks.emplace_back("… corta una línea demasiado larga");
    }
    if (marks.empty()) {
        return {};
    }
    std::string text;
    for (std::size_t i = 0; i < marks.size(); i++) {
        // Joins the marks as a Spanish list: two give «a y b», three give «a, b y c».
        text += i == 0 ? "" : i + 1 == marks.size() ? " y " : ", ";
        text += marks[i];
    }
    return {"En estas líneas, " + text + "."};
}

// `counted` false: the lines are only those kept of a program stopped for writing too much, and
// how many more it wrote is not known.
std::vector<std::string> listing(const std::vector<std::string> &lines, int mark, std::size_t limit,
                                 bool counted = true) {
    // The report passes the expected screen's own size as its limit, so only the obtained screen
    // can be shortened.
    const std::size_t count = std::min(lines.size(), limit);
    std::vector<std::string> rows;
    for (std::size_t n = 0; n < count; n++) {
        std::string number = std::to_string(n + 1);
        // Aligns the numbers to the right in three columns: "7" becomes "  7". The size is tested
        // first because the subtraction is unsigned and would wrap around for a number of four
        // digits.
        number.insert(0, number.size() < 3 ? 3 - number.size() : 0, ' ');
        std::string row =
            (static_cast<int>(n) == mark ? "> " : "  ") + number + " | " + visible(lines[n]);
        // Removes the blank that the separator leaves after an empty line. Nothing of the line
        // itself is lost, because visible() has already turned its trailing spaces into dots.
        while (!row.empty() && row.back() == ' ') {
            row.pop_back();
        }
        rows.push_back(row);
    }
    if (count < lines.size()) {
        rows.push_back(counted
                           ? "        … y " + std::to_string(lines.size() - count) + " líneas más"
                           : "        … y muchas líneas más");
    }
    if (lines.empty()) {
        rows.emplace_back("        (nada)");
    }
    return rows;
}

// Shows each typed line in its own row. Typed "3\n\n5" gives a row for 3, one that says that only
// Enter was pressed, and one for 5 with the note that no Enter followed it.
std::vector<std::string> typed_input(const std::string &typed) {
    if (typed.empty()) {
#ifdef _WIN32
        return {"    (nada: la entrada se acaba enseguida, como con Ctrl-Z y Enter)"};
#else
        return {"    (nada: la entrada se acaba enseguida, como con Ctrl-D)"};
#endif
    }
    std::vector<std::string> lines = split_lines(typed);
    // split_lines() returns at least one element, and the last is what follows the final line
    // break: empty when the input ends with Enter.
    const std::string ending = lines.back();
    lines.pop_back();
    std::vector<std::string> rows;
    rows.reserve(lines.size() + 1);
    for (const std::string &line : lines) {
        rows.push_back(line.empty() ? "    (línea vacía: solo Enter)" : "    " + visible(line));
    }
    if (!ending.empty()) {
        rows.push_back("    " + visible(ending) + "   (sin Enter: ahí se acaba la entrada)");
    }
    return rows;
}

} // namespace

// Fills each line greedily, measuring words in characters and not in bytes, so accents do not
// shorten a line. A word longer than `width` is not cut and gets a line to itself. An empty text
// gives one empty line.
std::vector<std::string> wrap(const std::string &text, std::size_t width) {
    if (width == 0) {
        return {text};
    }
    std::vector<std::string> lines;
    std::string line;
    std::size_t line_length = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(' ', start);
        const std::string word = text.substr(start, end == std::string::npos ? end : end - start);
        const std::size_t length = utf8::decode(word).size();
        // The 1 is the space that would join the word. At width 10, «uno dos» takes 7, and «tres»
        // would make it 7 + 1 + 4 = 12, so it starts the next line.
        if (!line.empty() && line_length + 1 + length > width) {
            lines.push_back(line);
            line = word;
            line_length = length;
        } else if (line.empty()) {
            line = word;
            line_length = length;
        } else {
            line += " " + word;
            line_length += 1 + length;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    lines.push_back(line);
    return lines;
}

std::vector<std::string> wrap_keeping_code(std::string text, std::size_t width) {
    // Stands in for the spaces inside a piece of code while wrap() runs: wrap() cuts only at
    // spaces, and this character also counts as one, so the lengths do not change. The text must
    // not contain it already, because each one is turned into a space at the end.
    const char joined = '\x1f';
    for (std::size_t open = text.find('`'); open != std::string::npos;) {
        const std::size_t close = text.find('`', open + 1);
        if (close == std::string::npos) {
            // A backquote without its pair opens nothing, and the rest is wrapped as plain text.
            break;
        }
        // The length is in bytes, from one backquote to the other. A longer piece keeps its spaces
        // and may be cut, rather than forming one very long word.
        if (close - open < 40) {
            std::replace(text.begin() + static_cast<long>(open),
                         text.begin() + static_cast<long>(close), ' ', joined);
        }
        // Goes on after the closing backquote, so that it is not taken as the opening of the next
        // piece.
        open = text.find('`', close + 1);
    }
    std::vector<std::string> lines = wrap(text, width);
    for (std::string &line : lines) {
        std::replace(line.begin(), line.end(), joined, ' ');
    }
    return lines;
}

// Leaves `fault` empty, for the caller to fill in if one was found. Only what the program wrote
// goes through utf8::readable(); the expected text is kept as given.
Case case_of(const std::string &title, const std::string &typed, const std::string &expected,
             const std::string &out, const std::string &err, Stopped stopped,
             const std::string &ending) {
    Case shown;
    shown.title = title;
    shown.typed = typed;
    shown.expected = expected;
    shown.obtained = utf8::readable(out);
    shown.errors = utf8::readable(err);
    shown.stopped = stopped;
    // A program stopped by the check has its own sentence in learner_report(), so whatever ending
    // came with it is dropped.
    if (stopped == Stopped::no) {
        shown.ending = ending;
    }
    return shown;
}

// Gathers the sentences first, since they decide whether there is a report at all, and then writes
// the rows: heading, input, both listings and the sentences. `width` affects only the sentences
// and the fault; the listings keep the limit set by visible().
std::vector<std::string> learner_report(const Reads &reads, const Case &run, std::size_t width) {
    const std::vector<std::string> expected = screen(reads, run.typed, run.expected);
    const std::vector<std::string> obtained = screen(reads, run.typed, run.obtained);
    std::vector<std::string> sentences;
    if (run.stopped == Stopped::timeout) {
        sentences.emplace_back(
            "Tu programa no terminó a tiempo y la comprobación lo paró: puede que "
            "un bucle no acabe nunca. Arriba está lo que mostró hasta entonces.");
    } else if (run.stopped == Stopped::output) {
        sentences.emplace_back(
            "Tu programa escribió demasiado sin terminar y la comprobación lo paró: "
            "seguramente un bucle que no acaba. Arriba está el principio de lo que "
            "mostró.");
    } else if (!run.ending.empty()) {
        sentences.push_back(run.ending);
    }
    if (!run.errors.empty()) {
        sentences.push_back(
            "Tu programa escribió en la salida de errores (std::cerr), y la comprobación "
            "no lo acepta: quita esas líneas. Escribió: " +
            quoted(trimmed(run.errors)) + ".");
    }
    Difference found = difference(expected, obtained);
    // The screens can match while the texts do not, for example when only the last line break is
    // missing or the difference lies past what screen() renders. The line stays at -1 then, so no
    // row gets the mark.
    if (found.sentence.empty() && run.expected != run.obtained) {
        found.sentence =
            "La diferencia no se ve en pantalla: " + hidden_difference(run.expected, run.obtained);
    }
    // The case passes only when nothing differs, no sentence was added and no fault was found: a
    // fault makes a report even if the output is right.
    if (found.sentence.empty() && sentences.empty() && run.fault.empty()) {
        return {};
    }
    if (!found.sentence.empty()) {
        sentences.push_back(found.sentence);
    }
    std::vector<std::string> rows = {heading::line(run.title), "",
                                     "La entrada que recibe el programa, línea a línea:"};
    for (const std::string &row : typed_input(run.typed)) {
        rows.push_back(row);
    }
    rows.emplace_back("");
    rows.emplace_back("Lo que debería mostrar la pantalla:");
    for (const std::string &row : listing(expected, found.line, expected.size())) {
        rows.push_back(row);
    }
    rows.emplace_back("");
    rows.emplace_back("Lo que muestra tu programa:");
    // With 3 expected lines, at most 23 obtained ones are listed. After a stop for too much output
    // the number of lines left out is not given, because only part of the output was kept.
    for (const std::string &row : listing(obtained, found.line, expected.size() + extra_lines,
                                          run.stopped != Stopped::output)) {
        rows.push_back(row);
    }
    rows.emplace_back("");
    // A program that ended badly stopped in the middle of its line: that is no missing line
    // break.
    if (!run.expected.empty() && run.expected.back() == '\n' && !run.obtained.empty() &&
        run.obtained.back() != '\n' && run.stopped == Stopped::no && run.ending.empty() &&
        run.fault.empty()) {
        sentences.emplace_back("La última línea de tu programa no termina con un salto de línea.");
    }
    // Both screens go to legend() together, so a mark that appears in both is explained once.
    std::vector<std::string> all = expected;
    all.insert(all.end(), obtained.begin(), obtained.end());
    for (const std::string &sentence : legend(all)) {
        sentences.push_back(sentence);
    }
    // How it ended comes first, then the fault's explanation, a paragraph of its own.
    const auto add_fault = [&rows, &run, width]() {
        for (const std::string &line : wrap_keeping_code(run.fault, width)) {
            rows.push_back(line);
        }
    };
    // With no sentences the loop below does not run, so the fault has to be written here.
    if (sentences.empty() && !run.fault.empty()) {
        add_fault();
    }
    for (std::size_t i = 0; i < sentences.size(); i++) {
        for (const std::string &line : wrap(sentences[i], width)) {
            rows.push_back(line);
        }
        // The fault goes after the first sentence, between empty rows; the second one is added
        // only if more sentences follow, so the report does not end with an empty row.
        if (i == 0 && !run.fault.empty()) {
            rows.emplace_back("");
            add_fault();
            if (sentences.size() > 1) {
                rows.emplace_back("");
            }
        }
    }
    return rows;
}

} // namespace report
