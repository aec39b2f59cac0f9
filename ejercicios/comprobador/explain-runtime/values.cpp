// The rules about values: a value used before the program gave it one, an integer past the
// range of its type, a division by zero.
#include <algorithm>
#include <cctype>

#include "explain/rules.h"
#include "rules.h"

namespace faults::rules {

namespace {

// The text ends in ", " so that the sentence goes straight on after it: "en `media`, " and then
// the quoted line. A place without a function gives "", and the sentence then begins with the
// quote.
std::string in_function(const Place &place) {
    return place.function.empty() ? "" : "en " + code_text(place.function) + ", ";
}

// A line's code as written, without its final semicolon, for quoting.
std::string statement(const Context &c, const Place &place) {
    // Semicolons and spaces come off in whatever order they end the line, so `n = 0 ;` becomes `n
    // = 0`, and a line with nothing else becomes "". Callers that want the semicolon in the quote
    // add it back themselves.
    std::string line = c.written(place);
    while (!line.empty() && (line.back() == ';' || line.back() == ' ')) {
        line.pop_back();
    }
    return line;
}

// The variable that a statement gives a value to: `suma` of `suma += x`; "" when none.
std::string receiver(const std::string &code) {
    // The signs are tried from left to right and the first that is not part of a comparison
    // decides. In `if (a == b) c = d;` the first `=` is passed over for the character after it,
    // the second for the one before it, and the third gives `c`.
    for (std::size_t at = code.find('='); at != std::string::npos; at = code.find('=', at + 1)) {
        // A space stands in for the neighbour that a sign at either end of the line lacks, so no
        // index leaves the string.
        const char before = at > 0 ? code[at - 1] : ' ';
        const char after = at + 1 < code.size() ? code[at + 1] : ' ';
        // An arithmetic sign before the `=` is not in this list, so `suma += x` counts as giving
        // `suma` a value.
        if (after == '=' || before == '=' || before == '!' || before == '<' || before == '>') {
            continue;
        }
        // The last name before the sign is the one taken, since a type or an object comes earlier:
        // `int suma = 0` gives `suma`, and `reparto.carga = 5` gives `carga`.
        const std::vector<std::string> names = program::identifiers(code.substr(0, at));
        return names.empty() ? "" : names.back();
    }
    return "";
}

// The largest value of an integer type, as a learner's machine has it.
std::string largest(const std::string &type) {
    // The limit is text because it is only quoted in messages. Types other than `int` and `short`
    // get the limit of a signed integer of 64 bits.
    return type == "int" ? "2147483647" : type == "short" ? "32767" : "9223372036854775807";
}

// The locals of a function declared without a value: `int suma;`, `camion reparto;`.
std::vector<std::pair<std::string, long>>
locals_without_value(const Program &program, const std::string &file, long first, long last) {
    std::vector<std::pair<std::string, long>> found;
    // The lines `first` and `last` are themselves left out. Two equal numbers, which is what the
    // caller passes when it knows no enclosing function or no closing line, give an empty list.
    for (long line = first + 1; line < last; line++) {
        const std::string code = program::trim(program.code(file, line));
        const std::vector<std::string> words = program::identifiers(code);
        // What passes must look like a type and a name: two identifiers or more, a semicolon at
        // the end, and no sign of a value, a call, a block or an operator. `return total;` and
        // `delete p;` have that shape too, so their first word rules them out. A `static` local is
        // left out because it starts at zero.
        if (words.size() < 2 || code.empty() || code.back() != ';' ||
            code.find_first_of("=(){}<>+-*/") != std::string::npos || words[0] == "return" ||
            words[0] == "delete" || program::has_word(code, "static")) {
            continue;
        }
        // An array's name is the one before its sizes: `matriz` of `int matriz[FILA][COLUMNA];`.
        const std::vector<std::string> named = program::identifiers(code.substr(0, code.find('[')));
        // Without brackets the cut above keeps the whole line, so the name is its last word:
        // `reparto` of `camion reparto;`. When fewer than two names come before the bracket, the
        // last word of the line is used.
        found.emplace_back(named.size() >= 2 ? named.back() : words.back(), line);
    }
    return found;
}

// A class of the program that `name`, declared at `file`:`line`, is an object of; null when none.
const program::Class *class_of(const Program &program, const std::string &name,
                               const std::string &file, long line) {
    // Only the words before the variable's name can be its type, and the first that is a class of
    // the program wins: `const camion reparto;` gives `camion`.
    const std::vector<std::string> words = program::identifiers(program.code(file, line));
    for (const std::string &word : words) {
        if (word == name) {
            break;
        }
        if (const program::Class *each = program.find_class(word)) {
            return each;
        }
    }
    return nullptr;
}

// The fields of `owner` (and of its base) that a line uses, itself or through the methods of the
// object that it calls: `carga` of `reparto.ob_carga()`.
std::vector<std::string> fields_used(const Program &program, const program::Class &owner,
                                     const std::string &code) {
    // The order here shows in the result: the fields of `owner` come before those of its base, and
    // the ones named on the line itself before those reached through methods. The messages name
    // `fields[0]`, so this order decides which field the learner reads about.
    std::vector<const program::Class *> classes = {&owner};
    if (const program::Class *base = program.find_class(owner.base)) {
        classes.push_back(base);
    }
    std::vector<std::string> fields;
    // Serves both for the line and for the `return` lines of the methods it calls; a field already
    // in the list is not added again.
    const auto add_from = [&](const std::string &text) {
        for (const program::Class *each : classes) {
            for (const program::Member &member : each->members) {
                if (!member.method && program::has_word(text, member.name) &&
                    std::find(fields.begin(), fields.end(), member.name) == fields.end()) {
                    fields.push_back(member.name);
                }
            }
        }
    };
    add_from(code);
    for (const program::Class *each : classes) {
        for (const program::Member &member : each->members) {
            if (!member.method || code.find(member.name + "(") == std::string::npos) {
                continue;
            }
            std::string in;
            long first = 0;
            long last = 0;
            if (!body_of(program, member.name, in, first, last)) {
                continue;
            }
            // Only the `return` lines count, because they make the value that the caller receives.
            // For `cout << reparto.ob_carga()`, a body with `return carga;` adds `carga`, although
            // the line never names it; fields used elsewhere in the body are left out.
            for (long line = first; line <= last; line++) {
                const std::string body = program.code(in, line);
                if (program::has_word(body, "return")) {
                    add_from(body);
                }
            }
        }
    }
    return fields;
}

// A line of a class's methods that gives `field` a value made from its own, which it never had:
// `carga = carga + ca;`, `carga += ca;`. 0 when there is none.
long reads_itself(const Program &program, const program::Class &owner, const std::string &field,
                  std::string &file) {
    const program::File *found = program.file(owner.file);
    if (found == nullptr) {
        return 0;
    }
    // The scan covers the lines from the class's first to its closing one and ends at the first
    // match. `file` is written only on a match, so a caller has to check for 0 before it uses it.
    for (long line = owner.line; line <= owner.close; line++) {
        const std::string code = program.code(owner.file, line);
        const std::size_t at = code.find(field);
        if (at == std::string::npos || receiver(code) != field) {
            continue;
        }
        // The field is the receiver, so a `=` does follow its first appearance. In `carga = carga
        // + ca;` the field shows up again on the right side; in `carga += ca;` the right side is
        // only `ca;`, and the `+` before the sign is what tells.
        const std::size_t equals = code.find('=', at);
        const std::string right = equals == std::string::npos ? "" : code.substr(equals + 1);
        const bool compound =
            equals > 0 && std::string("+-*/").find(code[equals - 1]) != std::string::npos;
        if (compound || program::has_word(right, field)) {
            file = owner.file;
            return line;
        }
    }
    return 0;
}

// The one line of the program that gives `field` a value with a plain `=`, and the fields of
// `owner` that its right side reads; 0 when no line or more than one does.
long computed_from(const Program &program, const program::Class &owner, const std::string &field,
                   std::string &file, std::vector<std::string> &fields) {
    // Doubles as a flag: once it is not 0, a further assignment makes the search give up.
    long found = 0;
    // Lines are matched in all the program's files by the field's name alone. With two assignments
    // there is no telling which one gave the value, so the answer is then 0 instead of a guess.
    for (const auto &[name, each] : program.files()) {
        for (std::size_t l = 0; l < each.code.size(); l++) {
            const std::string &code = each.code[l];
            if (receiver(code) != field) {
                continue;
            }
            const std::size_t equals = code.find('=', code.find(field));
            // A compound assignment also ends the search, since it builds on an earlier value.
            // `file` and `fields` may already hold the first match by then, so they mean something
            // only when the result is not 0.
            if (found != 0 || equals == 0 ||
                std::string("+-*/%").find(code[equals - 1]) != std::string::npos) {
                return 0;
            }
            // The code lines are indexed from 0 and the reported lines count from 1.
            found = static_cast<long>(l) + 1;
            file = name;
            fields.clear();
            // Keeps the names that are fields of `owner` itself, each one once. With `precio` and
            // `cantidad` as fields and `extra` as a local, `total = precio * cantidad + extra;`
            // gives `precio` and `cantidad`.
            for (const std::string &word : program::identifiers(code.substr(equals + 1))) {
                const bool member = std::any_of(
                    owner.members.begin(), owner.members.end(),
                    [&word](const program::Member &m) { return !m.method && m.name == word; });
                if (member && word != field &&
                    std::find(fields.begin(), fields.end(), word) == fields.end()) {
                    fields.push_back(word);
                }
            }
        }
    }
    // An assignment such as `total = 0;` reads no field, so no missing value can have come through
    // one, and it counts as not found.
    return fields.empty() ? 0 : found;
}

} // namespace

// Works by fallbacks: first it looks for the variable's name, through the report's origin and then
// through the names on the line; then it picks the message by what that name is: an object, an
// array or a plain variable. Each path fills `what` and `how` and returns true, even the one where
// no name is found.
bool value_never_given(const Context &c, Found &found) {
    const Report &report = c.report;
    const Place place = fault_place(c);
    // These start at the line of the fault. The branch for a field that reads itself moves them to
    // the assignment, which is why the helpers below take the file that the text begins in.
    found.file = place.file;
    found.line = place.line;
    found.cause = report::Cause::never_given;
    const std::string use = c.code(place);

    // The variable: the one that MemorySanitizer names, else a local without a value of the
    // function whose frame the value came from that the line uses, or its only one.
    std::string name;
    std::string declared_file;
    long declared = 0;
    const std::vector<Place> origins = learner_places(report.origin_frames, c.program);
    // The origin is where the storage of the value was made, not where it was used, so its
    // function is the one whose locals are searched.
    if (report.origin == "stack" && !origins.empty()) {
        const program::Block *function = c.program.function_at(origins[0].file, origins[0].line);
        // Without a known function or closing line, `first` and `last` end up equal and the list
        // of locals is empty. The name can then come only from the report or from the later search
        // of the line.
        const long first = function != nullptr ? function->open : origins[0].line;
        const long last = function != nullptr && function->close != 0 ? function->close : first;
        const auto locals = locals_without_value(c.program, origins[0].file, first, last);
        for (const auto &[local, line] : locals) {
            const std::string wanted = report.origin_name;
            // The report's name may be the local's with digits after it: `suma12` is accepted for
            // `suma`. The exact match is tried first, and the cast is there because `isdigit` is
            // undefined for a negative `char`.
            const bool named =
                !wanted.empty() &&
                (wanted == local ||
                 (wanted.compare(0, local.size(), local) == 0 &&
                  std::isdigit(static_cast<unsigned char>(wanted[local.size()])) != 0));
            // When the report gives a name, only that name counts, even if the function has a
            // single local. Without one, the local has to appear on the line or be the only
            // candidate.
            if (named ||
                (wanted.empty() && (program::has_word(use, local) || locals.size() == 1))) {
                name = local;
                declared_file = origins[0].file;
                declared = line;
                break;
            }
        }
        // Else the object whose fields the line uses, in a method of its class.
        for (const auto &[local, line] : locals) {
            const program::Class *type = class_of(c.program, local, origins[0].file, line);
            // A line such as `if (carga > 10)` inside a method names a field but not its object.
            // The first local whose class has a field used by the line is taken, and only if the
            // pass above and the report gave no name.
            if (name.empty() && report.origin_name.empty() && type != nullptr &&
                !fields_used(c.program, *type, use).empty()) {
                name = local;
                declared_file = origins[0].file;
                declared = line;
            }
        }
        // A reported name that matches none of the gathered locals is kept as it stands;
        // `declared` stays 0 and is looked up further down.
        if (name.empty() && !report.origin_name.empty()) {
            name = report.origin_name;
        }
    }
    // Memory from the heap has no variable's declaration to point at, so this case ends here. The
    // fault's line is quoted as the use and the origin's line as the request. The advice rests on
    // `new int[5]()` filling its elements with zeros, which `new int[5]` does not do.
    if (report.origin == "heap" && !origins.empty()) {
        const std::string allocation = c.code(origins[0]);
        found.what = in_function(place) + code_text(statement(c, place)) +
                     " usa un valor que el programa nunca dio: viene de la memoria que pide " +
                     code_text(allocation_of(allocation)) + " en la línea " +
                     std::to_string(origins[0].line) + ", que empieza sin valores.";
        found.how = "Dale un valor a cada elemento antes de usarlo, o pide la memoria con `()` "
                    "al final, que la llena de ceros.";
        return true;
    }
    if (name.empty()) {
        // UndefinedBehaviorSanitizer sees a bool or an enum that holds no value of its type: a
        // variable on the line declared without a value.
        for (const std::string &word : program::identifiers(use)) {
            std::string in;
            const long line = declared_at(c.program, word, place.file, place.line, in);
            // A word without a declaration cannot be the variable, and one with static storage
            // starts at zero, so both are passed over.
            if (line == 0 || static_storage(c.program, in, line)) {
                continue;
            }
            const std::string code = program::trim(c.program.code(in, line));
            // The declaration must have neither a `=` nor a parenthesis. When the report gives a
            // type, it must be on that line too: `bool` keeps `bool listo;` and drops `int n;`.
            if (code.find('=') == std::string::npos && code.find('(') == std::string::npos &&
                (report.type.empty() || program::has_word(code, report.type))) {
                name = word;
                declared_file = in;
                declared = line;
                break;
            }
        }
    }
    if (name.empty()) {
        found.what = in_function(place) + code_text(statement(c, place)) +
                     " usa un valor que el programa nunca dio.";
        found.how = "Mira qué variable de esta línea no recibió un valor antes.";
        return true;
    }
    // Happens when the name came from the report alone. The search can fail too, and 0 then means
    // that the messages leave the declaration out.
    if (declared == 0) {
        declared = declared_at(c.program, name, place.file, place.line, declared_file);
    }
    // Where the variable is declared, as seen from the file whose line the paragraph begins
    // with.
    const auto where_declared = [&](const std::string &from) {
        // Gives " (línea 12)" when the declaration is in the file that the text starts in and "
        // (camion.h, línea 12)" otherwise. An unknown line gives "", and the sentence still reads
        // well.
        return declared == 0 ? std::string()
                             : " (" + (declared_file == from ? "" : declared_file + ", ") +
                                   "línea " + std::to_string(declared) + ")";
    };
    // Both stay empty when the declaration is unknown, and the name then falls through to the
    // message for a plain variable.
    const std::string owner = declared == 0 ? "" : function_at(c.program, declared_file, declared);
    const program::Class *type =
        declared == 0 ? nullptr : class_of(c.program, name, declared_file, declared);
    if (type != nullptr) {
        // An object of a class without a constructor: its fields start without a value. The
        // field that the line uses, and a method that gives it one made from its own.
        const std::vector<std::string> fields = fields_used(c.program, *type, use);
        // The closing half of the three messages about objects. The contrast with an object
        // outside the functions holds because static storage is set to zero before the program
        // runs.
        const auto local = [&](const std::string &from) {
            return code_text(name) + ", declarado" +
                   (owner.empty() ? "" : " en " + code_text(owner)) + where_declared(from) +
                   ", empieza con sus campos sin valor (uno declarado fuera de las funciones "
                   "empezaría con ellos en 0)";
        };
        // A field's own declaration, as seen from a file.
        const auto field_line = [&](const std::string &field, const std::string &from) {
            // The own class comes before the base, so a field redeclared in the derived class
            // shadows the inherited one here as well. The conditional makes a temporary copy of
            // the members that lives only as long as the inner loop, so no reference to `member`
            // may outlast it.
            for (const program::Class *each : {type, c.program.find_class(type->base)}) {
                for (const program::Member &member :
                     each == nullptr ? std::vector<program::Member>() : each->members) {
                    if (member.name == field) {
                        const std::string file = each->file == from ? "" : each->file + ", ";
                        return " (" + file + "línea " + std::to_string(member.line) + ")";
                    }
                }
            }
            return std::string();
        };
        // The first field with a line that reads it too early decides. The message moves to that
        // line because the value goes wrong there, while the line that the tool reported may only
        // use the result.
        for (const std::string &field : fields) {
            std::string in;
            const long self = reads_itself(c.program, *type, field, in);
            if (self == 0) {
                continue;
            }
            found.file = in;
            found.line = self;
            const std::string line = c.program.code(in, self);
            const std::size_t equals = line.find('=');
            // Leaves what is added to the field. `carga = carga + ca;` goes to `carga + ca;`, then
            // `ca;`, then `ca`; `carga += ca;` arrives at `ca` as well, so both lead to the same
            // advice, `carga = ca;`.
            std::string right = program::trim(line.substr(equals + 1));
            const std::string prefix = field + " + ";
            if (right.compare(0, prefix.size(), prefix) == 0) {
                right = right.substr(prefix.size());
            }
            while (!right.empty() && (right.back() == ';' || right.back() == ' ')) {
                right.pop_back();
            }
            Place assignment;
            assignment.file = in;
            assignment.line = self;
            found.what = code_text(statement(c, assignment) + ";") + " lee " + code_text(field) +
                         " antes de que el programa le dé un valor: " + code_text(field) +
                         " es un campo de " + code_text(type->name) + field_line(field, in) +
                         ", y " + local(in) + ".";
            // `append` changes `right` itself, which ends in a semicolon from here on. The longer
            // advice below quotes `right` again and relies on that.
            found.how = "Dale a " + code_text(field) + " su primer valor sin leerlo: aquí, " +
                        code_text(field + " = " + right.append(";")) + ".";
            // A sum or a count that this line adds to each time starts at 0 instead.
            const auto member = std::find_if(
                type->members.begin(), type->members.end(), [&field](const program::Member &m) {
                    // The search goes through the class's own members only. A field that is
                    // inherited, or whose declaration does not begin with one of these number
                    // types, is not found and keeps the short advice.
                    const std::vector<std::string> words = program::identifiers(m.declaration);
                    return m.name == field && !m.method && !words.empty() &&
                           (words[0] == "int" || words[0] == "double" || words[0] == "long" ||
                            words[0] == "float");
                });
            // Within the method that gives the first values, this line is the first: no other.
            const std::string method = function_at(c.program, in, self);
            // Only the end of the name is compared, so one qualified by its class matches too. The
            // length is checked first because a shorter name would make the subtraction wrap
            // around.
            const bool first =
                method.size() >= 7 && method.compare(method.size() - 7, 7, "iniciar") == 0;
            // Outside `iniciar` the line may be either the first assignment or a running sum, and
            // the code cannot tell which, so the advice covers both. The test against `end()` has
            // to come before `member` is read below.
            if (member != type->members.end() && !first) {
                // Where the class gives its fields their first values, if it has a method of its
                // own for them.
                const auto starts = [](const program::Class *each) {
                    return each != nullptr &&
                           std::any_of(each->members.begin(), each->members.end(),
                                       [](const program::Member &m) {
                                           return m.method && m.name == "iniciar";
                                       });
                };
                const bool start = starts(type);
                std::string how = "Dale a " + code_text(field);
                how += " un valor antes de leerlo. Si esta línea es la que le da el primero, que "
                       "no lo lea: ";
                std::string first_value = field;
                how += code_text(first_value.append(" = ").append(right));
                how += ". Si se le suma cada vez, ";
                std::string zero = program::trim(member->declaration);
                if (start) {
                    how += "ponlo en 0 en `iniciar`, antes de la primera.";
                } else {
                    how += "que empiece en 0: ";
                    // A declaration `double carga` is shown as `double carga = 0;`.
                    how += code_text(zero.append(" = 0;"));
                    how += " en la clase.";
                }
                found.how = how;
            }
            return true;
        }
        // Memcheck and MemorySanitizer carry a missing value through what is computed with it:
        // the field they name may have been given one, made from another field without any.
        std::string in;
        std::vector<std::string> sources;
        const bool carried = report.tool == "Memcheck" || report.tool == "MemorySanitizer";
        // Only the field that the message names is traced back. The check for an empty list comes
        // first because `fields[0]` is evaluated only after it.
        const long computed = !carried || fields.empty()
                                  ? 0
                                  : computed_from(c.program, *type, fields[0], in, sources);
        // When the computing line is the reported line itself, there is no earlier step to show
        // and the general message below serves. `sources` has at least one field here, since
        // `computed_from` gives 0 without any; its size chooses between singular and plural.
        if (computed != 0 && !(in == place.file && computed == place.line)) {
            const std::vector<std::string> quoted = code_texts(sources);
            Place assignment;
            assignment.file = in;
            assignment.line = computed;
            found.what = in_function(place) + code_text(statement(c, place)) + " usa " +
                         code_text(fields[0]) + ", un campo de " + code_text(type->name) +
                         field_line(fields[0], place.file) +
                         ", sin un valor que el programa le diera: se calcula " +
                         (in == place.file ? "en la línea " : "en " + in + ", línea ") +
                         std::to_string(computed) + " (" +
                         code_text(statement(c, assignment) + ";") + ") con " + listed(quoted) +
                         (sources.size() == 1 ? ", que entonces no tenía valor"
                                              : ", y alguno no tenía valor") +
                         "; " + local(place.file) + ".";
            found.how = "Dale un valor a " + listed(quoted, "y a") + " antes de calcular " +
                        code_text(fields[0]) + (sources.size() == 1 ? " con él." : " con ellos.");
            return true;
        }
        // With no field recognised on the line, the text falls back to the object's name and the
        // advice to each of its fields.
        found.what =
            in_function(place) + code_text(statement(c, place)) + " usa " +
            (fields.empty() ? "un campo de " + code_text(name)
                            : code_text(fields[0]) + ", un campo de " + code_text(type->name) +
                                  field_line(fields[0], place.file) + ",") +
            " al que el programa nunca dio un valor: " + local(place.file) + ".";
        found.how = "Dale un valor a " +
                    (fields.empty() ? std::string("cada campo") : code_text(fields[0])) +
                    " antes de usarlo.";
        return true;
    }
    // An array declared without values: the line uses one of its elements that was never given.
    const bool array =
        declared != 0 && program::has_word(c.program.code(declared_file, declared), name) &&
        c.program.code(declared_file, declared).find(name + "[") != std::string::npos;
    // Recognised by the bracket right after the name in its declaration, as in `int notas[5];`.
    // The text speaks of one element because others may well have a value. An array of objects
    // does not get here: the class branch has already answered.
    if (array) {
        found.what = in_function(place) + code_text(statement(c, place)) + " usa un elemento de " +
                     code_text(name) + " que no tiene valor: " + code_text(name) +
                     " se declara sin valores" + where_declared(place.file) +
                     ", y el programa no le da uno a ese elemento antes de llegar aquí.";
        found.how = "Mira que cada índice de esta línea sea el de un elemento que ya recibió un "
                    "valor, o dale un valor a cada elemento al empezar.";
        return true;
    }
    // What is left is a plain variable, or a name whose declaration was not found;
    // `where_declared` then adds nothing.
    found.what = in_function(place) + code_text(statement(c, place)) + " usa " + code_text(name) +
                 ", que no tiene valor: se declara sin valor" + where_declared(place.file) +
                 ", y el programa no le da ninguno antes de llegar aquí.";
    found.how = "Dale un valor al declararla o antes de usarla.";
    return true;
}

bool int_overflow(const Context &c, Found &found) {
    const Report &report = c.report;
    const Place place = fault_place(c);
    found.file = place.file;
    found.line = place.line;
    found.cause = report::Cause::overflow;
    // A report without a type is explained as `int`.
    const std::string type = report.type.empty() ? "int" : report.type;
    const std::string line = code_text(statement(c, place));
    const std::vector<std::string> &operands = report.operands;
    if (report.kind == "shift") {
        // Two operands are the value and the number of places, and it is the result that does not
        // fit: `3` and `31` give "3 << 31 no cabe". Otherwise the number of places is what is
        // wrong: a lone `40` gives "desplaza 40 lugares".
        if (operands.size() == 2) {
            found.what = in_function(place) + line + " se pasa de lo que cabe en un " +
                         code_text(type) + ": " + operands[0] + " << " + operands[1] + " no cabe.";
        } else {
            found.what = in_function(place) + line + " desplaza " +
                         (operands.empty() ? std::string("demasiados") : operands[0]) +
                         " lugares, y un " + code_text(type) +
                         " solo se puede desplazar de 0 a 31 lugares (tiene 32 bits).";
        }
        found.how = "Mira cuántos lugares desplaza, o usa un tipo más ancho, como `long long`.";
        return true;
    }
    if (report.kind == "float-cast-overflow") {
        found.what = in_function(place) + line + " convierte " +
                     (operands.empty() ? std::string("un número") : operands[0]) + " en un " +
                     code_text(type) + ", y no cabe: un " + code_text(type) + " llega hasta " +
                     largest(type) + ".";
        found.how = "Comprueba antes que el número cabe, o guárdalo en un `double`.";
        return true;
    }
    std::string operation;
    // Two operands are joined by the reported sign, as in `2147483647 + 1`. A single one is a
    // change of sign: the opposite of -2147483648 would be 2147483648, one more than an `int`
    // holds. With none, the sentence leaves the operation out.
    if (operands.size() == 2) {
        operation = operands[0] + " " + report.operation + " " + operands[1];
    } else if (operands.size() == 1) {
        operation = "el opuesto de " + operands[0];
    }
    found.what = in_function(place) + line + " se pasa de lo que cabe en un " + code_text(type) +
                 (operation.empty() ? "" : ": " + operation + " no cabe") + ", porque un " +
                 code_text(type) + " llega hasta " + largest(type) + ".";
    // A line such as `return a * b;` gives no variable a value, so there is no declaration to look
    // for and the general advice is used.
    const std::string variable = receiver(c.code(place));
    std::string in;
    const long declared =
        variable.empty() ? 0 : declared_at(c.program, variable, place.file, place.line, in);
    // The advice names the variable only when the overflowing type is a word of its declaration;
    // otherwise widening that variable would not be a change to the type that ran out.
    found.how = declared != 0 && program::has_word(c.program.code(in, declared), type)
                    ? "Guarda la cuenta en un `long long`, que llega mucho más lejos: declara " +
                          code_text(variable) + " como `long long` (" +
                          (in == place.file ? "línea " : in + ", línea ") +
                          std::to_string(declared) + ")."
                    : "Haz la cuenta en un `long long`, que llega mucho más lejos.";
    return true;
}

bool division_by_zero(const Context &c, Found &found) {
    const Report &report = c.report;
    const Place place = fault_place(c);
    const std::string code = c.code(place);
    found.file = place.file;
    found.line = place.line;
    found.cause = report::Cause::impossible;
    // The reported column belongs to the innermost frame, so it is used only when the chosen place
    // is that frame and on the same line. For an outer frame, the place's own column is taken.
    const long column =
        place.frame == 0 && report.place.line == place.line ? report.place.column : place.column;
    // The division nearest the column, and what comes after its sign: the divisor.
    std::size_t best = std::string::npos;
    for (std::size_t at = code.find_first_of("/%"); at != std::string::npos;
         at = code.find_first_of("/%", at + 1)) {
        // A `/=` or `%=` is not a candidate. If the line has no other division, `divisor` stays
        // empty and the general message is given.
        if (at + 1 < code.size() && code[at + 1] == '=') {
            continue;
        }
        const auto distance = [column](std::size_t where) {
            return std::labs(static_cast<long>(where) + 1 - column);
        };
        // Positions count from 0 and columns from 1, hence the + 1 in the distance. In `a / b + c
        // % d` with column 9, the signs are at columns 3 and 11, so the distances are 6 and 2 and
        // `%` wins. Without a column the first division stays, and on a tie the earlier one does.
        if (best == std::string::npos || (column > 0 && distance(at) < distance(best))) {
            best = at;
        }
    }
    std::string divisor;
    if (best != std::string::npos) {
        std::size_t start = best + 1;
        while (start < code.size() && code[start] == ' ') {
            start++;
        }
        std::size_t end = start;
        if (start < code.size() && code[start] == '(') {
            // Past the call's or the group's closing parenthesis.
            const std::size_t close = explain::rules::closing(code, end);
            // A parenthesis that does not close on this line takes the divisor up to the line's
            // end.
            end = close == std::string::npos ? code.size() : close + 1;
        } else {
            // Takes a name with its members and indexes, so `notas[i].peso` is kept whole; a space
            // or another operator ends it.
            while (end < code.size() && (program::identifier_char(code[end]) || code[end] == '.' ||
                                         code[end] == '[' || code[end] == ']')) {
                end++;
            }
        }
        divisor = code.substr(start, end - start);
    }
    // The division itself, from the name before its sign: `suma / columnas`.
    std::string line = code_text(statement(c, place));
    if (best != std::string::npos && !divisor.empty()) {
        // Walks back over the spaces and then over the dividend's name, so that only the division
        // is quoted and not the rest of the statement.
        std::size_t start = best;
        while (start > 0 && code[start - 1] == ' ') {
            start--;
        }
        while (start > 0 && (program::identifier_char(code[start - 1]) || code[start - 1] == '.' ||
                             code[start - 1] == ']' || code[start - 1] == '[')) {
            start--;
        }
        // The search for the divisor starts at the sign: in `n / n` it would otherwise find the
        // dividend and cut the quote short.
        const std::size_t end = code.find(divisor, best) + divisor.size();
        line = code_text(program::trim(code.substr(start, end - start)));
    }
    // A divisor that is missing or written as a number gets a text that does not name it, since
    // saying that `0` is worth 0 explains nothing.
    if (divisor.empty() || std::isdigit(static_cast<unsigned char>(divisor[0])) != 0) {
        found.what = in_function(place) + line +
                     " divide un entero entre 0, y esa división no tiene resultado.";
        found.how = "Comprueba antes que el divisor no es 0.";
        return true;
    }
    // A divisor between parentheses is named without them: `filas * columnas`.
    if (divisor.size() > 2 && divisor.front() == '(' && divisor.back() == ')') {
        // Finds where the first parenthesis closes. `closes` stays 0 while the depth is above 0,
        // and that keeps the loop going.
        int depth = 0;
        std::size_t closes = 0;
        for (std::size_t i = 0; i < divisor.size() && closes == 0; i++) {
            depth += divisor[i] == '(' ? 1 : divisor[i] == ')' ? -1 : 0;
            closes = depth == 0 ? i : 0;
        }
        // The outer pair is removed only if the first parenthesis closes at the very end. In `(a +
        // (b)`, cut off at the line's end, the depth never returns to 0, so the text stays as it
        // is.
        if (closes + 1 == divisor.size()) {
            divisor = program::trim(divisor.substr(1, divisor.size() - 2));
        }
    }
    found.what = in_function(place) + line + " divide entre " + code_text(divisor) +
                 ", que vale 0: dividir un entero entre 0 no tiene resultado.";
    found.how = "Comprueba antes que " + code_text(divisor) +
                " no es 0, y decide qué hace el programa cuando lo es.";
    return true;
}

} // namespace faults::rules
