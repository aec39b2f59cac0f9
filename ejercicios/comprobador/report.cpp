#include "report.h"

#include <algorithm>
#include <cstdint>

namespace report {

namespace {

// What is rendered of an output at most: a flood of output is cut here.
constexpr std::size_t rendered = std::size_t{64} * 1024;
// A line of a listing shows at most this many characters, so that a listing fits a console of
// 80 columns beside the line's number.
constexpr std::size_t shown_width = 70;
// How much of an obtained dialogue is shown beyond the expected one.
constexpr std::size_t extra_lines = 20;

// Texts are UTF-8; what is counted and cut is characters, so a line is worked on decoded.
std::u32string decode(const std::string &text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        char32_t code = byte;
        if (byte >= 0xF0) {
            length = 4;
            code = byte & 0x07U;
        } else if (byte >= 0xE0) {
            length = 3;
            code = byte & 0x0FU;
        } else if (byte >= 0xC0) {
            length = 2;
            code = byte & 0x1FU;
        }
        for (std::size_t k = 1; k < length && i + k < text.size(); k++) {
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3FU);
        }
        out += code;
        i += length;
    }
    return out;
}

std::string encode(const std::u32string &text) {
    std::string out;
    for (const char32_t code : text) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

// The first `count` characters of a UTF-8 text.
std::string first_characters(const std::string &text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size() && seen < count; seen++) {
        at++;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0U) == 0x80U) {
            at++;
        }
    }
    return text.substr(0, at);
}

std::vector<std::string> split_lines(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    lines.push_back(text.substr(start));
    return lines;
}

bool blank(char32_t c) {
    return c == ' ' || (c >= '\t' && c <= '\r') || (c >= 0x1C && c <= 0x1F) || c == 0x85 ||
           c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

bool all_blank(const std::string &text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return blank(static_cast<unsigned char>(c)); });
}

std::string without_leading_blanks(const std::string &text) {
    std::size_t at = 0;
    while (at < text.size() && blank(static_cast<unsigned char>(text[at]))) {
        at++;
    }
    return text.substr(at);
}

std::string trimmed(const std::string &text) {
    std::size_t end = text.size();
    while (end > 0 && blank(static_cast<unsigned char>(text[end - 1]))) {
        end--;
    }
    return without_leading_blanks(text.substr(0, end));
}

// Whether a whole number, as [+-]?digits, fits an int.
bool fits_int(const std::string &number) {
    std::size_t at = 0;
    const bool negative = !number.empty() && number[0] == '-';
    if (!number.empty() && (number[0] == '-' || number[0] == '+')) {
        at = 1;
    }
    while (at + 1 < number.size() && number[at] == '0') {
        at++;
    }
    const std::string digits = number.substr(at);
    if (digits.empty() || digits.size() > 10) {
        return false;
    }
    long long value = 0;
    for (const char digit : digits) {
        value = value * 10 + (digit - '0');
    }
    return negative ? value <= 2147483648LL : value <= 2147483647LL;
}

std::string visible_u32(const std::u32string &line) {
    const std::u32string cut = line.substr(0, shown_width);
    std::size_t body = cut.size();
    while (body > 0 && cut[body - 1] == U' ') {
        body--;
    }
    std::u32string shown;
    for (std::size_t i = 0; i < body; i++) {
        const char32_t c = cut[i];
        shown += c == U'\t' ? U'\u2192' : c < 0x20 ? static_cast<char32_t>(0x2400 + c) : c;
    }
    shown.append(cut.size() - body, U'\u00B7');
    if (line.size() > shown_width) {
        shown += U'\u2026';
    }
    return encode(shown);
}

std::string quoted(const std::string &text) {
    return "\u00AB" + visible(text) + "\u00BB";
}

std::string describe(const std::string &text) {
    return text.empty() ? "una l\u00EDnea en blanco" : quoted(text);
}

