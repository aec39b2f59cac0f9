// The learner's check: runs the learner's program on one case of an exercise, stopped after
// report::case_seconds or report::output_limit bytes of output, and prints the learner's report
// when it does not pass: a fault that the runtime checks saw fails it, explained at the line of
// the learner's code where it happened. Exit status 0 when the case passes, 1 with the report
// when it does not, 2 when the check itself cannot be made.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "console.h"
#include "explain-runtime/faults.h"
#include "modes.h"
#include "process/process.h"
#include "reading/lines.h"
#include "reading/program.h"
#include "reading/runtime.h"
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

// Where a Windows program's address is in its source, from addr2line (COMPROBADOR_ADDR2LINE,
// which the build names from the compiler's folder, else the one on the PATH): its function and
// "FILE:LINE"; false when it cannot say.
bool addr2line(const std::string &program, const std::string &address, std::string &function,
               std::string &place) {
    const char *own = std::getenv("COMPROBADOR_ADDR2LINE");
    process::Options options;
    options.seconds = 30;
    const process::Result found = process::run(
        {own != nullptr && *own != '\0' ? own : "addr2line", "-f", "-C", "-e", program, address},
        "", options);
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < found.out.size();) {
        std::size_t end = found.out.find('\n', start);
        end = end == std::string::npos ? found.out.size() : end;
        std::string line = found.out.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
            line.pop_back();
        }
        lines.push_back(line);
        start = end + 1;
    }
    if (!found.started || found.status != 0 || lines.size() < 2 || lines[1].rfind("??", 0) == 0) {
        return false;
    }
    function = lines[0];
    // "FILE:LINE (discriminator 2)": the place alone.
    place = lines[1].substr(0, lines[1].find(" ("));
    return true;
}

// A fault that ended a Windows program, as the checker writes it for the reader of runtime
// reports (reading/runtime.h): its code and address, and the line of the address, from the
// program's own line table (a build with -g) or else from addr2line.
std::string windows_report(const process::Result &run, const std::string &program) {
    static const char digits[] = "0123456789abcdef";
    const auto hex = [](unsigned long long value) {
        std::string text;
        for (unsigned long long rest = value; rest > 0 || text.empty(); rest /= 16) {
            text.insert(text.begin(), digits[rest % 16]);
        }
        return "0x" + text;
    };
    const process::Fault &fault = run.fault;
    std::string text = "Windows exception " + hex(fault.code) + " at " + hex(fault.address);
    if (fault.code == 0xC0000005UL) {
        text +=
            std::string(fault.write ? " writing" : " reading") + " address " + hex(fault.accessed);
    }
    text += "\n";
    if (fault.address == 0) {
        return text;
    }
    std::string image, file;
    long line = 0;
    if (console::read_file(program, image) && lines::place_of(image, fault.address, file, line)) {
        return text + "    #0 " + hex(fault.address) + " in ?? " + file + ":" +
               std::to_string(line) + "\n";
    }
    std::string function, place;
    if (addr2line(program, hex(fault.address), function, place)) {
        return text + "    #0 " + hex(fault.address) + " in " + function + " " + place + "\n";
    }
    return text;
}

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

// Whether a file that a report names is the learner's: one of C++ source, not a system's
// header or the source of a library that the tools name by a relative path.
bool learners_path(const std::string &path) {
    const std::string name = console::base_name(path);
    const std::size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
    const bool source = extension == ".cpp" || extension == ".cc" || extension == ".cxx" ||
                        extension == ".h" || extension == ".hpp";
    return source && path.compare(0, 3, "../") != 0 && path.find("/usr/") == std::string::npos &&
           path.find("/include/") == std::string::npos &&
           path.find("\\include\\") == std::string::npos;
}

// The learner's files that the reports name, read by their names, and those that they include
// with #include "...", for the explanations to read the learner's code.
void read_learners_files(const std::vector<runtime::Report> &reports, program::Program &program) {
    std::vector<std::string> paths;
    for (const runtime::Report &report : reports) {
        for (const std::vector<runtime::Frame> *frames :
             {&report.frames, &report.object.allocated, &report.object.freed,
              &report.origin_frames}) {
            for (const runtime::Frame &frame : *frames) {
                paths.push_back(frame.file);
            }
        }
    }
    for (std::size_t i = 0; i < paths.size(); i++) {
        const std::string path = paths[i];
        std::string text;
        if (!learners_path(path) || program.has(console::base_name(path)) ||
            !console::read_file(path, text)) {
            continue;
        }
        program.add(console::base_name(path), text);
        const std::size_t slash = path.find_last_of("/\\");
        const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
        for (const std::string &line : program.file(console::base_name(path))->lines) {
            const std::size_t include = line.find("#include \"");
            if (include != std::string::npos) {
                const std::size_t start = include + 10;
                paths.push_back(folder + line.substr(start, line.find('"', start) - start));
            }
        }
    }
}

