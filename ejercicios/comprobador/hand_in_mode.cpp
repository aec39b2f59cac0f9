// The learner's hand-in from the command line: every exercise of every program checked as the
// learner's checks do (each program built, each case run by this checker's own check, each
// structure test built and run), and the hand-in file written as ejercicios/entrega.md
// describes it, with the learner's name, the sources as checked and each verdict.
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "console.h"
#include "modes.h"
#include "process/process.h"
#include "report/report.h"
#include "text/json.h"
#include "text/utf8.h"

namespace {

// The longest name or e-mail that the format takes, in characters.
constexpr std::size_t max_name = 200;

// Now, in ISO 8601, UTC, to the second: "2027-01-02T09:05:00Z".
std::string now_utc() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
#ifdef _WIN32
    gmtime_s(&parts, &now);
#else
    gmtime_r(&now, &parts);
#endif
    char text[32];
    const std::size_t written = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return std::string(text, written);
}

std::vector<std::string> strings(const json::Value &list) {
    std::vector<std::string> found;
    for (const json::Value &each : list.items()) {
        found.push_back(each.string());
    }
    return found;
}

// A run's limits: how long it may take and how much it may write.
process::Options run_limits(double seconds, std::size_t bytes) {
    process::Options options;
    options.seconds = seconds;
    options.limit = bytes;
    return options;
}

bool ran_well(const process::Result &run) {
    return run.started && run.stopped == report::Stopped::no && run.status == 0 &&
           run.signal.empty();
}

// A build of `target` with the plan's build command, as the learner's checks build it; what it
// wrote is shown when it fails.
bool build_target(const std::vector<std::string> &command, const std::string &target) {
    std::vector<std::string> full = command;
    full.push_back(target);
    const process::Result run = process::run(full, "", run_limits(3600, std::size_t{64} << 20));
    if (!ran_well(run)) {
        console::print(run.out + run.err);
    }
    return ran_well(run);
}

// Whether `text` is UTF-8 of at most `most` characters.
bool short_text(const std::string &text, std::size_t most) {
    const std::u32string decoded = utf8::decode(text);
    return utf8::encode(decoded) == text && decoded.size() <= most;
}

std::string trimmed(const std::string &text) {
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) {
        return "";
    }
    return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// One exercise checked on a program built (or not): its entry of the hand-in.
struct Checked {
    bool good = false;
    std::size_t passed = 0;
    std::size_t total = 0;
};

} // namespace

int modes::hand_in(const Arguments &arguments) {
    if (arguments.size() != 1) {
        return usage();
    }
    std::string text, error;
    json::Value plan;
    if (!console::read_file(arguments[0], text) || !json::parse(text, plan, error)) {
        console::print("No se pudo leer " + arguments[0] + (error.empty() ? "" : ": " + error) +
                       "\n");
        return 2;
    }
    const std::string student = trimmed(plan["student"].string());
    const std::string email = trimmed(plan["email"].string());
    if (student.empty() || !short_text(student, max_name) || !short_text(email, max_name)) {
        console::print(
            "Falta tu nombre para la entrega (o es más largo que 200 letras). Escríbelo una vez "
            "al preparar la compilación, y vuelve a hacer la entrega:\n\n"
            "    cmake --preset ejercicios -DALUMNO=\"Tu nombre\" -DCORREO=tu@correo\n"
            "    ctest --preset ejercicios -L entrega\n\n"
            "CORREO es el correo o el número con que te conoce tu escuela; puedes no ponerlo.\n");
        return 2;
    }
    const std::vector<std::string> build_command = strings(plan["build"]);
    const std::string checker = plan["checker"].string();

    std::map<std::string, json::Value> exercises;
    for (const json::Value &program : plan["programs"].items()) {
        const std::string name = program["name"].string();
        json::Value table;
        if (!console::read_file(program["exercises"].string(), text) ||
            !json::parse(text, table, error)) {
            console::print("No se pudo leer " + program["exercises"].string() + "\n");
            return 2;
        }
        std::map<std::string, json::Value> sources;
        for (const std::string &path : strings(program["sources"])) {
            std::string source;
            if (console::read_file(path, source)) {
                sources[console::base_name(path)] = json::Value(source);
            }
        }
        console::print(name + ":\n");
        const bool built = build_target(build_command, name);
        if (!built) {
            // The build tests of the program's checks show the compiler's messages explained.
            std::string said = "  El programa no compila: sus ejercicios quedan mal. Para ver ";
            said += "por qué: ctest --preset ejercicios -L ";
            said += name;
            console::print(said + "\n");
        }
        for (const json::Value &exercise : table["exercises"].items()) {
            const std::string exercise_name = exercise["name"].string();
            Checked checked;
            checked.total = exercise["cases"].items().size();
            for (std::size_t c = 0; built && c < checked.total; c++) {
                // The learner's own check of the case, by this checker, with its limits.
                const process::Result run = process::run(
                    {checker, program["exercises"].string(), exercise_name, std::to_string(c), "--",
                     program["program"].string()},
                    "", run_limits(report::case_seconds * 2 + 30, std::size_t{16} << 20));
                checked.passed += ran_well(run) ? 1U : 0U;
            }
            const json::Value &structure = program["structures"][exercise_name];
            if (!structure.is_null()) {
                checked.total++;
                if (built && build_target(build_command, structure["target"].string())) {
                    const process::Result run =
                        process::run({structure["program"].string()}, "",
                                     run_limits(report::case_seconds, report::output_limit));
                    checked.passed += ran_well(run) ? 1U : 0U;
                }
            }
            checked.good = built && checked.passed == checked.total;
            console::print("  " + exercise_name + ": " + (checked.good ? "bien" : "mal") +
                           " (pasan " + std::to_string(checked.passed) + " de " +
                           std::to_string(checked.total) + ")\n");
            exercises[exercise_name] = json::Value::object({
                {"programa", json::Value(name)},
                {"estado", json::Value(checked.good ? "bien" : "mal")},
                {"comprobado", json::Value(now_utc())},
                {"fuentes", json::Value::object(sources)},
            });
        }
    }

    const json::Value hand_in = json::Value::object({
        {"formato", json::Value("entrega-ejercicios-cpp")},
        {"version", json::Value(1.0)},
        {"alumno", json::Value(student)},
        {"correo", json::Value(email)},
        {"hecha", json::Value(now_utc())},
        {"origen", json::Value("consola")},
        {"sitio", json::Value()},
        {"ejercicios", json::Value::object(exercises)},
    });
    const std::string output = plan["output"].string();
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    file << json::write(hand_in) << "\n";
    file.close();
    if (!file) {
        console::print("No se pudo escribir " + output + "\n");
        return 2;
    }
    console::print("\nTu entrega está en " + output +
                   ". Mándasela a tu docente como te diga: por el aula virtual, por correo, en una "
                   "carpeta compartida o en una memoria USB.\n");
    return 0;
}