std::vector<std::string> legend(const std::vector<std::string> &lines) {
    bool tab = false, trailing = false, carriage = false, control = false, long_line = false;
    for (const std::string &line : lines) {
        const std::u32string all = decode(line);
        const std::u32string shown = all.substr(0, shown_width);
        for (const char32_t c : shown) {
            tab = tab || c == U'\t';
            carriage = carriage || c == U'\r';
            control = control || (c < 0x20 && c != U'\t' && c != U'\r');
        }
        trailing = trailing || (!shown.empty() && shown.back() == U' ');
        long_line = long_line || all.size() > shown_width;
    }
    std::vector<std::string> marks;
    if (tab) {
        marks.emplace_back("\u2192 es un tabulador");
    }
    if (trailing) {
        marks.emplace_back("\u00B7 es un espacio al final de la l\u00EDnea");
    }
    if (carriage) {
        marks.emplace_back("\u240D es un retorno de carro");
    }
    if (control) {
        marks.emplace_back("\u2400 (o un signo parecido) es otro car\u00E1cter de control");
    }
    if (long_line) {
        marks.emplace_back("\u2026 corta una l\u00EDnea demasiado larga");
    }
    if (marks.empty()) {
        return {};
    }
    std::string text;
    for (std::size_t i = 0; i < marks.size(); i++) {
        text += i == 0 ? "" : i + 1 == marks.size() ? " y " : ", ";
        text += marks[i];
    }
    return {"En estas l\u00EDneas, " + text + "."};
}

std::vector<std::string> listing(const std::vector<std::string> &lines, int mark,
                                 std::size_t limit) {
    const std::size_t count = std::min(lines.size(), limit);
    std::vector<std::string> rows;
    for (std::size_t n = 0; n < count; n++) {
        std::string number = std::to_string(n + 1);
        number.insert(0, number.size() < 3 ? 3 - number.size() : 0, ' ');
        std::string row =
            (static_cast<int>(n) == mark ? "> " : "  ") + number + " | " + visible(lines[n]);
        while (!row.empty() && row.back() == ' ') {
            row.pop_back();
        }
        rows.push_back(row);
    }
    if (count < lines.size()) {
        rows.push_back("        \u2026 y " + std::to_string(lines.size() - count) +
                       " l\u00EDneas m\u00E1s");
    }
    if (lines.empty()) {
        rows.emplace_back("        (nada)");
    }
    return rows;
}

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
        const std::size_t length = decode(word).size();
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

std::vector<std::string> typed_input(const std::string &typed) {
    if (typed.empty()) {
#ifdef _WIN32
        return {"    (nada: la entrada se acaba enseguida, como con Ctrl-Z y Enter)"};
#else
        return {"    (nada: la entrada se acaba enseguida, como con Ctrl-D)"};
#endif
    }
    std::vector<std::string> lines = split_lines(typed);
    const std::string ending = lines.back();
    lines.pop_back();
    std::vector<std::string> rows;
    rows.reserve(lines.size() + 1);
    for (const std::string &line : lines) {
        rows.push_back(line.empty() ? "    (l\u00EDnea vac\u00EDa: solo Enter)"
                                    : "    " + visible(line));
    }
    if (!ending.empty()) {
        rows.push_back("    " + visible(ending) + "   (sin Enter: ah\u00ED se acaba la entrada)");
    }
    return rows;
}

std::string character(const std::u32string &text, std::size_t offset) {
    switch (text[offset]) {
    case U'\r':
        return "un retorno de carro (\\r)";
    case U'\n':
        return "un salto de l\u00EDnea";
    case U'\t':
        return "un tabulador";
    case U' ':
        return "un espacio";
    default:
        return "\u00AB" + encode(text.substr(offset, 1)) + "\u00BB";
    }
}