const char *stopped_name(report::Stopped stopped) {
    return stopped == report::Stopped::timeout  ? "timeout"
           : stopped == report::Stopped::output ? "output"
                                                : nullptr;
}

// A run as the page's --explain-fault mode takes it, written to `path` for a maintainer to
// replay its explanation: { "fault", "files", "stopped", "input": { "ended", "left", "text" } }.
bool record_run(const std::string &path, const process::Result &run, const std::string &fault,
                const program::Program &program, const std::string &input) {
    std::map<std::string, json::Value> files;
    for (const auto &[name, file] : program.files()) {
        std::string text;
        for (const std::string &line : file.lines) {
            text += line + "\n";
        }
        files[name] = json::Value(text);
    }
    const char *stopped = stopped_name(run.stopped);
    const json::Value record = json::Value::object(
        {{"fault", json::Value(fault)},
         {"files", json::Value::object(files)},
         {"stopped", stopped == nullptr ? json::Value() : json::Value(stopped)},
         {"input", json::Value::object({{"ended", json::Value(run.input_ended)},
                                        {"left", json::Value(static_cast<double>(
                                                     run.input_left < 0 ? 0 : run.input_left))},
                                        {"text", json::Value(input)}})}});
    return console::write_file(path, json::write(record) + "\n");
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
    options.debugged = true;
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
    // EJERCICIOS.json EJERCICIO CASO [--record ARCHIVO] -- PROGRAMA...
    std::size_t dashes = 3;
    std::string record;
    if (arguments.size() > 5 && arguments[3] == "--record") {
        record = arguments[4];
        dashes = 5;
    }
    if (arguments.size() < dashes + 2 || arguments[dashes] != "--") {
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

    const std::vector<std::string> command(arguments.begin() + static_cast<long>(dashes) + 1,
                                           arguments.end());
    const std::string input = chosen["stdin"].text();
    const process::Result run = process::run(command, input, case_options());
    if (!run.started) {
        console::print("No se pudo ejecutar " + command[0] + ": " + run.failure + "\n");
        return 2;
    }
    // What the runtime checks saw, explained in the learner's code; what the program wrote on
    // standard error without their words.
    std::string fault = run.err;
    if (run.fault.code != 0) {
        fault += windows_report(run, command[0]);
    }
    const std::vector<runtime::Report> reports = runtime::parse(fault);
    program::Program program;
    read_learners_files(reports, program);
    faults::Input taken;
    taken.known = run.input_left >= 0;
    taken.ended = run.input_ended;
    taken.left = run.input_left < 0 ? 0 : run.input_left;
    taken.text = input;
    const faults::Explanation explained = faults::explain(reports, program, run.stopped, taken);
    // A fault that Windows saw is told as its code says it, as before; the sanitizers' faults,
    // which end the program themselves, by what they are.
    const bool windows_fault = !reports.empty() && reports.front().tool == "Windows";
    std::string ended = reports.empty() ? ending_of(run) : explained.ending;
    if (windows_fault) {
        ended = report::windows_fault_words(run.fault.code);
        ended = ended.empty() ? ending_of(run) : ended;
    }
    report::Case shown = report::case_of(heading::title(arguments[1], chosen["name"].string()),
                                         input, chosen["stdout"].text(), run.out,
                                         runtime::own_output(run.err), run.stopped, ended);
    shown.fault = explained.text;
#ifdef _WIN32
    shown.obtained = as_windows_shows(shown.obtained, chosen["waits"].boolean() &&
                                                          run.stopped == report::Stopped::no);
    shown.errors = replace_all(shown.errors, "\r\n", "\n");
#endif
    if (run.stopped != report::Stopped::no) {
        // What a stopped program wrote matters as far as the expected dialogue goes.
        shown.obtained = shown.obtained.substr(0, shown.expected.size() + 4096);
    }
    if (!record.empty() && !record_run(record, run, fault, program, input)) {
        console::print("No se pudo escribir " + record + "\n");
        return 2;
    }
    const std::vector<std::string> lines =
        report::learner_report(report::reads_from(exercises["reads"]), shown);
    console::print_lines(lines);
    return lines.empty() ? 0 : 1;
}
