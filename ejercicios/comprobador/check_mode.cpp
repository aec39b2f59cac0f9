// The learner's check: runs the learner's program on one case of an exercise, stopped after
// report::case_seconds or report::output_limit bytes of output, and prints the learner's report
// when it does not pass. Exit status 0 when the case passes, 1 with the report when it does
// not, 2 when the check itself cannot be made.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "console.h"
#include "modes.h"
#include "process/process.h"
#include "report/endings.h"
#include "report/heading.h"
#include "report/report.h"
#include "text/json.h"
#include "text/utf8.h"

namespace {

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

// What a case's program is run with: the case's limits, its input typed a line at a time,
// and the runtime checks told to stop at the first fault, without looking for leaks, to write
// their stack when the check stops the program, and to end with tools_status.
process::Options case_options() {
    process::Options options;
    options.seconds = report::case_seconds;
    options.limit = report::output_limit;
    options.typed = true;
    options.ask_where = true;
    const struct {
        const char *name;
        const char *settings;
    } tools[] = {
        {"ASAN_OPTIONS", "halt_on_error=1:abort_on_error=0:detect_leaks=0:handle_abort=1:"
                         "handle_sigill=1:detect_stack_use_after_return=1:allow_addr2line=1:"
                         "print_legend=0:color=never:exitcode=99"},
        {"UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1:color=never:exitcode=99"},
        {"MSAN_OPTIONS", "halt_on_error=1:handle_abort=1:color=never:exitcode=99"},
    };
    for (const auto &tool : tools) {
        // The learner's own settings stay, those that the check needs after them: the last of
        // a name counts.
        const char *own = std::getenv(tool.name);
        const std::string before = own != nullptr && *own != '\0' ? std::string(own) + ":" : "";
        options.environment.push_back(std::string(tool.name) + "=" + before + tool.settings);
    }
    return options;
}

} // namespace

int modes::check_case(const Arguments &arguments) {
    if (arguments.size() < 5 || arguments[3] != "--") {
        return usage();
    }
    std::string text, error;
    json::Value exercises;
    if (!console::read_file(arguments[0], text) || !json::parse(text, exercises, error)) {
        console::print("No se pudo leer " + arguments[0] + (error.empty() ? "" : ": " + error) +
                       "\n");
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
        console::print("No hay caso " + arguments[2] + " del ejercicio " + arguments[1] + " en " +
                       arguments[0] + "\n");
        return 2;
    }
    const json::Value &chosen = cases[index];

    const std::vector<std::string> command(arguments.begin() + 4, arguments.end());
    const process::Result run = process::run(command, chosen["stdin"].text(), case_options());
    if (!run.started) {
        console::print("No se pudo ejecutar " + command[0] + ": " + run.failure + "\n");
        return 2;
    }
    report::Case shown = report::case_of(heading::title(arguments[1], chosen["name"].string()),
                                         chosen["stdin"].text(), chosen["stdout"].text(), run.out,
                                         run.err, run.stopped, ending_of(run));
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
    console::print_lines(lines);
    return lines.empty() ? 0 : 1;
}