// Where two outputs differ when their screens are the same: a character that a terminal does
// not show, or a line break missing at the very end.
std::string hidden(const std::string &expected_text, const std::string &obtained_text) {
    const std::u32string expected = decode(expected_text);
    const std::u32string obtained = decode(obtained_text);
    std::size_t offset = 0;
    while (offset < expected.size() && offset < obtained.size() &&
           expected[offset] == obtained[offset]) {
        offset++;
    }
    const std::string where = "en el car\u00E1cter " + std::to_string(offset + 1) + " ";
    if (offset >= obtained.size()) {
        return where + "se esperaba " + character(expected, offset) +
               ", pero tu programa no escribe nada m\u00E1s.";
    }
    if (offset >= expected.size()) {
        return where + "ya no se esperaba nada, pero tu programa escribe " +
               character(obtained, offset) + ".";
    }
    return where + "se esperaba " + character(expected, offset) + " y tu programa escribe " +
           character(obtained, offset) + ".";
}

const char *const memory_fault =
    "un acceso a memoria fuera de un arreglo, o a trav\u00E9s de un puntero no v\u00E1lido";
const char *const impossible_operation =
    "una operaci\u00F3n imposible, como dividir un entero entre 0";
const char *const stopped_itself =
    "el programa se detuvo a s\u00ED mismo (abort, o un assert que no se cumpli\u00F3)";
const char *const stack_overflow =
    "un desbordamiento de la pila: una funci\u00F3n que se llama a s\u00ED misma sin fin";

const char *const crash = "Tu programa termin\u00F3 de golpe por un error grave";

} // namespace

Reads reads_from(const json::Value &reads) {
    Reads found;
    found.prompt = std::regex(reads["prompt"].string());
    found.value = std::regex(reads["value"].string());
    found.value_is_int = reads["value_is_int"].boolean();
    found.drops_line = reads["drops_line"].boolean();
    return found;
}

std::vector<std::string> screen(const Reads &reads, const std::string &typed_text,
                                const std::string &written) {
    std::vector<std::string> typed = split_lines(typed_text);
    if (typed.back().empty()) {
        typed.pop_back(); // the line break at the end of the input
    }
    std::size_t next_line = 0;
    std::string left; // what is left of the line being read
    std::string shown;
    const std::string text = first_characters(written, rendered);
    std::size_t start = 0;
    for (auto found = std::sregex_iterator(text.begin(), text.end(), reads.prompt);
         found != std::sregex_iterator(); ++found) {
        const auto end = static_cast<std::size_t>(found->position() + found->length());
        shown += text.substr(start, end - start);
        start = end;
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
            left.clear();
        } else if (matched) {
            left = left.substr(static_cast<std::size_t>(taken.length()));
        }
    }
    shown += text.substr(start);
    std::vector<std::string> lines = split_lines(shown);
    if (lines.back().empty()) {
        lines.pop_back(); // the cursor's line, after the last line break
    }
    return lines;
}

std::string visible(const std::string &line) {
    return visible_u32(decode(line));
}

Difference difference(const std::vector<std::string> &expected,
                      const std::vector<std::string> &obtained) {
    const std::size_t common = std::min(expected.size(), obtained.size());
    for (std::size_t n = 0; n < common; n++) {
        if (expected[n] == obtained[n]) {
            continue;
        }
        const std::u32string want = decode(expected[n]);
        const std::u32string got = decode(obtained[n]);
        std::size_t column = 0;
        while (column < want.size() && column < got.size() && want[column] == got[column]) {
            column++;
        }
        // The words that differ are shown whole: from the blank before the first difference.
        while (column > 0 && !blank(want[column - 1])) {
            column--;
        }
        const std::string want_rest = encode(want.substr(column));
        const std::string got_rest = encode(got.substr(column));
        std::string how;
        if (want.empty() || got.empty()) {
            how = "se esperaba " + describe(expected[n]) + " y tu programa muestra " +
                  describe(obtained[n]);
        } else if (got_rest.empty()) {
            how = "a tu programa le falta el final, " + quoted(want_rest);
        } else if (want_rest.empty()) {
            how = "tu programa escribe de m\u00E1s al final, " + quoted(got_rest);
        } else {
            how = "se esperaba " + quoted(want_rest) + " y tu programa muestra " + quoted(got_rest);
        }
        return {static_cast<int>(n),
                "En la l\u00EDnea " + std::to_string(n + 1) + ", " + how + "."};
    }
    if (obtained.size() < expected.size()) {
        const std::size_t n = obtained.size();
        return {static_cast<int>(n), "A tu programa le falta la l\u00EDnea " +
                                         std::to_string(n + 1) + ": " + describe(expected[n]) +
                                         "."};
    }
    if (obtained.size() > expected.size()) {
        const std::size_t n = expected.size();
        return {static_cast<int>(n), "Tu programa muestra de m\u00E1s desde la l\u00EDnea " +
                                         std::to_string(n + 1) + ": " + describe(obtained[n]) +
                                         "."};
    }
    return {};
}

