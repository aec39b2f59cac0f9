// A learner's build: runs the command that builds the learner's program and writes its output;
// when the build fails, explains each of the compiler's errors in Spanish, at the line to
// change, reading the learner's files (each one given, and those that the compiler names).
#include <algorithm>
#include <string>
#include <vector>

#include "console.h"
#include "explain/explain.h"
#include "modes.h"
#include "process/process.h"
#include "reading/diagnostics.h"
#include "reading/program.h"
#include "report/report.h"

namespace {

// The compiler's messages, each file named as the learner names it, and the learner's files
// read: those given, and those that the messages name.
void read_program(std::vector<diagnostics::Message> &messages,
                  const std::vector<std::string> &sources, program::Program &program) {
    std::vector<std::string> paths = sources;
    const auto rename = [&paths](diagnostics::Message &message) {
        if (!message.file.empty()) {
            paths.push_back(message.file);
            message.file = console::base_name(message.file);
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
        if (learners && !program.has(console::base_name(path)) && console::read_file(path, text)) {
            program.add(console::base_name(path), text);
        }
    }
}

// A paragraph cut into lines of at most 79 columns, where a short piece of code between
// backquotes is not cut across two lines.
std::string paragraph(const std::string &sentences) {
    std::string lines;
    for (const std::string &line : report::wrap_keeping_code(sentences, 79)) {
        lines += line + "\n";
    }
    return lines;
}

// At most this many explanations follow a failed build on the command line: the first errors
// are the ones to fix, and the rest often come from them.
constexpr std::size_t shown_explanations = 5;

// What follows a failed build's own output: each error explained, then what to do.
std::string explained(const std::vector<explain::Explanation> &explanations) {
    std::string text =
        "\n" + paragraph(explanations.empty()
                             ? "Tu programa no compila, así que no se comprueba. Lee el primer "
                               "error que muestra el compilador, arriba."
                             : "Tu programa no compila, así que no se comprueba. Esto es lo que "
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
                                 " errores más, arriba.)");
    }
    const std::string advice = explanations.size() > 1
                                   ? "Corrige primero el primer error y vuelve a comprobar: los "
                                     "que siguen pueden venir de él."
                                   : "Corrígelo y vuelve a comprobar.";
    return text + "\n" + paragraph(advice + " Un aviso (warning) también detiene la compilación.");
}

} // namespace

int modes::build(const Arguments &arguments) {
    std::vector<std::string> sources;
    std::size_t at = 0;
    while (at + 1 < arguments.size() && arguments[at] == "--source") {
        sources.push_back(arguments[at + 1]);
        at += 2;
    }
    if (at + 1 >= arguments.size() || arguments[at] != "--") {
        return usage();
    }
    const std::vector<std::string> command(arguments.begin() + static_cast<long>(at) + 1,
                                           arguments.end());
    // A build may take minutes and write a lot; it is never stopped for that.
    process::Options options;
    options.seconds = 3600;
    options.limit = std::size_t{64} << 20;
    const process::Result run = process::run(command, "", options);
    if (!run.started) {
        console::print("No se pudo ejecutar " + command[0] + ": " + run.failure + "\n");
        return 1;
    }
    console::print(run.out + run.err);
    if (run.stopped == report::Stopped::no && run.status == 0 && run.signal.empty()) {
        return 0;
    }
    std::vector<diagnostics::Message> messages = diagnostics::parse(run.out + "\n" + run.err);
    program::Program program;
    read_program(messages, sources, program);
    console::print(explained(explain::explain(messages, program)));
    return 1;
}
