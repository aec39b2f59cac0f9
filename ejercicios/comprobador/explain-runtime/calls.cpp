// The rules about where the program was: a loop without end that the check stopped, a call
// without end, an operation that the check's build does not allow, and any other crash.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

#include "explain/rules.h"
#include "rules.h"

namespace faults::rules {

namespace {

// The result ends in a comma and a blank because callers splice it into the middle of a sentence;
// without a function it is empty and the sentence still reads.
std::string in_function(const Place &place) {
    return place.function.empty() ? "" : "en " + code_text(place.function) + ", ";
}

// `from` is the file the reader is already looking at: a line in it is named by number alone, and
// a line elsewhere carries its file in front.
std::string line_words(const std::string &file, long line, const std::string &from) {
    return (file == from ? "la línea " : file + ", línea ") + std::to_string(line);
}

// Whether an answer reads as a number: "3", "-2.5", "1e10".
bool is_number(const std::string &text) {
    const std::string word = program::trim(text);
    if (word.empty()) {
        return false;
    }
    // strtod must consume the whole word: "3a" leaves `end` at the "a" and is no number. Whatever
    // strtod accepts counts, so "inf" and "nan" are numbers here too.
    char *end = nullptr;
    (void)std::strtod(word.c_str(), &end);
    return end != nullptr && *end == '\0';
}

// The last line of the input that the program took, when the input is known.
std::string last_taken(const Input &input) {
    if (!input.known || input.text.empty()) {
        return "";
    }
    // `left` counts the characters not yet taken. A negative count, or one larger than the text,
    // is treated as if everything had been taken, which also keeps the subtraction from wrapping.
    // For "3\nabc\n", six characters, left 4 gives "3\n" and so the answer "3"; left 0 gives
    // "abc".
    const std::size_t taken =
        input.left >= 0 && static_cast<std::size_t>(input.left) <= input.text.size()
            ? input.text.size() - static_cast<std::size_t>(input.left)
            : input.text.size();
    std::string part = input.text.substr(0, taken);
    while (!part.empty() && (part.back() == '\n' || part.back() == '\r')) {
        part.pop_back();
    }
    const std::size_t start = part.rfind('\n');
    return start == std::string::npos ? part : part.substr(start + 1);
}

// Whether `name`, seen from `file`:`line`, is declared as a number: int, double, ...
bool numeric(const Program &program, const std::string &name, const std::string &file, long line) {
    std::string in;
    // A name that is empty or whose declaration is not found counts as a number. Only a
    // declaration that was found and names none of these types, such as a std::string, gives
    // false.
    const long declared = name.empty() ? 0 : declared_at(program, name, file, line, in);
    if (declared == 0) {
        return true;
    }
    const std::string code = program.code(in, declared);
    for (const char *type : {"int", "double", "float", "long", "short", "unsigned"}) {
        if (program::has_word(code, type)) {
            return true;
        }
    }
    return false;
}

// The exception that ended the program, from the frame of the library that threw it
// (`std::__throw_invalid_argument`); "" when none did.
std::string thrown(const std::vector<Frame> &frames) {
    // A bare __cxa_throw frame proves that something was thrown but not what, so the search goes
    // on through the other frames for a std::__throw_ one that names it. If none turns up the
    // result is "una", a marker that crash() compares against, so the two must change together.
    bool throws = false;
    for (const Frame &frame : frames) {
        throws = throws || frame.function.find("__cxa_throw") != std::string::npos;
        const std::size_t at = frame.function.find("std::__throw_");
        if (at != std::string::npos) {
            // 13 is the length of "std::__throw_", so `start` is the first letter of the
            // exception's name.
            const std::size_t start = at + 13;
            std::size_t end = start;
            while (end < frame.function.size() && program::identifier_char(frame.function[end])) {
                end++;
            }
            // std::__throw_out_of_range_fmt throws a std::out_of_range.
            std::string name = frame.function.substr(start, end - start);
            const std::string formatted = "_fmt";
            if (name.size() > formatted.size() &&
                name.compare(name.size() - formatted.size(), formatted.size(), formatted) == 0) {
                name.resize(name.size() - formatted.size());
            }
            return "std::" + name;
        }
    }
    return throws ? "una" : "";
}

// The name whose at the code calls: "respuesta" of "tipo = respuesta.at(0);", or "".
std::string at_called(const std::string &code) {
    const std::size_t call = code.find(".at(");
    if (call == std::string::npos) {
        return "";
    }
    // Walks back from the dot over identifier characters only. When something else stands right
    // before the dot, as the bracket in "m[0].at(1)", the name comes out empty and crash() treats
    // the line as having no at.
    std::size_t start = call;
    while (start > 0 && program::identifier_char(code[start - 1])) {
        start--;
    }
    return code.substr(start, call - start);
}

// The arguments of a call, split at its top-level commas: "base", "exponente - 1" of
// "potencia(base, exponente - 1)"; none when the call is not there whole.
std::vector<std::string> call_arguments(const std::string &code, std::size_t open) {
    const std::size_t close = explain::rules::closing(code, open);
    std::vector<std::string> arguments;
    if (close == std::string::npos) {
        return arguments;
    }
    int depth = 0;
    std::size_t start = open + 1;
    for (std::size_t i = open + 1; i <= close; i++) {
        // Commas inside a nested call or an index belong to that argument: "f(g(a, b), c)" gives
        // "g(a, b)" and "c". At `close` the depth drops to -1, which is why the last argument is
        // cut by position and not by depth. An empty list, "f()", gives one empty string, not an
        // empty vector.
        depth += code[i] == '(' || code[i] == '[' ? 1 : code[i] == ')' || code[i] == ']' ? -1 : 0;
        if ((code[i] == ',' && depth == 0) || i == close) {
            arguments.push_back(program::trim(code.substr(start, i - start)));
            start = i + 1;
        }
    }
    return arguments;
}

// Why a function that calls itself at `file`:`line` may never stop: the condition of its first
// `if` (the case that returns without calling, as a learner writes it), and what each call
// passes for the parameters that change. "" when that cannot be read.
std::string never_stops(const Program &program, const std::string &name, const std::string &file,
                        long line) {
    std::string in;
    long first = 0;
    long last = 0;
    // Lines are read below from `file` alone, so a body found in another file cannot be used.
    if (!body_of(program, name, in, first, last) || in != file) {
        return "";
    }
    const std::string head = program.code(file, first);
    const std::size_t open = head.find('(');
    const std::vector<std::string> parameters =
        open == std::string::npos ? std::vector<std::string>{} : call_arguments(head, open);
    std::string condition;
    // Looks only at lines after the head and before the recursive call, and stops at the first
    // `if` whose parentheses close on the same line. With none there, the condition stays empty
    // and the function says nothing.
    for (long l = first + 1; l < line && condition.empty(); l++) {
        const std::string code = program.code(file, l);
        const std::size_t at = program::find_word(code, "if");
        const std::size_t paren = at == std::string::npos ? at : code.find('(', at);
        const std::size_t close =
            paren == std::string::npos ? paren : explain::rules::closing(code, paren);
        if (close != std::string::npos) {
            // The parentheses are located in code() but the text is cut from line(), so that the
            // message shows the condition as written. This needs both to keep the same columns.
            condition = program.line(file, l).substr(paren + 1, close - paren - 1);
        }
    }
    const std::string code = program.code(file, line);
    const std::size_t call = program::find_word(code, name);
    const std::size_t paren = call == std::string::npos ? call : code.find('(', call);
    const std::vector<std::string> arguments =
        paren == std::string::npos ? std::vector<std::string>{} : call_arguments(code, paren);
    // Arguments are paired with parameters by position, so differing counts, as with a default
    // argument or a call that runs over several lines, give no explanation. A function without
    // parameters passes this test with one empty string on each side.
    if (condition.empty() || arguments.size() != parameters.size()) {
        return "";
    }
    std::vector<std::string> passed;
    for (std::size_t i = 0; i < arguments.size(); i++) {
        const std::vector<std::string> words = program::identifiers(parameters[i]);
        // The last identifier of a parameter is taken as its name: "const int n" gives "n". An
        // argument equal to that name is passed on unchanged and left out. For "potencia(int base,
        // int exponente)" called as "potencia(base, exponente + 1)", only "exponente + 1" is
        // listed, as the new value of "exponente".
        const std::string parameter = words.empty() ? "" : words.back();
        if (!parameter.empty() && arguments[i] != parameter) {
            passed.push_back(code_text(arguments[i]) + " como " + code_text(parameter));
        }
    }
    // Used when no argument differs from its parameter. The first wording is for a function that
    // takes nothing, where there are no values to speak of.
    const std::string same = parameters.empty() || (parameters.size() == 1 && parameters[0].empty())
                                 ? ", pero cada llamada empieza igual que la anterior: nada "
                                   "cambia de una a la siguiente."
                                 : ", y cada llamada se pasa los mismos valores que recibió: nada "
                                   "cambia de una llamada a la siguiente.";
    return " Solo vuelve sin llamarse cuando " + code_text(condition) +
           (passed.empty() ? same
                           : ", y cada llamada se pasa " + listed(passed) +
                                 ": con los valores que le llegaron, esa condición no se cumple "
                                 "nunca.");
}

} // namespace

// Answers only for a program that the check had to stop. It finds the loop around the stopped
// place and then tries explanations from the most specific to the most general: an answer that
// could not be read as a number, an input that ran out, a condition whose names nothing changes,
// and last a condition that simply still holds. When stopped it returns true in every case, even
// with no loop found.
bool endless_loop(const Context &c, Found &found) {
    if (c.stopped == report::Stopped::no) {
        return false;
    }
    Loop loop;
    const Place *in = &c.at();
    for (const Place &place : c.learner) {
        loop = loop_around(c.program, place.file, place.line);
        if (loop.line != 0) {
            in = &place;
            break;
        }
    }
    if (loop.line == 0) {
        found.file = in->file;
        found.line = in->line;
        found.what = "tu programa seguía aquí, " + in_function(*in) +
                     "cuando la comprobación lo paró: algo se repite sin fin.";
        found.how = "Mira qué parte del programa vuelve a pasar por esta línea, y por qué no "
                    "termina.";
        return true;
    }
    found.file = loop.file;
    found.line = loop.line;
    const std::string start = "el bucle de esta línea no termina: ";
    Reading read;
    // The loop's reported line may come after the first line of its range, as with a condition
    // written at the end, so the smaller of the two starts every search of the loop.
    const long head = std::min(loop.line, loop.first);
    if (reads_input(c.program, loop.file, head, loop.last, read)) {
        const std::string answer = last_taken(c.input);
        // A refused answer needs all three: something was taken, it does not read as a number, and
        // the variable read is not known to be of another type. "abc" read into an int qualifies;
        // "abc" read into a std::string does not, since that read succeeds.
        const bool word = !answer.empty() && !is_number(answer) &&
                          numeric(c.program, read.name, in->file, in->line);
        const bool scanf = !read.call.empty();
        const std::string reading =
            scanf ? code_text(read.call)
                  : code_text("std::cin >> " + (read.name.empty() ? "x" : read.name));
        // A read in a function that the loop calls cannot move into the loop's condition: what
        // it may do is change what the condition looks at.
        const bool own = read.file == loop.file && read.line >= head && read.line <= loop.last;
        std::string elsewhere;
        if (!own) {
            const std::string function = function_at(c.program, read.file, read.line);
            elsewhere = " (" + (read.file == loop.file ? "línea " : read.file + ", línea ") +
                        std::to_string(read.line) +
                        (function.empty() ? "" : ", en " + code_text(function)) + ")";
        }
        const std::vector<std::string> watched =
            code_texts(condition_names(c.program, loop.condition));
        // Drops the one mark that code_text puts at each end, so that the read can be quoted again
        // inside a longer expression such as "while (std::cin >> x && ...)". It depends on those
        // marks being a single character.
        const std::string bare = reading.substr(1, reading.size() - 2);
        const std::string own_end =
            scanf ? "el bucle tiene que terminar: mira lo que devuelve, cuántos valores leyó, "
                    "como en " +
                        code_text("while (" + bare + " == 1 && ...)") + "."
                  : "el bucle tiene que terminar: usa la lectura en la condición, como en " +
                        code_text("while (" + bare + " && ...)") +
                        ", o haz que su fallo cambie lo que mira la condición.";
        // A name that the condition looks at and nothing in the loop changes is a mistake too
        // (a count never counted), whatever the input does.
        const std::vector<std::string> changed =
            changed_names(c.program, loop.file, head, loop.last);
        // For a condition on "n" and "intentos" where the loop changes only "n", this holds
        // "intentos", and `also` adds it as a second mistake to whichever explanation of the read
        // is chosen.
        std::vector<std::string> unchanged;
        for (const std::string &name : condition_names(c.program, loop.condition)) {
            if (std::find(changed.begin(), changed.end(), name) == changed.end()) {
                unchanged.push_back(name);
            }
        }
        const std::string also =
            unchanged.empty()
                ? ""
                : " Además, nada dentro del bucle cambia " + listed(code_texts(unchanged), "ni") +
                      (unchanged.size() == 1 ? ", que también mira" : ", que también miran") +
                      " su condición.";
        // This general wording stays when the condition gives no names to list, as in "while
        // (true)".
        std::string looked_at = "lo que mira la condición del bucle";
        if (!watched.empty()) {
            looked_at = listed(watched, "o") +
                        (watched.size() == 1 ? ", que es lo que mira" : ", que es lo que miran") +
                        " la condición del bucle";
        }
        const std::string other_end = "que ese fallo cambie " + looked_at + " (" +
                                      code_text(loop.written) + "), para que el bucle termine.";
        // Tried before the end of the input: a refused answer may also be the last one, and then
        // the answer explains the failure better than the lack of more text. The wording splits by
        // the way of reading, because scanf leaves the refused text in the input while std::cin
        // stays in error until clear() is called.
        if (word) {
            found.what = start + "la respuesta «" + answer + "» no es un número, así que " +
                         reading + elsewhere +
                         (scanf ? " no pudo leerla y la dejó en la entrada: cada vuelta la "
                                  "encuentra otra vez y vuelve a fallar, sin leer nada."
                                : " falló, y `std::cin` se quedó en error: desde entonces cada "
                                  "lectura falla enseguida, sin leer nada.");
            found.how = (own ? "Cuando la lectura falla, " + own_end : "Haz " + other_end) +
                        (scanf ? " Si lo que quieres es volver a preguntar, descarta antes lo "
                                 "que no pudo leer, con " +
                                     code_text("std::scanf(\"%*s\")") + "."
                               : " Si lo que quieres es volver a preguntar, limpia antes el error "
                                 "con `std::cin.clear()` y descarta la línea con "
                                 "`std::cin.ignore(...)`.") +
                        also;
            return true;
        }
        // An unknown input is treated as one that ended. When it is known, has not ended and still
        // has text left, neither explanation fits and control falls to the general message at the
        // end of the function.
        if (!c.input.known || c.input.ended || c.input.left == 0) {
            found.what = start +
                         "la entrada se acabó, y desde entonces cada lectura falla enseguida, "
                         "sin esperar, así que el bucle sigue para siempre.";
            found.how = "Cuando " + reading + elsewhere + " falla, " +
                        (own ? own_end : "haz " + other_end) + also;
            return true;
        }
    } else {
        const std::vector<std::string> watched = condition_names(c.program, loop.condition);
        const std::vector<std::string> changed =
            changed_names(c.program, loop.file, head, loop.last);
        // At least one name must be watched and none changed. In "while (i < n)" a loop that
        // changes only "i" is not untouched and gets the general message; without the test for an
        // empty list, none_of would be true for a condition with no names.
        const bool untouched =
            !watched.empty() &&
            std::none_of(watched.begin(), watched.end(), [&changed](const std::string &name) {
                return std::find(changed.begin(), changed.end(), name) != changed.end();
            });
        if (untouched) {
            const std::vector<std::string> names = code_texts(watched);
            found.what = start + "nada dentro de él cambia " + listed(names, "ni") +
                         (watched.size() == 1 ? ", que es lo que mira" : ", que es lo que miran") +
                         " su condición (" + code_text(loop.written) +
                         "), así que se cumple siempre.";
            found.how = "Haz que cada vuelta cambie " + listed(names, "o") +
                        ", o sal del bucle con `break` cuando toque.";
            return true;
        }
    }
    found.what = start + "su condición (" + code_text(loop.written) +
                 ") se sigue cumpliendo en cada vuelta.";
    found.how = "Mira qué cambia en cada vuelta y si alguna vez la condición deja de cumplirse.";
    return true;
}

// Works from the frames alone: it counts how often each function appears, keeps those that repeat
// as the cycle, and finds the line where each one calls the next. One function gives the
// explanation of direct recursion, several give the chain of calls. The cause is set before
// anything is known, so it stays set when the result is false, which happens only when no function
// qualifies.
bool endless_recursion(const Context &c, Found &found) {
    found.cause = report::Cause::stack;
    // The functions of the program that the stack holds more than once, in the order of their
    // first call from the outside, with the line where each calls the next.
    std::map<std::string, int> times;
    for (const Place &place : c.learner) {
        times[place.function]++;
    }
    std::vector<std::string> cycle;
    std::map<std::string, std::map<long, int>> calls_at;
    for (std::size_t i = 0; i < c.learner.size(); i++) {
        const Place &place = c.learner[i];
        // A function seen once, as main usually is, only led into the recursion and is no part of
        // it. With a single frame there is nothing to count, so that one function is accepted as
        // it is.
        if (times[place.function] < 2 && c.learner.size() > 1) {
            continue;
        }
        if (std::find(cycle.begin(), cycle.end(), place.function) == cycle.end()) {
            cycle.push_back(place.function);
        }
        // The innermost frame is where the stack ran out, not a call.
        if (i > 0 || c.learner.size() == 1) {
            calls_at[place.function][place.line]++;
        }
    }
    if (cycle.empty()) {
        return false;
    }
    const auto call_line = [&](const std::string &function, std::string &file) {
        long best = 0;
        int most = 0;
        for (const auto &[line, count] : calls_at[function]) {
            if (count > most) {
                best = line;
                most = count;
            }
        }
        file = c.at().file;
        // The counts are kept by line without a file, so the file is recovered from a frame with
        // the same function and line; until one matches it is that of c.at().
        for (const Place &place : c.learner) {
            if (place.function == function && place.line == best) {
                file = place.file;
            }
        }
        // With one frame, as memcheck may give it, the call is the function's own line that
        // calls it.
        std::string in;
        long first = 0;
        long last = 0;
        if (c.learner.size() == 1 && body_of(c.program, function, in, first, last)) {
            // Its own head, where it is defined, is no call.
            for (long line = first + 1; line <= last; line++) {
                if (c.program.code(in, line).find(function + "(") != std::string::npos) {
                    file = in;
                    return line;
                }
            }
        }
        return best;
    };
    if (cycle.size() == 1) {
        const std::string &name = cycle[0];
        found.line = call_line(name, found.file);
        found.what = code_text(name) +
                     " se llama a sí misma aquí, y cada llamada vuelve a llamarla: las llamadas "
                     "no terminan nunca, y la memoria que guarda las llamadas en curso (la pila) "
                     "se acaba.";
        // May add nothing: never_stops gives an empty text when the condition or the arguments
        // cannot be read, and the sentence before it stands alone.
        found.what += never_stops(c.program, name, found.file, found.line);
        found.how = "Haz que " + code_text(name) +
                    " llegue a un caso en que vuelve sin llamarse, o usa un bucle en su lugar.";
        return true;
    }
    // The cycle, outermost first: each function calls the next, and the last the first.
    std::reverse(cycle.begin(), cycle.end());
    std::vector<std::string> steps;
    std::string first_file;
    long first_line = 0;
    for (std::size_t i = 0; i < cycle.size(); i++) {
        std::string file;
        const long line = call_line(cycle[i], file);
        // The first step fixes the file that the others are compared with, so it must be set
        // before line_words runs: steps in that file show only a line, and the rest name their own
        // file.
        if (i == 0) {
            first_file = file;
            first_line = line;
        }
        // The remainder closes the circle: with "par" and "impar", step 0 says that "par" calls
        // "impar", and step 1 takes index 2 % 2 = 0 and says that "impar" calls "par".
        steps.push_back(code_text(cycle[i]) + " llama a " +
                        code_text(cycle[(i + 1) % cycle.size()]) + " (" +
                        line_words(file, line, first_file) + ")");
    }
    found.file = first_file;
    found.line = first_line;
    found.what = listed(steps) +
                 ": las llamadas dan la vuelta y no terminan nunca, y la memoria que guarda las "
                 "llamadas en curso (la pila) se acaba.";
    found.how = "Haz que alguna de ellas llegue a un caso en que vuelve sin llamar a la otra.";
    return true;
}

// The report is not consulted for which operation failed. The hints come from the text of the
// line, one for each kind of risky operation seen there, and are joined with "o" as possibilities.
// For "v[i] = a / b;" the message offers an index outside the array or a division by 0.
bool forbidden_operation(const Context &c, Found &found) {
    const Place place = fault_place(c);
    const std::string code = c.code(place);
    found.file = place.file;
    found.line = place.line;
    found.cause = report::Cause::not_allowed;
    std::vector<std::string> hints;
    for (const Indexing &indexing : indexings(code)) {
        hints.push_back("un índice de " + code_text(indexing.text) + " fuera del arreglo");
    }
    if (code.find_first_of("/%") != std::string::npos) {
        hints.emplace_back("una división entre 0");
    }
    // Arithmetic, not an arrow, a stream's << or a pointer's *: its signs between blanks, or
    // given with =, or ++ and --.
    bool arithmetic = false;
    for (const char *sign : {" + ", " - ", " * ", "+=", "-=", "*=", "++", "--"}) {
        arithmetic = arithmetic || code.find(sign) != std::string::npos;
    }
    if (arithmetic) {
        hints.emplace_back("una cuenta con enteros que se pasa de su rango");
    }
    if (code.find("->") != std::string::npos) {
        hints.emplace_back("un puntero nulo");
    }
    std::string line = c.written(place);
    found.what = in_function(place) + "tu programa se detuvo en " + code_text(line) +
                 ": hizo una operación que C++ no permite, y la comprobación lo paró ahí.";
    found.how = hints.empty() ? "Mira qué operación de esta línea no vale con los valores que "
                                "tiene aquí."
                              : "En esta línea puede ser " + listed(hints, "o") +
                                    ": mira los valores que tiene aquí.";
    return true;
}

// Describes an end by crash from what the report holds, with an exception first and the kind of
// signal after it. It always returns true, so it suits the place of a last rule, after those that
// can decline.
bool crash(const Context &c, Found &found) {
    const Report &report = c.report;
    const Place place = fault_place(c);
    found.file = place.file;
    found.line = place.line;
    std::string exception = thrown(report.frames);
    // A name read from the library's own frame is kept; the report's one fills in only when the
    // frames gave nothing or just the "una" marker.
    if ((exception.empty() || exception == "una") && !report.exception.empty()) {
        exception = report.exception;
    }
    const std::string start =
        "aquí se detuvo tu programa" +
        (place.function.empty() ? std::string() : ", en " + code_text(place.function)) + ": ";
    // This comes before the kinds below because an exception that nothing catches ends in abort:
    // tested later, it would be explained as an ABRT with no word of what was thrown.
    if (!exception.empty()) {
        found.cause = report::Cause::stopped_itself;
        const std::string named =
            exception == "una" ? "una excepción" : "una excepción (" + code_text(exception) + ")";
        found.what = start + "lanzó " + named + " que nada atrapa, y eso lo termina.";
        // The standard library's conversions throw when the text is no number.
        const std::string code = c.code(place);
        bool converts = false;
        for (const char *conversion : {"stoi", "stol", "stoll", "stod", "stof", "stoul"}) {
            if (program::has_word(code, conversion)) {
                found.what += " " + code_text(std::string("std::") + conversion) +
                              " la lanza cuando el texto no empieza con un número.";
                converts = true;
                break;
            }
        }
        // A text's or a container's at throws for a position past its end.
        const std::string at = at_called(code);
        // A conversion on the same line takes precedence, so for "std::stoi(v.at(0))" only the
        // conversion is explained.
        if (!converts && !at.empty()) {
            found.what += " " + code_text(at + ".at(...)") + " la lanza cuando la posición no es " +
                          "menor que el tamaño de " + code_text(at) + ".";
        }
        // What the program had to read had ended: a text read then is left empty.
        // With all of it taken, a conversion's text was no answer of the input when the last
        // answer is a number: the read after it found nothing.
        const std::string words = program::trim(c.input.text);
        // Takes what follows the last blank; with no blank, npos + 1 is 0 and the whole text is
        // the last answer.
        const std::string last = words.substr(words.find_last_of(" \t\n") + 1);
        const bool number = !last.empty() && std::strtod(last.c_str(), nullptr) != 0.0;
        // Example: with "5\n7\n" all taken, "7" would have converted, so the text that failed came
        // from a later read that found nothing. With "5\nabc\n" the last answer itself explains
        // the failure and no end is claimed. strtod gives 0 both for "0" and for a word, hence the
        // separate look for a leading 0.
        const bool ended =
            c.input.text.empty() ||
            (converts && c.input.known && c.input.left == 0 && (number || last.find('0') == 0));
        if (ended && (converts || !at.empty())) {
            found.what += " Aquí la entrada se acabó: la última lectura no tuvo nada que leer, y " +
                          std::string("el texto leído quedó vacío.");
        }
        found.how = converts || at.empty()
                        ? "Comprueba antes lo que vas a convertir, o atrapa la excepción con `try` "
                          "y `catch`."
                        : "Comprueba antes que la posición es menor que " +
                              code_text(at + ".size()") +
                              ", o atrapa la excepción con `try` y `catch`.";
        return true;
    }
    // Without an exception, the kind decides the cause. The abort branch leaves `how` as it was
    // received, and the final one leaves both `cause` and `how`, because there is nothing more
    // precise to say.
    const std::string &kind = report.kind;
    if (kind == "ABRT") {
        found.cause = report::Cause::stopped_itself;
        found.what = start + "se detuvo a sí mismo (abort, o un assert que no se cumplió).";
    } else if (kind == "SEGV" || kind == "BUS" || kind == "invalid-access") {
        found.cause = report::Cause::memory;
        found.what = start + "usó memoria a través de un puntero que no apunta a nada del "
                             "programa.";
        found.how = "Mira a qué apunta cada puntero de esta línea.";
    } else if (report.tool == "UndefinedBehaviorSanitizer") {
        found.cause = report::Cause::not_allowed;
        found.what = start +
                     "hizo una operación que C++ no permite (la comprobación dice, en "
                     "inglés: «" +
                     report.text + "»).";
    } else {
        found.what = start + "terminó de golpe por un error grave.";
    }
    return true;
}

} // namespace faults::rules