std::string exit_status_words(long status) {
    return "Tu programa termin\u00F3 con el estado " + std::to_string(status) +
           "; se esperaba 0 (return 0 en main).";
}

std::string signal_words(const std::string &name) {
    const char *cause = nullptr;
    if (name == "SIGSEGV" || name == "SIGBUS") {
        cause = memory_fault;
    } else if (name == "SIGFPE") {
        cause = impossible_operation;
    } else if (name == "SIGABRT") {
        cause = stopped_itself;
    } else if (name == "SIGILL") {
        cause = "una instrucci\u00F3n no v\u00E1lida, por ejemplo una funci\u00F3n que no devuelve "
                "su valor";
    } else if (name == "SIGKILL") {
        cause = "el sistema lo termin\u00F3, por ejemplo por usar demasiada memoria";
    }
    const std::string text = std::string(crash) + " (la se\u00F1al " + name + ")";
    return cause != nullptr ? text + ": " + cause + "." : text + ".";
}

std::string windows_fault_words(unsigned long code) {
    const char *cause = nullptr;
    switch (code) {
    case 0xC0000005UL:
        cause = memory_fault;
        break;
    case 0xC0000094UL:
        cause = impossible_operation;
        break;
    case 0xC00000FDUL:
        cause = stack_overflow;
        break;
    case 0xC0000409UL:
    case 3: // what abort() returns
        cause = stopped_itself;
        break;
    default:
        return "";
    }
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned long rest = code; rest > 0 || hex.empty(); rest /= 16) {
        hex.insert(hex.begin(), digits[rest % 16]);
    }
    return std::string(crash) + " (c\u00F3digo 0x" + hex + "): " + cause + ".";
}

