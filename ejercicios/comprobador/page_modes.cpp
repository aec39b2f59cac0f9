// What the page asks of the checker, which it runs compiled to WebAssembly: requests and answers
// in JSON on standard input and output, so that the page says what the command line says.
#include <map>
#include <string>
#include <vector>

#include "console.h"
#include "explain-runtime/faults.h"
#include "explain/explain.h"
#include "modes.h"
#include "reading/diagnostics.h"
#include "reading/program.h"
#include "reading/runtime.h"
#include "report/endings.h"
#include "report/heading.h"
#include "report/report.h"
#include "text/json.h"

namespace {

json::Value number(long value) {
    return json::Value(static_cast<double>(value));
}

// A place as the page has it: null where there is none.
json::Value file_of(const std::string &file) {
    return file.empty() ? json::Value() : json::Value(file);
}
json::Value number_or_null(long value) {
    return value == 0 ? json::Value() : number(value);
}

// The compiler's messages of one build, { "output", "files" }, each with its explanation (or
// null): { "messages": [{ "header", "file", "line", "column", "kind", "text", "detail",
// "explanation": { "rule", "file", "line", "text" } }] }.
json::Value explained_build(const json::Value &request) {
    program::Program program;
    for (const auto &[name, text] : request["files"].members()) {
        program.add(name, text.text());
    }
    std::vector<diagnostics::Message> messages = diagnostics::parse(request["output"].text());
    // A linker names a file by its whole path, which the request's files do not have.
    const auto rename = [&program](diagnostics::Message &message) {
        if (!program.has(message.file) && program.has(console::base_name(message.file))) {
            message.file = console::base_name(message.file);
        }
    };
    for (diagnostics::Message &message : messages) {
        rename(message);
        for (diagnostics::Message &note : message.notes) {
            rename(note);
        }
    }
    const std::vector<explain::Explanation> explanations = explain::explain(messages, program);
    std::vector<json::Value> listed;
    for (const diagnostics::Message &message : messages) {
        json::Value explanation;
        for (const explain::Explanation &each : explanations) {
            if (each.message == &message) {
                explanation = json::Value::object({{"rule", json::Value(each.rule)},
                                                   {"file", file_of(each.file)},
                                                   {"line", number(each.line)},
                                                   {"text", json::Value(each.text)}});
            }
        }
        std::vector<json::Value> detail;
        for (const std::string &line : message.detail) {
            detail.emplace_back(line);
        }
        listed.push_back(json::Value::object({{"header", json::Value(message.header)},
                                              {"file", file_of(message.file)},
                                              {"line", number_or_null(message.line)},
                                              {"column", number_or_null(message.column)},
                                              {"kind", json::Value(message.kind)},
                                              {"text", json::Value(message.text)},
                                              {"detail", json::Value::array(detail)},
                                              {"explanation", explanation}}));
    }
    return json::Value::object({{"messages", json::Value::array(listed)}});
}

report::Stopped stopped_from(const std::string &name) {
    return name == "timeout"  ? report::Stopped::timeout
           : name == "output" ? report::Stopped::output
                              : report::Stopped::no;
}

// A mode that reads its request as JSON on standard input and takes no arguments of its own:
// `answer` writes what it says. Exit status 0, or 2 when there is no request to answer.
int answering(const modes::Arguments &arguments, void (*answer)(const json::Value &request)) {
    json::Value request;
    if (!arguments.empty()) {
        return modes::usage();
    }
    if (!console::read_request(request)) {
        return 2;
    }
    answer(request);
    return 0;
}

// A run's fault as the page gives it: "fault", the runtime checks' reports as text; "files",
// the learner's files by name; "stopped"; "input", how much of it the program took ({ "ended",
// "left" }, and its "text" when it is known, else the case's "stdin").
faults::Explanation explained_fault(const json::Value &request) {
    program::Program program;
    for (const auto &[name, text] : request["files"].members()) {
        program.add(console::base_name(name), text.text());
    }
    const json::Value &input = request["input"];
    faults::Input taken;
    taken.known = input.kind() == json::Value::Kind::Object;
    taken.ended = input["ended"].boolean();
    taken.left = static_cast<long>(input["left"].number());
    taken.text = input.has("text") ? input["text"].text() : request["stdin"].text();
    return faults::explain(runtime::parse(request["fault"].text()), program,
                           stopped_from(request["stopped"].string()), taken);
}

} // namespace

