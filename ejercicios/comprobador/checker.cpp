// The exercises' checker: runs a learner's program on one case of an exercise and prints, in
// Spanish, what differs from the expected dialogue.
//
//   comprobador EXERCISES.json EXERCISE CASE -- PROGRAM [ARGUMENT...]
//       Runs PROGRAM on case number CASE (from 0) of EXERCISE, stopped after report::case_seconds
//       or report::output_limit bytes of output. Exit status 0 when the case passes, 1 with the
//       learner's report when it does not, 2 when the check itself cannot be made.
//
// The other modes serve only the build and the page, so their flags are in English:
//
//   comprobador --build [--source FILE...] -- COMMAND [ARGUMENT...]
//       Runs the command that builds the learner's program and writes its output; when the
//       build fails, explains each of the compiler's errors in Spanish, at the line to change,
//       reading the learner's files (each FILE, and those the compiler names).
//   comprobador --explain
//       Reads a build that failed as JSON on standard input ({ "output", "files" }: the
//       compiler's output and the learner's files, by name) and writes the explanations as JSON:
//       what the page shows under each message. An array of builds gets an array back.
//   comprobador --rules
//       Writes the names of the explanations' rules, one a line, for the tests.
//   comprobador --report
//       Reads one case as JSON on standard input and writes its report: what the page does with
//       the learner's program that it ran itself (see words_request below).
//   comprobador --failed-build
//       Reads a build that failed as JSON on standard input ({ "title", "output" }: the case's
//       title and the compiler's output) and writes its report as the page shows it: the
//       heading, an empty line and the compiler's output.
//   comprobador --ending
//       Reads how a program ended as JSON on standard input ({ "trap" } or { "status" }) and
//       writes it in words, as a report says it: for the page's terminal.
//   comprobador --limits
//       Writes the limits of a case as JSON, for the page that runs cases itself.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "endings.h"
#include "explain.h"
#include "heading.h"
#include "json.h"
#include "process.h"
#include "report.h"
#include "screen.h"
#include "utf8.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// The report is UTF-8. A Windows console shows it through its own wide characters; a pipe
// (CTest reads its tests' output as UTF-8) gets the bytes.
void print(const std::string &text) {
#ifdef _WIN32
    HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(console, &mode)) {
        const int length =
            MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(length), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0],
                            length);
        DWORD written = 0;
        WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
#endif
    (void)std::fwrite(text.data(), 1, text.size(), stdout);
    (void)std::fflush(stdout);
}

void print_lines(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines) {
        text += line + "\n";
    }
    print(text);
}

bool read_file(const std::string &path, std::string &text) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    std::ostringstream whole;
    whole << file.rdbuf();
    text = whole.str();
    return true;
}