std::string trap_words(const std::string &engine_message) {
    // A WebAssembly trap's message is the browser engine's own, in English.
    std::string message;
    for (const char c : engine_message) {
        message += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    const auto says = [&message](const char *words) {
        return message.find(words) != std::string::npos;
    };
    std::string cause = engine_message;
    if (says("out of bounds") || says("null function") || says("indirect call")) {
        cause = memory_fault;
    } else if (says("divide by zero") || says("division by zero") || says("remainder by zero") ||
               says("integer overflow")) {
        cause = impossible_operation;
    } else if (says("call stack") || says("stack overflow") || says("recursion")) {
        cause = stack_overflow;
    } else if (says("unreachable")) {
        cause =
            "una instrucci\u00F3n no v\u00E1lida, por ejemplo una funci\u00F3n que no devuelve su "
            "valor, o el programa se detuvo a s\u00ED mismo (abort)";
    }
    return std::string(crash) + ": " + cause + ".";
}

std::vector<std::string> learner_report(const Reads &reads, const Case &run, std::size_t width) {
    const std::vector<std::string> expected = screen(reads, run.typed, run.expected);
    const std::vector<std::string> obtained = screen(reads, run.typed, run.obtained);
    std::vector<std::string> sentences;
    if (run.stopped == Stopped::timeout) {
        sentences.emplace_back(
            "Tu programa no termin\u00F3 a tiempo y la comprobaci\u00F3n lo par\u00F3: puede que "
            "un bucle no acabe nunca. Arriba est\u00E1 lo que mostr\u00F3 hasta entonces.");
    } else if (run.stopped == Stopped::output) {
        sentences.emplace_back(
            "Tu programa escribi\u00F3 demasiado sin terminar y la comprobaci\u00F3n lo par\u00F3: "
            "seguramente un bucle que no acaba. Arriba est\u00E1 el principio de lo que "
            "mostr\u00F3.");
    } else if (!run.ending.empty()) {
        sentences.push_back(run.ending);
    }
    if (!run.errors.empty()) {
        sentences.push_back(
            "Tu programa escribi\u00F3 en la salida de errores (std::cerr), y la comprobaci\u00F3n "
            "no lo acepta: quita esas l\u00EDneas. Escribi\u00F3: " +
            quoted(trimmed(run.errors)) + ".");
    }
    Difference found = difference(expected, obtained);
    if (found.sentence.empty() && run.expected != run.obtained) {
        found.sentence =
            "La diferencia no se ve en pantalla: " + hidden(run.expected, run.obtained);
    }
    if (found.sentence.empty() && sentences.empty()) {
        return {};
    }
    if (!found.sentence.empty()) {
        sentences.push_back(found.sentence);
    }
    std::vector<std::string> rows = {"No pasa: " + run.title, "",
                                     "La entrada que recibe el programa, l\u00EDnea a l\u00EDnea:"};
    for (const std::string &row : typed_input(run.typed)) {
        rows.push_back(row);
    }
    rows.emplace_back("");
    rows.emplace_back("Lo que deber\u00EDa mostrar la pantalla:");
    for (const std::string &row : listing(expected, found.line, expected.size())) {
        rows.push_back(row);
    }
    rows.emplace_back("");
    rows.emplace_back("Lo que muestra tu programa:");
    for (const std::string &row : listing(obtained, found.line, expected.size() + extra_lines)) {
        rows.push_back(row);
    }
    rows.emplace_back("");
    if (!run.expected.empty() && run.expected.back() == '\n' && !run.obtained.empty() &&
        run.obtained.back() != '\n' && run.stopped == Stopped::no) {
        sentences.emplace_back(
            "La \u00FAltima l\u00EDnea de tu programa no termina con un salto de l\u00EDnea.");
    }
    std::vector<std::string> all = expected;
    all.insert(all.end(), obtained.begin(), obtained.end());
    for (const std::string &sentence : legend(all)) {
        sentences.push_back(sentence);
    }
    for (const std::string &sentence : sentences) {
        for (const std::string &line : wrap(sentence, width)) {
            rows.push_back(line);
        }
    }
    return rows;
}

std::string valid_utf8(const std::string &bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        std::size_t length = byte < 0x80                   ? 1
                             : byte >= 0xC2 && byte < 0xE0 ? 2
                             : byte >= 0xE0 && byte < 0xF0 ? 3
                             : byte >= 0xF0 && byte < 0xF5 ? 4
                                                           : 0;
        bool whole = length > 0 && i + length <= bytes.size();
        for (std::size_t k = 1; whole && k < length; k++) {
            whole = (static_cast<unsigned char>(bytes[i + k]) & 0xC0U) == 0x80U;
        }
        if (whole && length == 3) {
            // No overlong forms and no surrogates.
            const auto second = static_cast<unsigned char>(bytes[i + 1]);
            whole = !(byte == 0xE0 && second < 0xA0) && !(byte == 0xED && second >= 0xA0);
        } else if (whole && length == 4) {
            const auto second = static_cast<unsigned char>(bytes[i + 1]);
            whole = !(byte == 0xF0 && second < 0x90) && !(byte == 0xF4 && second >= 0x90);
        }
        if (whole) {
            out.append(bytes, i, length);
            i += length;
        } else {
            out += "\\x";
            out += digits[byte >> 4];
            out += digits[byte & 0xF];
            i++;
        }
    }
    return out;
}

} // namespace report
