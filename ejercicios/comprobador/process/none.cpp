// WebAssembly (WASI) has no processes: there the checker only words reports, for the page,
// which runs the learner's program itself.
#include "process.h"

namespace process {

Result run(const std::vector<std::string> &, const std::string &, const Options &) {
    Result result;
    result.failure = "este sistema no puede ejecutar otros programas";
    return result;
}

int run_in_console(const std::vector<std::string> &) {
    return -1;
}

} // namespace process
