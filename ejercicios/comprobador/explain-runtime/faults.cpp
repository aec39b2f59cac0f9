#include "faults.h"

#include <algorithm>

#include "rules.h"

namespace faults {

namespace {

using namespace faults::rules;

using Explainer = bool (*)(const Context &, Found &);

struct Rule {
    const char *name;
    // The kinds of report that the rule reads (reading/runtime.h); none for a rule that reads
    // any.
    std::vector<const char *> kinds;
    Explainer explainer;
};

// The rules, in the order in which they are tried, most particular first: a program that the
// check stopped is in a loop, whatever the tool then says; a rule that cannot say more than
// another leaves the fault to the next.
const std::vector<Rule> &table() {
    static const std::vector<Rule> table = {
        {"endless-loop", {"ABRT"}, endless_loop},
        {"endless-recursion", {"stack-overflow"}, endless_recursion},
        {"outside-array",
         {"stack-buffer-overflow", "stack-buffer-underflow", "global-buffer-overflow",
          "heap-buffer-overflow", "dynamic-stack-buffer-overflow", "index-out-of-bounds"},
         outside_array},
        {"freed-memory",
         {"heap-use-after-free", "double-free", "bad-free", "alloc-dealloc-mismatch"},
         freed_memory},
        {"dangling-local", {"stack-use-after-return", "stack-use-after-scope"}, dangling_local},
        {"null-pointer", {"null-pointer", "SEGV", "invalid-access"}, null_pointer},
        {"value-never-given",
         {"uninitialized-value", "use-of-uninitialized-value", "invalid-value"},
         value_never_given},
        {"int-overflow", {"signed-integer-overflow", "shift", "float-cast-overflow"}, int_overflow},
        {"division-by-zero", {"division-by-zero", "FPE"}, division_by_zero},
        {"forbidden-operation", {"ILL"}, forbidden_operation},
        {"crash", {}, crash},
    };
    return table;
}

bool reads(const Rule &rule, const Report &report) {
    return rule.kinds.empty() ||
           std::any_of(rule.kinds.begin(), rule.kinds.end(),
                       [&report](const char *kind) { return report.kind == kind; });
}

// How a run that the tools stopped ended, when no rule could place the fault: by its kind.
report::Cause cause_of(const Report &report) {
    const std::string &kind = report.kind;
    if (kind == "ABRT") {
        return report::Cause::stopped_itself;
    }
    if (kind == "stack-overflow") {
        return report::Cause::stack;
    }
    if (kind == "FPE" || kind == "division-by-zero") {
        return report::Cause::impossible;
    }
    if (kind == "ILL") {
        return report::Cause::not_allowed;
    }
    if (kind == "signed-integer-overflow" || kind == "shift" || kind == "float-cast-overflow") {
        return report::Cause::overflow;
    }
    if (kind == "uninitialized-value" || kind == "use-of-uninitialized-value" ||
        kind == "invalid-value") {
        return report::Cause::never_given;
    }
    if (report.tool == "UndefinedBehaviorSanitizer" && kind != "index-out-of-bounds" &&
        kind != "null-pointer") {
        return report::Cause::not_allowed;
    }
    return report::Cause::memory;
}

} // namespace

Explanation explain(const std::vector<Report> &reports, const Program &program,
                    report::Stopped stopped, const Input &input) {
    Explanation explanation;
    if (reports.empty()) {
        return explanation;
    }
    const Report &report = reports.front();
    const Context context{report, learner_places(report.frames, program), program, stopped, input};
    // A program that the check stopped was not stopped by a fault of its own: how it ended is
    // the stop's, which the report says.
    explanation.ending =
        stopped == report::Stopped::no ? report::cause_words(cause_of(report)) : "";
    if (context.learner.empty()) {
        return explanation;
    }
    for (const Rule &rule : table()) {
        Found found;
        found.cause = cause_of(report);
        if (!reads(rule, report) || !rule.explainer(context, found)) {
            continue;
        }
        explanation.rule = rule.name;
        explanation.file = found.file;
        explanation.line = found.line;
        explanation.text = found.file + ", línea " + std::to_string(found.line) + ": " +
                           found.what + (found.how.empty() ? "" : " " + found.how);
        if (stopped == report::Stopped::no) {
            explanation.ending = report::cause_words(found.cause);
        }
        return explanation;
    }
    return explanation;
}

std::vector<std::string> rule_names() {
    std::vector<std::string> names;
    for (const Rule &rule : table()) {
        names.emplace_back(rule.name);
    }
    return names;
}

} // namespace faults