#ifdef _WIN32
std::string replace_all(std::string text, const std::string &from, const std::string &to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// On Windows every line break of a program in text mode is CR LF: that is no difference. A
// dialogue that reaches filsum's final wait goes on with the command interpreter's PAUSE text,
// in the language of the system, which is not the program's own.
std::string as_windows_shows(std::string output, bool waits) {
    output = replace_all(output, "\r\n", "\n");
    if (waits) {
        std::size_t end = output.size();
        if (end > 0 && output[end - 1] == '\n') {
            end--;
        }
        const std::size_t start = output.rfind('\n', end == 0 ? 0 : end - 1);
        const std::size_t line = start == std::string::npos ? 0 : start + 1;
        // ". . ." on Windows, "..." under Wine.
        std::string last = output.substr(line, end - line);
        last.erase(std::remove(last.begin(), last.end(), ' '), last.end());
        if (last.find("...") != std::string::npos) {
            output.erase(line);
        }
    }
    return output;
}
#endif

// How the program ended, in words, or nothing when it ended with 0.
std::string ending_of(const process::Result &run) {
    if (!run.signal.empty()) {
        return report::signal_words(run.signal);
    }
    if (run.status == 0) {
        return "";
    }
#ifdef _WIN32
    const std::string fault =
        report::windows_fault_words(static_cast<unsigned long>(run.status) & 0xFFFFFFFFUL);
    if (!fault.empty()) {
        return fault;
    }
#endif
    return report::exit_status_words(run.status);
}

int usage() {
    print("uso: comprobador EJERCICIOS.json EJERCICIO CASO -- PROGRAMA\n"
          "     comprobador --build [--source ARCHIVO...] -- ORDEN\n"
          "     comprobador --explain < COMPILACION.json\n"
          "     comprobador --report < CASO.json\n"
          "     comprobador --failed-build < COMPILACION.json\n"
          "     comprobador --ending < FINAL.json\n"
          "     comprobador --limits\n");
    return 2;
}

// A case's report from its parts: what the program wrote, as bytes, made valid UTF-8, and how it
// ended, in words, which counts only when the check did not stop it.
report::Case case_report(const std::string &title, const std::string &typed,
                         const std::string &expected, const std::string &out,
                         const std::string &err, report::Stopped stopped,
                         const std::string &ending) {
    report::Case shown;
    shown.title = title;
    shown.typed = typed;
    shown.expected = expected;
    shown.obtained = utf8::readable(out);
    shown.errors = utf8::readable(err);
    shown.stopped = stopped;
    if (stopped == report::Stopped::no) {
        shown.ending = ending;
    }
    return shown;
}

int check_case(const std::vector<std::string> &arguments) {
    if (arguments.size() < 5 || arguments[3] != "--") {
        return usage();
    }
    std::string text, error;
    json::Value exercises;
    if (!read_file(arguments[0], text) || !json::parse(text, exercises, error)) {
        print("No se pudo leer " + arguments[0] + (error.empty() ? "" : ": " + error) + "\n");
        return 2;
    }
    const json::Value *exercise = nullptr;
    for (const json::Value &each : exercises["exercises"].items()) {
        if (each["name"].string() == arguments[1]) {
            exercise = &each;
        }
    }
    const std::vector<json::Value> no_cases;
    const std::vector<json::Value> &cases =
        exercise != nullptr ? (*exercise)["cases"].items() : no_cases;
    const std::size_t index = std::strtoul(arguments[2].c_str(), nullptr, 10);
    if (index >= cases.size()) {
        print("No hay caso " + arguments[2] + " del ejercicio " + arguments[1] + " en " +
              arguments[0] + "\n");
        return 2;
    }
    const json::Value &chosen = cases[index];

    const std::vector<std::string> command(arguments.begin() + 4, arguments.end());
    const process::Result run =
        process::run(command, chosen["stdin"].text(), report::case_seconds, report::output_limit);
    if (!run.started) {
        print("No se pudo ejecutar " + command[0] + ": " + run.failure + "\n");
        return 2;
    }
    report::Case shown =
        case_report(heading::title(arguments[1], chosen["name"].string()), chosen["stdin"].text(),
                    chosen["stdout"].text(), run.out, run.err, run.stopped, ending_of(run));
#ifdef _WIN32
    shown.obtained = as_windows_shows(shown.obtained, chosen["waits"].boolean() &&
                                                          run.stopped == report::Stopped::no);
    shown.errors = replace_all(shown.errors, "\r\n", "\n");
#endif
    if (run.stopped != report::Stopped::no) {
        // What a stopped program wrote matters as far as the expected dialogue goes.
        shown.obtained = shown.obtained.substr(0, shown.expected.size() + 4096);
    }
    const std::vector<std::string> lines =
        report::learner_report(report::reads_from(exercises["reads"]), shown);
    print_lines(lines);
    return lines.empty() ? 0 : 1;
}

// The JSON on standard input, or false when it is not JSON, said on standard output.
bool read_request(json::Value &request) {
    std::ostringstream whole;
    whole << std::cin.rdbuf();
    std::string error;
    if (!json::parse(whole.str(), request, error)) {
        print(error + "\n");
        return false;
    }
    return true;
}

// One case, run elsewhere, as JSON: { "title", "reads", "stdin", "expected", "obtained",
// "stderr", "stopped" ("timeout", "output" or null), "width", and how it ended: "ending" in
// words, or "status" (an exit status) or "trap" (a WebAssembly trap's message) }.
int words_request() {
    json::Value request;
    if (!read_request(request)) {
        return 2;
    }
    const std::string stopped_name = request["stopped"].string();
    const report::Stopped stopped = stopped_name == "timeout"  ? report::Stopped::timeout
                                    : stopped_name == "output" ? report::Stopped::output
                                                               : report::Stopped::no;
    std::string ending;
    if (request.has("ending")) {
        ending = request["ending"].string();
    } else if (!request["trap"].string().empty()) {
        ending = report::trap_words(request["trap"].string());
    } else if (request["status"].number() != 0) {
        ending = report::exit_status_words(static_cast<long>(request["status"].number()));
    }
    const report::Case shown =
        case_report(request["title"].string(), request["stdin"].text(), request["expected"].text(),
                    request["obtained"].text(), request["stderr"].text(), stopped, ending);
    const double width = request.has("width") ? request["width"].number() : 78;
    print_lines(report::learner_report(report::reads_from(request["reads"]), shown,
                                       static_cast<std::size_t>(width)));
    return 0;
}

// A build that failed in the page, { "title", "output" }, reported as the page shows it.
int words_failed_build() {
    json::Value request;
    if (!read_request(request)) {
        return 2;
    }
    print_lines({heading::line(request["title"].string()), "", request["output"].text()});
    return 0;
}

// A file's name without its folders: what the learner calls it.
std::string base_name(const std::string &path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The explanations of one failed build, { "output", "files" }, as JSON.
std::string explanations_json(const json::Value &request) {
    program::Program program;
    for (const auto &[name, text] : request["files"].members()) {
        program.add(name, text.text());
    }
    std::vector<diagnostics::Message> messages = diagnostics::parse(request["output"].text());
    // A linker names a file by its whole path, which the request's files do not have.
    const auto rename = [&program](diagnostics::Message &message) {
        if (!program.has(message.file) && program.has(base_name(message.file))) {
            message.file = base_name(message.file);
        }
    };
    for (diagnostics::Message &message : messages) {
        rename(message);
        for (diagnostics::Message &note : message.notes) {
            rename(note);
        }
    }
    std::string out = "{\"explanations\": [";
    bool first = true;
    for (const explain::Explanation &each : explain::explain(messages, program)) {
        out += std::string(first ? "" : ", ") + "{\"rule\": " + json::quote(each.rule) +
               ", \"file\": " + json::quote(each.file) +
               ", \"line\": " + std::to_string(each.line) +
               ", \"text\": " + json::quote(each.text) +
               ", \"header\": " + json::quote(each.message->header) + "}";
        first = false;
    }
    return out + "]}";
}

int words_explain() {
    json::Value request;
    if (!read_request(request)) {
        return 2;
    }
    if (request.kind() != json::Value::Kind::Array) {
        print(explanations_json(request) + "\n");
        return 0;
    }
    std::string out = "[";
    for (const json::Value &each : request.items()) {
        out += (out.size() > 1 ? ",\n" : "") + explanations_json(each);
    }
    print(out + "]\n");
    return 0;
}

// How a program that the page ran itself ended, in the report's words.
int words_ending() {
    json::Value request;
    if (!read_request(request)) {
        return 2;
    }
    if (!request["trap"].string().empty()) {
        print(report::trap_words(request["trap"].string()) + "\n");
    } else if (request["status"].number() != 0) {
        print(report::exit_status_words(static_cast<long>(request["status"].number())) + "\n");
    }
    return 0;
}

std::vector<std::string> utf8_arguments(int argc, char **argv) {
#ifdef _WIN32
    // The command line as Windows has it, in wide characters: a folder's name with accents
    // survives, where the narrow argv would have it in the system's code page.
    int count = 0;
    LPWSTR *wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide != nullptr) {
        std::vector<std::string> arguments;
        for (int i = 1; i < count; i++) {
            const int length =
                WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
            std::string narrow(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, &narrow[0], length, nullptr, nullptr);
            arguments.push_back(narrow);
        }
        LocalFree(wide);
        return arguments;
    }
#endif
    return std::vector<std::string>(argv + 1, argv + argc);
}

// The compiler's messages, each file named as the learner names it, and the learner's files
// read: those given, and those that the messages name.
void read_program(std::vector<diagnostics::Message> &messages,
                  const std::vector<std::string> &sources, program::Program &program) {
    std::vector<std::string> paths = sources;
    const auto rename = [&paths](diagnostics::Message &message) {
        if (!message.file.empty()) {
            paths.push_back(message.file);
            message.file = base_name(message.file);
        }
    };
    for (diagnostics::Message &message : messages) {
        rename(message);
        for (diagnostics::Message &note : message.notes) {
            rename(note);
        }
    }
    // The learner's files are those given and the others in their folders; without any given,
    // those named that are not a system's headers.
    const auto folder = [](const std::string &path) {
        const std::size_t slash = path.find_last_of("/\\");
        return slash == std::string::npos ? std::string() : path.substr(0, slash);
    };
    std::vector<std::string> folders;
    folders.reserve(sources.size());
    for (const std::string &source : sources) {
        folders.push_back(folder(source));
    }
    for (const std::string &path : paths) {
        const bool learners = folders.empty() ? path.find("/include/") == std::string::npos &&
                                                    path.find("\\include\\") == std::string::npos
                                              : std::find(folders.begin(), folders.end(),
                                                          folder(path)) != folders.end();
        std::string text;
        if (learners && !program.has(base_name(path)) && read_file(path, text)) {
            program.add(base_name(path), text);
        }
    }
}

// At most this many explanations follow a failed build on the command line: the first errors
// are the ones to fix, and the rest often come from them.
constexpr std::size_t shown_explanations = 5;

int build(const std::vector<std::string> &sources, const std::vector<std::string> &command) {
    // A build may take minutes and write a lot; it is never stopped for that.
    const process::Result run = process::run(command, "", 3600, std::size_t{64} << 20);
    if (!run.started) {
        print("No se pudo ejecutar " + command[0] + ": " + run.failure + "\n");
        return 1;
    }
    print(run.out + run.err);
    if (run.stopped == report::Stopped::no && run.status == 0 && run.signal.empty()) {
        return 0;
    }
    std::vector<diagnostics::Message> messages = diagnostics::parse(run.out + "\n" + run.err);
    program::Program program;
    read_program(messages, sources, program);
    const std::vector<explain::Explanation> explanations = explain::explain(messages, program);
    // A short piece of code between backquotes is not cut across two lines.
    const auto paragraph = [](std::string sentences) {
        const char joined = '\x1f';
        for (std::size_t open = sentences.find('`'); open != std::string::npos;) {
            const std::size_t close = sentences.find('`', open + 1);
            if (close == std::string::npos) {
                break;
            }
            if (close - open < 40) {
                std::replace(sentences.begin() + static_cast<long>(open),
                             sentences.begin() + static_cast<long>(close), ' ', joined);
            }
            open = sentences.find('`', close + 1);
        }
        std::string lines;
        for (std::string line : report::wrap(sentences, 79)) {
            std::replace(line.begin(), line.end(), joined, ' ');
            lines += line + "\n";
        }
        return lines;
    };
    std::string text =
        "\n" +
        paragraph(explanations.empty()
                      ? "Tu programa no compila, as\u00ED que no se comprueba. Lee el primer "
                        "error que muestra el compilador, arriba."
                      : "Tu programa no compila, as\u00ED que no se comprueba. Esto es lo que "
                        "dice el compilador, explicado:");
    // Two messages about one place with one cause (GCC says an unclosed text twice) are
    // explained once.
    std::vector<const explain::Explanation *> shown;
    for (const explain::Explanation &each : explanations) {
        const bool again = std::any_of(shown.begin(), shown.end(), [&each](const auto *before) {
            return before->rule == each.rule && before->file == each.file &&
                   before->line == each.line;
        });
        if (!again) {
            shown.push_back(&each);
        }
    }
    for (std::size_t i = 0; i < shown.size() && i < shown_explanations; i++) {
        text += "\n" + paragraph(shown[i]->text);
    }
    if (shown.size() > shown_explanations) {
        text += "\n" + paragraph("(Y " + std::to_string(shown.size() - shown_explanations) +
                                 " errores m\u00E1s, arriba.)");
    }
    const std::string advice = explanations.size() > 1
                                   ? "Corrige primero el primer error y vuelve a comprobar: los "
                                     "que siguen pueden venir de \u00E9l."
                                   : "Corr\u00EDgelo y vuelve a comprobar.";
    text +=
        "\n" + paragraph(advice + " Un aviso (warning) tambi\u00E9n detiene la compilaci\u00F3n.");
    print(text);
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    const std::vector<std::string> arguments = utf8_arguments(argc, argv);
    // --compilar is --build's old name, which a learner's build folder configured before the
    // rename still asks for once: CTest reads its tests before the build that configures anew.
    if (!arguments.empty() && (arguments[0] == "--build" || arguments[0] == "--compilar")) {
        std::vector<std::string> sources;
        std::size_t at = 1;
        while (at + 1 < arguments.size() && arguments[at] == "--source") {
            sources.push_back(arguments[at + 1]);
            at += 2;
        }
        if (at + 1 < arguments.size() && arguments[at] == "--") {
            return build(sources,
                         std::vector<std::string>(arguments.begin() + static_cast<long>(at) + 1,
                                                  arguments.end()));
        }
        return usage();
    }
    const std::string mode = arguments.size() == 1 ? arguments[0] : "";
    if (mode == "--report") {
        return words_request();
    }
    if (mode == "--rules") {
        std::string names;
        for (const std::string &name : explain::rule_names()) {
            names += name + "\n";
        }
        print(names);
        return 0;
    }
    if (mode == "--explain") {
        return words_explain();
    }
    if (mode == "--failed-build") {
        return words_failed_build();
    }
    if (mode == "--ending") {
        return words_ending();
    }
    if (mode == "--limits") {
        std::ostringstream limits;
        limits << "{\"seconds\": " << report::case_seconds
               << ", \"bytes\": " << report::output_limit << "}\n";
        print(limits.str());
        return 0;
    }
    return check_case(arguments);
}
