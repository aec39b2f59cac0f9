// The words for a program's bad ending: a crash's cause, whichever system named it, and an
// exit status that is not 0.
#include "endings.h"

namespace report {

namespace {

// These phrases are shared by the functions below, so that one cause reads the same whether a
// signal, a Windows code, a trap or a Cause names it. They have no capital and no full stop, since
// each one goes after a colon.
const char *const memory_fault =
    "un acceso a memoria fuera de un arreglo, o a través de un puntero no válido";
const char *const impossible_operation = "una operación imposible, como dividir un entero entre 0";
const char *const stopped_itself =
    "el programa se detuvo a sí mismo (abort, o un assert que no se cumplió)";
const char *const stack_overflow =
    "un desbordamiento de la pila: una función que se llama a sí misma sin fin";
const char *const not_allowed =
    "una operación que C++ no permite, como usar un índice fuera de un arreglo o pasarse del "
    "rango de un int";

// Left without punctuation, because a signal's name or a code in parentheses may follow before the
// colon.
const char *const crash = "Tu programa terminó de golpe por un error grave";

// The switch names each Cause and has no default, so a compiler that warns about unhandled
// enumerators can point here when one is added.
const char *words_of(Cause cause) {
    switch (cause) {
    case Cause::memory:
        return memory_fault;
    case Cause::impossible:
        return impossible_operation;
    case Cause::stopped_itself:
        return stopped_itself;
    case Cause::instruction:
        return "una instrucción no válida, por ejemplo una función que no devuelve su valor";
    case Cause::not_allowed:
        return not_allowed;
    case Cause::stack:
        return stack_overflow;
    case Cause::killed:
        return "el sistema lo terminó, por ejemplo por usar demasiada memoria";
    case Cause::overflow:
        return "una cuenta con enteros que se pasa de lo que cabe en su tipo";
    case Cause::never_given:
        return "usó un valor que nunca le dio a una variable";
    }
    // Reached only by a value that is none of the enumerators.
    return memory_fault;
}

} // namespace

std::string cause_words(Cause cause) {
    return std::string(crash) + ": " + words_of(cause) + ".";
}

std::string exit_status_words(long status) {
    return "Tu programa terminó con el estado " + std::to_string(status) +
           "; se esperaba 0 (return 0 en main).";
}

// A signal outside this list still gets a sentence with its name but no cause: SIGTERM gives «...
// (la señal SIGTERM).».
std::string signal_words(const std::string &name) {
    const char *cause = nullptr;
    if (name == "SIGSEGV" || name == "SIGBUS") {
        cause = memory_fault;
    } else if (name == "SIGFPE") {
        cause = impossible_operation;
    } else if (name == "SIGABRT") {
        cause = stopped_itself;
    } else if (name == "SIGILL") {
        // This phrase and the one for SIGKILL are written only in words_of(), so they are fetched
        // from there to keep a single wording.
        cause = words_of(Cause::instruction);
    } else if (name == "SIGKILL") {
        cause = words_of(Cause::killed);
    }
    const std::string text = std::string(crash) + " (la señal " + name + ")";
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
    case 0xC000001DUL:
        // What a check's build makes of an operation that C++ does not allow (MinGW's GCC has
        // UndefinedBehaviorSanitizer's checks end in an illegal instruction).
        cause = not_allowed;
        break;
    case 0xC0000409UL:
    case 3: // what abort() returns
        cause = stopped_itself;
        break;
    default:
        // Leaves before the sentence is built, so a code that is not listed is never described as
        // a crash. The caller has to test for the empty result.
        return "";
    }
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // Takes the digits from the lowest up and puts each in front of the others: 0xC0000005 yields
    // 5 first and c last, giving "c0000005". The test on `hex` makes the loop run at least once,
    // so that even a zero would have a digit.
    for (unsigned long rest = code; rest > 0 || hex.empty(); rest /= 16) {
        hex.insert(hex.begin(), digits[rest % 16]);
    }
    return std::string(crash) + " (código 0x" + hex + "): " + cause + ".";
}

std::string trap_words(const std::string &engine_message) {
    // A WebAssembly trap's message is the browser engine's own, in English.
    std::string message;
    // Only the copy used for searching is put in lower case, and only A to Z. The original message
    // stays as it came, to be shown.
    for (const char c : engine_message) {
        message += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    const auto says = [&message](const char *words) {
        return message.find(words) != std::string::npos;
    };
    // A message that matches none of the searches below is shown as the engine wrote it. The
    // searches go in order and the first that matches decides.
    std::string cause = engine_message;
    if (says("out of bounds") || says("null function") || says("indirect call")) {
        cause = memory_fault;
    } else if (says("divide by zero") || says("division by zero") || says("remainder by zero") ||
               says("integer overflow")) {
        // "integer overflow" belongs here and not with Cause::overflow: WebAssembly's integer
        // additions and multiplications wrap around without a trap, so such a trap comes from a
        // division or a conversion without a representable result.
        cause = impossible_operation;
    } else if (says("call stack") || says("stack overflow") || says("recursion")) {
        cause = stack_overflow;
    } else if (says("unreachable")) {
        // The same trap can come from either cause, so the phrase has to offer both.
        cause = "una instrucción no válida, por ejemplo una función que no devuelve su "
                "valor, o el programa se detuvo a sí mismo (abort)";
    }
    return std::string(crash) + ": " + cause + ".";
}

} // namespace report
