// The exercises' checker: runs a learner's program on one case of an exercise and says, in
// Spanish, what differs from the expected dialogue; explains a build that fails; and words the
// page's reports. README.md says what each mode does.
#include <string>

#include "console.h"
#include "modes.h"

namespace {

struct Mode {
    const char *name;  // "" for the learner's check, which starts with the exercises' file
    const char *alias; // an older name that a learner's build folder may still ask for, or null
    const char *usage; // its arguments, as the usage shows them
    int (*run)(const modes::Arguments &);
};

// --compilar is --build's old name, which a learner's build folder configured before the rename
// still asks for once: CTest reads its tests before the build that configures anew.
const Mode table[] = {
    {"", nullptr, "EJERCICIOS.json EJERCICIO CASO [--record ARCHIVO] -- PROGRAMA",
     modes::check_case},
    {"--build", "--compilar", "[--source ARCHIVO...] -- ORDEN", modes::build},
    {"--hand-in", nullptr, "PLAN-DE-ENTREGA.json", modes::hand_in},
    {"--explain", nullptr, "< COMPILACION.json", modes::explain},
    {"--rules", nullptr, "", modes::rules},
    {"--report", nullptr, "< CASO.json", modes::report},
    {"--failed-build", nullptr, "< COMPILACION.json", modes::failed_build},
    {"--ending", nullptr, "< FINAL.json", modes::ending},
    {"--limits", nullptr, "", modes::limits},
    {"--explain-fault", nullptr, "< FALLO.json", modes::explain_fault},
    {"--fault-rules", nullptr, "", modes::fault_rules},
};

} // namespace

int modes::usage() {
    std::string text;
    for (const Mode &mode : table) {
        std::string line = text.empty() ? "uso: comprobador" : "     comprobador";
        for (const char *part : {mode.name, mode.usage}) {
            if (*part != '\0') {
                line += std::string(" ") + part;
            }
        }
        text += line + "\n";
    }
    console::print(text);
    return 2;
}

int main(int argc, char **argv) {
    const modes::Arguments arguments = console::command_line(argc, argv);
    const std::string first = arguments.empty() ? "" : arguments[0];
    for (const Mode &mode : table) {
        if (*mode.name != '\0' &&
            (first == mode.name || (mode.alias != nullptr && first == mode.alias))) {
            return mode.run(modes::Arguments(arguments.begin() + 1, arguments.end()));
        }
    }
    if (first.compare(0, 2, "--") == 0) {
        return modes::usage();
    }
    return table[0].run(arguments);
}