// A failed build's messages explained, for the page; an array of builds gets an array back.
int modes::explain(const Arguments &arguments) {
    return answering(arguments, [](const json::Value &request) {
        if (request.kind() != json::Value::Kind::Array) {
            console::print(json::write(explained_build(request)) + "\n");
            return;
        }
        std::vector<json::Value> answers;
        for (const json::Value &each : request.items()) {
            answers.push_back(explained_build(each));
        }
        console::print(json::write(json::Value::array(answers)) + "\n");
    });
}

// The names of the explanations' rules, one a line, for the tests.
int modes::rules(const Arguments &arguments) {
    if (!arguments.empty()) {
        return usage();
    }
    std::string names;
    for (const std::string &name : explain::rule_names()) {
        names += name + "\n";
    }
    console::print(names);
    return 0;
}

// One case that the page ran itself, as JSON: { "title", "reads", "stdin", "expected",
// "obtained", "stderr", "stopped" ("timeout", "output" or null), "width", how it ended:
// "ending" in words, or "status" (an exit status) or "trap" (a WebAssembly trap's message), and
// a fault that the runtime checks saw: "fault", "files" and "input" as --explain-fault takes
// them }. Writes its report; a fault fails the case, with its explanation.
int modes::report(const Arguments &arguments) {
    return answering(arguments, [](const json::Value &request) {
        std::string ended;
        if (request.has("ending")) {
            ended = request["ending"].string();
        } else if (!request["trap"].string().empty()) {
            ended = report::trap_words(request["trap"].string());
        } else if (request["status"].number() != 0) {
            ended = report::exit_status_words(static_cast<long>(request["status"].number()));
        }
        // The runtime checks stop the program themselves: how it ended is the fault's.
        const faults::Explanation fault = explained_fault(request);
        if (!runtime::parse(request["fault"].text()).empty()) {
            ended = fault.ending;
        }
        report::Case shown = report::case_of(request["title"].string(), request["stdin"].text(),
                                             request["expected"].text(), request["obtained"].text(),
                                             runtime::own_output(request["stderr"].text()),
                                             stopped_from(request["stopped"].string()), ended);
        shown.fault = fault.text;
        const double width = request.has("width") ? request["width"].number() : 78;
        console::print_lines(report::learner_report(report::reads_from(request["reads"]), shown,
                                                    static_cast<std::size_t>(width)));
    });
}

// A build that failed in the page, { "title", "output" }, reported as the page shows it: the
// heading, an empty line and the compiler's output.
int modes::failed_build(const Arguments &arguments) {
    return answering(arguments, [](const json::Value &request) {
        console::print_lines(
            {heading::line(request["title"].string()), "", request["output"].text()});
    });
}

// How a program that the page ran itself ended, { "trap" } or { "status" }, in the report's
// words: for the page's terminal.
int modes::ending(const Arguments &arguments) {
    return answering(arguments, [](const json::Value &request) {
        if (!request["trap"].string().empty()) {
            console::print(report::trap_words(request["trap"].string()) + "\n");
        } else if (request["status"].number() != 0) {
            console::print(
                report::exit_status_words(static_cast<long>(request["status"].number())) + "\n");
        }
    });
}

// The limits of a case, for the page that runs cases itself: { "seconds", "bytes" }.
int modes::limits(const Arguments &arguments) {
    if (!arguments.empty()) {
        return usage();
    }
    console::print(json::write(json::Value::object(
                       {{"seconds", json::Value(report::case_seconds)},
                        {"bytes", json::Value(static_cast<double>(report::output_limit))}})) +
                   "\n");
    return 0;
}

// A run's fault explained, for the page's terminal: { "fault", "files", "stopped", "input" }
// (as --report takes them) gives { "rule", "file", "line", "text" }, or null when no rule can
// place the fault in the learner's code.
int modes::explain_fault(const Arguments &arguments) {
    return answering(arguments, [](const json::Value &request) {
        const faults::Explanation fault = explained_fault(request);
        const json::Value answer = fault.rule.empty()
                                       ? json::Value()
                                       : json::Value::object({{"rule", json::Value(fault.rule)},
                                                              {"file", json::Value(fault.file)},
                                                              {"line", number(fault.line)},
                                                              {"text", json::Value(fault.text)}});
        console::print(json::write(answer) + "\n");
    });
}

// The names of the rules that explain a run's fault, one a line, for the tests.
int modes::fault_rules(const Arguments &arguments) {
    if (!arguments.empty()) {
        return usage();
    }
    std::string names;
    for (const std::string &name : faults::rule_names()) {
        names += name + "\n";
    }
    console::print(names);
    return 0;
}
