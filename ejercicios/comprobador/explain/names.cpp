// The rules about names: undeclared or misspelled, from std or a header, members and their
// access, functions declared and not defined, main.

#include "rules.h"

#include <algorithm>
#include <cctype>

namespace explain::rules {

namespace {

// The first "object.method" on `code` without parentheses after it, where method is a method
// of one of the program's classes: its position at the point, or npos.
std::size_t bare_method(const Program &program, const std::string &code, std::string &name) {
    // A point that leads nowhere is passed over and the search goes on from the next one, so a
    // call written properly earlier on the line doesn't hide a bare name after it.
    for (std::size_t at = code.find('.'); at != std::string::npos; at = code.find('.', at + 1)) {
        const std::string after = program::identifier_at(code, static_cast<long>(at + 2));
        // `at` counts from 0 and identifier_at takes a column that counts from 1, so the character
        // after the point is column at + 2. In "a.total;" the point is at 1, the name is read at
        // column 3, and `end` is 7, the semicolon.
        const std::size_t end = at + 1 + after.size();
        // Trimmed first, so "a.total ()" also counts as a call.
        if (after.empty() || program::trim(code.substr(end)).compare(0, 1, "(") == 0) {
            continue;
        }
        // The object's own class isn't looked up: a method of this name in any class of the
        // program is enough.
        for (const program::Class &each : program.classes()) {
            for (const program::Member &member : each.members) {
                if (member.method && member.name == after) {
                    // Written only on success: method_without_parentheses passes in the name it
                    // got from the message and goes on with it when nothing is found here.
                    name = after;
                    return at;
                }
            }
        }
    }
    return std::string::npos;
}

// A member that is private or protected, used from outside its class; or a class that forgot
// public: altogether.
bool used_from_outside(const Context &c, Found &found, bool missing_public) {
    // Clang names both, "'x' is a private member of 'A'", and fills two holes. GCC fills one with
    // the whole declaration, "int A::x", so the owner and the member come from cutting the
    // declared name at its last "::".
    std::string member = c.hole(0);
    std::string owner = c.hole(1);
    if (owner.empty()) {
        const std::string name = program::declared_name(member);
        const std::size_t colons = name.rfind("::");
        owner = colons == std::string::npos ? "" : unqualified(name.substr(0, colons));
        member = unqualified(name);
    }
    const program::Class *known = c.program.find_class(owner);
    // Splits the messages between the two rules that share these words. missing_public takes a
    // known class without public:, and private_member takes the rest, a class not found in the
    // program included; a message declined by one is accepted by the other. Past this test,
    // `known` is not null when missing_public is true.
    if ((known != nullptr && !known->has_public) != missing_public) {
        return false;
    }
    const bool is_protected = c.message.text.find("protected") != std::string::npos;
    if (missing_public) {
        // Moves the place from the use to the member's declaration in the class, since public: has
        // to be written above it. If the member isn't found, the place stays at the use.
        for (const program::Member &each : known->members) {
            if (each.name == member) {
                found.file = known->file;
                found.line = each.line;
            }
        }
        found.what = "la clase " + code_text(owner) + " no tiene " + code_text("public:") +
                     ": todo lo que declara es privado, y desde fuera, como en " +
                     code_text("main") + ", no se puede usar " + code_text(member) + ".";
        found.how = "Escribe " + code_text("public:") + " en una línea antes de " +
                    code_text(member) + " y de los demás miembros que se usan desde fuera.";
        return true;
    }
    found.what = code_text(member) + (is_protected ? " es protegido" : " es privado") +
                 " en la clase " + code_text(owner) +
                 ": solo lo pueden usar los métodos de la clase" +
                 (is_protected ? " y los de sus clases derivadas." : ".");
    // A public method of the class, or of a base, with the member in its name.
    std::string method;
    // Looks in the class itself, then in its base, then in the base's base, and stops at the first
    // method found, at a class without a base, or at a base that the program doesn't declare.
    for (const program::Class *each = known; each != nullptr && method.empty();
         each = each->base.empty() ? nullptr : c.program.find_class(each->base)) {
        for (const program::Member &candidate : each->members) {
            // The method's name is put in lower case before looking for the member in it, so that
            // the field "nota" is found in "verNota".
            std::string lower = candidate.name;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
            if (candidate.method && candidate.access == "public" &&
                lower.find(member) != std::string::npos) {
                method = candidate.name;
                break;
            }
        }
    }
    // A variable of the function with the member's name is most often what was meant.
    const program::Block *function = c.program.function_at(c.file(), c.line());
    std::string local_in;
    const long local =
        function == nullptr ? 0 : declaration_of(c.program, member, c.file(), c.line(), local_in);
    if (function != nullptr && local >= function->open && local < c.line() &&
        local_in == c.file()) {
        found.how = "Aquí ya tienes la variable " + code_text(member) + ", de la línea " +
                    std::to_string(local) + ": escribe " + code_text(member) + ".";
        return true;
    }
    found.how = method.empty()
                    ? "Desde fuera, usa un método público de la clase que lo dé."
                    : "Desde fuera, usa su método público " + code_text(method + "()") + ".";
    return true;
}

} // namespace

// A standard name not found in std: a missing #include, or a misspelling.
bool missing_include(const Context &c, Found &found) {
    // The message may speak of std itself and not of what was wanted from it. The name is then
    // read from the code, at the column of the message.
    std::string name = c.hole(0);
    if (name == "std" || name.empty()) {
        name = std_name_at(c.code(), c.message.column);
    }
    // What the table of known names says is a first answer; a note from the compiler that spells
    // out the #include replaces it in the loop below.
    std::string header = header_of(name);
    for (const Message &note : c.message.notes) {
        const std::string marker = "#include <";
        const std::size_t at = note.text.find(marker);
        if (at != std::string::npos) {
            // Takes what is between the angle brackets: for "#include <iostream>" the marker is 10
            // characters long, so the name runs from at + 10 up to the ">". When several notes
            // name a header, the last one stays.
            header =
                note.text.substr(at + marker.size(), note.text.find('>', at) - at - marker.size());
        }
    }
    // Without a known header the name is more likely misspelled, and with the header already
    // included the cause is another. Declining lets not_in_std answer for the same words.
    if (header.empty() || includes(c.program, c.file(), header)) {
        return false;
    }
    // The #include goes with the others of the standard library, after the last; in a file
    // without any, after the comments that open it.
    const program::File *file = c.program.file(c.file());
    long place = 0;
    long opening = 0;
    for (std::size_t l = 0; file != nullptr && l < file->lines.size(); l++) {
        const std::string text = program::trim(file->lines[l]);
        if (text.compare(0, 1, "#") == 0 && text.find("include") != std::string::npos &&
            text.find('<') != std::string::npos) {
            place = static_cast<long>(l) + 2;
        }
        // Keeps the first line that doesn't begin with "//", a blank one included: after two lines
        // of comments it is 3. Later lines can't change it, since it is no longer 0.
        if (opening == 0 && text.compare(0, 2, "//") != 0) {
            opening = static_cast<long>(l) + 1;
        }
    }
    found.line = place != 0 ? place : std::max(opening, 1L);
    found.what = code_text("std::" + name) + ", que se usa en la línea " +
                 std::to_string(c.line()) + ", está en la cabecera " +
                 code_text("<" + header + ">") + ", y este archivo no la incluye.";
    found.how = "Escribe " + code_text("#include <" + header + ">") +
                " en esta línea, con los otros " + code_text("#include") + " del principio.";
    return true;
}

// Accepts whatever reaches it, so missing_include has to be tried first: otherwise a correct name
// without its header would be said not to exist.
bool not_in_std(const Context &c, Found &found) {
    const std::string name = c.hole(0);
    // A name the learner knows from the lesson comes before the compiler's guess, which for a
    // digit in place of a letter is far off (std::end1 gets std::ends).
    const std::string meant = std_name_like(name);
    const std::string suggestion = meant.empty() ? c.suggestion() : meant;
    found.what = code_text("std::" + name) + " no existe en la biblioteca estándar.";
    if (!suggestion.empty()) {
        found.what += " ¿Querías escribir " + code_text("std::" + suggestion) + "?";
        found.how =
            "Escribe " + code_text("std::" + suggestion) + "." + case_note(name, suggestion);
        // Equal lengths point to a digit typed for a letter: "end1" and "endl" have 4 each. With a
        // digit added at the end, as in "cout1", the lengths differ and this advice isn't given.
        if (name.size() == suggestion.size() && name.find_first_of("01") != std::string::npos) {
            found.how += " Fíjate en cada letra: " + code_text(name) + " lleva un número donde " +
                         code_text(suggestion) + " lleva una letra.";
        }
    } else {
        found.how = "Revisa cómo se escribe: C++ distingue cada letra, también las mayúsculas.";
    }
    return true;
}

bool missing_std(const Context &c, Found &found) {
    const std::string name = c.hole(0);
    const std::string suggestion = c.suggestion();
    // Either sign is enough: the compiler itself suggests the name with std::, or the name has a
    // known standard header. With neither, it may be the learner's own name, and the later rules
    // for undeclared names and types take it.
    if (suggestion != "std::" + name && header_of(name).empty()) {
        return false;
    }
    found.what = code_text(name) + " es de la biblioteca estándar, que guarda sus nombres en " +
                 code_text("std") + ".";
    found.how = "Escribe " + code_text("std::" + name) + ".";
    const std::string header = header_of(name);
    // The header can be empty when the rule accepted on the compiler's suggestion alone; then only
    // std:: is advised.
    if (!header.empty() && !includes(c.program, c.file(), header)) {
        found.how += " Y al principio del archivo, " + code_text("#include <" + header + ">") + ".";
    }
    return true;
}

// A function called above its definition, with no declaration before the call: C++ reads a
// file from the top, so where it is called it is not known yet.
bool undeclared_function(const Context &c, Found &found) {
    const std::string name = c.hole(0);
    std::string arguments;
    // The name has to be the one called at the message's column. A variable, or another name on
    // the same line, is left to undeclared_name.
    if (name.empty() || call_at(c.code(), c.message.column, arguments) != name) {
        return false;
    }
    // The first definition in the program's list. The loop runs to its end even after finding it,
    // because a declaration further on still makes the rule decline.
    const program::Function *definition = nullptr;
    for (const program::Function &function : c.program.functions()) {
        if (function.name == name && !function.defined) {
            return false; // declared: the cause is another
        }
        if (function.name == name && definition == nullptr) {
            definition = &function;
        }
    }
    if (definition == nullptr || (definition->file == c.file() && definition->line <= c.line())) {
        return false;
    }
    // Its declaration goes with the others before the function that calls it, after the last;
    // without any, right before that function.
    const program::Block *caller = c.program.function_at(c.file(), c.line());
    // Outside any function there is no caller, and the line of the message itself is the limit.
    const long before = caller != nullptr ? caller->open : c.line();
    long place = before;
    for (const program::Function &function : c.program.functions()) {
        if (!function.defined && function.file == c.file() && function.line < before) {
            place = function.line + 1;
        }
    }
    std::string declaration = written(c.program, definition->file, definition->line);
    // Makes the declaration out of the definition's header, so that the learner can copy it: "int
    // suma(int a, int b) {" loses the brace and the blank before it and gets a ";". A header with
    // its brace on another line is kept whole.
    declaration = program::trim(declaration.substr(0, declaration.find('{'))) + ";";
    found.line = place;
    found.what = code_text(name) + " se define más abajo, en la línea " +
                 std::to_string(definition->line) +
                 (definition->file == c.file() ? "" : " de " + definition->file) +
                 ", pero aquí, en la línea " + std::to_string(c.line()) +
                 ", todavía no se conoce: el compilador lee de arriba abajo, y una función se "
                 "declara antes de usarla.";
    // Decides the wording: an empty line can be filled in, while one that holds code has to be
    // pushed down by a new line.
    const bool blank = program::trim(c.program.line(c.file(), place)).empty();
    found.how = std::string(blank ? "Escribe su declaración en esta línea"
                                  : "Escribe su declaración en una línea nueva, justo antes de "
                                    "esta") +
                ", con las de las otras funciones: " + code_text(declaration) + ".";
    return true;
}

// Accepts whatever name it gets, so the rules that need more proof for these words stand before it
// in the table.
bool undeclared_name(const Context &c, Found &found) {
    const std::string name = c.hole(0);
    std::string suggestion = c.suggestion();
    if (suggestion.empty()) {
        // A name of the program a letter or two away.
        std::vector<std::string> words;
        for (const auto &[file, each] : c.program.files()) {
            for (const std::string &code : each.code) {
                for (const std::string &word : program::identifiers(code)) {
                    // Names of one or two letters are left out: a change of a letter or two would
                    // turn nearly any of them into any other, and the suggestion would mean
                    // nothing.
                    if (word.size() > 2) {
                        words.push_back(word);
                    }
                }
            }
        }
        suggestion = program::closest(name, words);
    }
    // After a first error, a name declared elsewhere was most often lost with it.
    std::string declared_in;
    // 0 means that no declaration was found.
    const long declared_at = declaration_of(c.program, name, c.file(), c.line(), declared_in);
    // Blames the first error when there was one and the program does declare the name on some
    // other line. A declaration on this very line proves nothing, since it may be the line that
    // failed.
    if (c.first_line != 0 && declared_at != 0 && declared_at != c.line()) {
        found.what =
            code_text(name) + " se declara en la línea " + std::to_string(declared_at) +
            (declared_in == c.file() ? "" : " de " + declared_in) +
            ", pero el compilador no llega a verlo: seguramente por el error de la línea " +
            std::to_string(c.first_line) + ".";
        // explain looks for these words, "Corrige antes ese error", so as not to add its own
        // advice about the first error.
        found.how = "Corrige antes ese error y vuelve a compilar.";
        return true;
    }
    found.what = "el nombre " + code_text(name) + " no está declarado: C++ no sabe qué es aquí.";
    if (!suggestion.empty()) {
        found.what +=
            " ¿Querías escribir " + code_text(suggestion) + where_declared(c, suggestion) + "?";
        // case_note gets both spellings, the learner's and the suggested one, to add what there is
        // to say about capitals.
        found.how = "Escribe " + code_text(suggestion) + "." + case_note(name, suggestion);
    } else {
        found.how = "Si es una variable nueva, declárala antes de usarla, con su tipo delante (" +
                    code_text("int") + ", " + code_text("double") +
                    "…). Si no, revisa cómo se escribe.";
    }
    return true;
}

// Accepts on every path. A type of the standard library written without std:: has to be caught
// before, by missing_std, which reads the same words.
bool unknown_type(const Context &c, Found &found) {
    const std::string name = c.hole(0);
    std::string suggestion = c.suggestion();
    // The compiler's own suggestion comes first; the program's classes are compared only when it
    // gives none.
    if (suggestion.empty()) {
        suggestion = similar_class(c.program, name);
    }
    const program::Class *declared_class = c.program.find_class(name);
    // The program does declare the class, yet the compiler doesn't know it: after an earlier
    // error, that error is the likely cause. Without one, the rule goes on to the usual answer.
    if (c.first_line != 0 && declared_class != nullptr) {
        found.what =
            "la clase " + code_text(name) + " se declara en la línea " +
            std::to_string(declared_class->line) +
            ", pero el compilador no llega a verla: seguramente por el error de la línea " +
            std::to_string(c.first_line) + ".";
        // The same words that explain looks for, as in undeclared_name.
        found.how = "Corrige antes ese error y vuelve a compilar.";
        return true;
    }
    found.what = code_text(name) + " no es el nombre de ningún tipo ni de ninguna clase.";
    if (!suggestion.empty()) {
        // The suggestion may be a type that is no class of the program; there is then no line to
        // name, and the text leaves it out.
        const program::Class *known = c.program.find_class(suggestion);
        found.what +=
            " ¿Querías escribir " + code_text(suggestion) +
            (known != nullptr ? ", la clase de la línea " + std::to_string(known->line) : "") + "?";
        found.how = "Escribe " + code_text(suggestion) + "." + case_note(name, suggestion);
    } else {
        found.how =
            "Si es una clase tuya, declárala antes de usarla; si no, revisa cómo se escribe.";
    }
    return true;
}

bool unknown_base(const Context &c, Found &found) {
    const std::string code = c.code();
    // The first colon splits the header. "class perro : public animl {" gives the words "class"
    // and "perro" before it, and "public" and "animl" after it: the class is the second of the
    // first list, the base the last of the second.
    const std::size_t colon = code.find(':');
    if (colon == std::string::npos ||
        (!program::has_word(code, "class") && !program::has_word(code, "struct"))) {
        return false;
    }
    const std::vector<std::string> words = program::identifiers(code.substr(0, colon));
    const std::vector<std::string> bases = program::identifiers(code.substr(colon));
    // words[1] is read below, so at least two words are needed before the colon, and at least one
    // after it for the base.
    if (words.size() < 2 || bases.empty()) {
        return false;
    }
    const std::string &base = bases.back();
    std::string suggestion = c.suggestion();
    if (suggestion.empty()) {
        suggestion = similar_class(c.program, base);
    }
    found.what = "la clase " + code_text(words[1]) + " hereda de " + code_text(base) +
                 ", y no hay ninguna clase con ese nombre.";
    if (!suggestion.empty()) {
        const program::Class *known = c.program.find_class(suggestion);
        found.what +=
            " ¿Querías escribir " + code_text(suggestion) +
            (known != nullptr ? ", la clase de la línea " + std::to_string(known->line) : "") + "?";
        std::string fixed = written(c.program, c.file(), c.line());
        // Searches from the end because the class's own name can contain the base's: in "class
        // perro2 : public perro" a search from the start would change "perro2".
        const std::size_t at = fixed.rfind(base);
        if (at != std::string::npos) {
            fixed.replace(at, base.size(), suggestion);
        }
        found.how = "La clase base se escribe como se declaró: " + code_text(fixed) + "." +
                    case_note(base, suggestion);
    } else {
        // Reached when neither the compiler nor the program's classes offer a near name.
        found.how = "La clase base tiene que estar declarada antes, con ese mismo nombre.";
    }
    return true;
}

// Tries three answers in turn: the old name of a standard header, a standard header nearly spelled
// so, and one of the learner's own files. When none fits, it explains the two ways of writing an
// #include, so it accepts every message.
bool unknown_header(const Context &c, Found &found) {
    std::string name = c.hole(0);
    const std::string standard[] = {"iostream", "iomanip", "fstream", "string",    "cmath",
                                    "cstdlib",  "vector",  "limits",  "algorithm", "cstdio",
                                    "sstream",  "array",   "map",     "utility"};
    // Quotes on the line mean one of the learner's own headers, and then neither the old names nor
    // the standard list are tried.
    const bool quoted = c.code().find('"') != std::string::npos;
    found.what = "no hay ninguna cabecera llamada " + code_text(name) + ".";
    // "iostream.h" has 10 characters, and the first 8 give "iostream", which is in the list.
    // Asking for more than 2 characters keeps a bare ".h" from leaving an empty stem.
    if (name.size() > 2 && name.compare(name.size() - 2, 2, ".h") == 0 && !quoted) {
        const std::string stem = name.substr(0, name.size() - 2);
        if (std::find(std::begin(standard), std::end(standard), stem) != std::end(standard)) {
            found.what = code_text("<" + name + ">") +
                         " es el nombre antiguo de la cabecera, de antes del C++ de hoy.";
            found.how = "Escribe " + code_text("#include <" + stem + ">") + ".";
            return true;
        }
    }
    std::vector<std::string> files;
    for (const auto &[file, each] : c.program.files()) {
        files.push_back(file);
    }
    // Found before the standard header because it sets that search's limit: the distance from the
    // name to this file, or 2.5 when no file is near. So "iostrem", one letter from "iostream",
    // gets the standard header in a program whose files have quite different names.
    const std::string best = program::closest(name, files);
    // A standard header nearer than any of the learner's files, for an include between < >.
    const std::string header =
        quoted ? ""
               : program::closest(name, {std::begin(standard), std::end(standard)},
                                  best.empty() ? 2.5 : program::distance(name, best));
    if (!header.empty()) {
        found.what += " ¿Querías escribir " + code_text("<" + header + ">") + "?";
        found.how = "Escribe " + code_text("#include <" + header + ">") + ".";
        return true;
    }
    if (!best.empty()) {
        found.what += " ¿Querías escribir " + code_text(best) + "?";
        found.how = "Escribe " + code_text("#include \"" + best + "\"") + ".";
    } else {
        found.how = "Revisa su nombre. Las cabeceras de la biblioteca estándar van entre " +
                    code_text("< >") + "; las tuyas, entre comillas.";
    }
    return true;
}

// Tries ever weaker clues: a method of the program written without parentheses on the line, then
// the name in the message, then the word at the column. It accepts in every case, even when the
// object can't be told.
bool method_without_parentheses(const Context &c, Found &found) {
    const std::string code = c.code();
    // Some of the rule's patterns have no "{}", so the name may be empty here. bare_method
    // replaces it only if it finds something.
    std::string name = unqualified(program::declared_name(c.hole(0)));
    std::size_t at = bare_method(c.program, code, name);
    if (at != std::string::npos) {
        // The point's index, counted from 0, is the column, counted from 1, of the character
        // before it: in "cuenta.total" the point is at 6, and column 6 is the last letter of
        // "cuenta".
        const std::string object = program::identifier_at(code, static_cast<long>(at));
        found.what = code_text(name) +
                     " es un método: para llamarlo se escriben paréntesis después de su nombre, "
                     "aunque no lleve datos.";
        found.how =
            "Escribe " + code_text((object.empty() ? "" : object + ".") + name + "()") + ".";
        return true;
    }
    // The name given by the message is trusted only if it stands after a point on this line;
    // otherwise the column decides.
    if (!name.empty()) {
        at = code.find("." + name);
    }
    if (name.empty() || at == std::string::npos) {
        // The column may fall on the method or on the object before it. This takes it for the
        // method, and the test that follows corrects it.
        name = program::identifier_at(code, c.message.column);
        at = code.find("." + name);
        // At the object's name: the method is the name after the point.
        const std::size_t object = code.find(name + ".");
        if (object != std::string::npos) {
            // Past the object and its point: in "cuenta.total" the object starts at 0 and has 6
            // letters, so the method is read at column 8, the "t" of "total".
            name = program::identifier_at(code, static_cast<long>(object + name.size() + 2));
            at = code.find("." + name);
        }
    }
    std::string object;
    if (at != std::string::npos) {
        // Without an object the advice shows just the method's name and its parentheses, with no
        // point before it.
        object = program::identifier_at(code, static_cast<long>(at));
    }
    found.what = code_text(name) +
                 " es un método: para llamarlo se escriben paréntesis después de su nombre, "
                 "aunque no lleve datos.";
    found.how = "Escribe " + code_text((object.empty() ? "" : object + ".") + name + "()") + ".";
    return true;
}

// Takes what missing_public declines: the class has a public: section, or isn't one of the
// program's.
bool private_member(const Context &c, Found &found) {
    return used_from_outside(c, found, false);
}

bool missing_public(const Context &c, Found &found) {
    return used_from_outside(c, found, true);
}

// A member that the class does not have: most often misspelled.
bool unknown_member(const Context &c, Found &found) {
    // GCC: "'class calcular' has no member named 'x'"; Clang: "no member named 'x' in 'calcular'".
    const bool gcc = c.message.text.find("has no member named") != std::string::npos;
    // The two compilers name the class and the member in opposite order, so the holes are swapped.
    const std::string member = gcc ? c.hole(1) : c.hole(0);
    // GCC may write "class calcular" inside the quotes. The last identifier is the class's name,
    // and with Clang's plain "calcular" the last is also the first.
    const std::vector<std::string> words = program::identifiers(gcc ? c.hole(0) : c.hole(1));
    const std::string owner = words.empty() ? "" : words.back();
    std::string suggestion = c.suggestion();
    const program::Class *known = c.program.find_class(owner);
    // For a class that isn't in the program there are no members to compare, and the advice falls
    // back to looking at the class.
    if (suggestion.empty() && known != nullptr) {
        std::vector<std::string> members;
        for (const program::Member &each : known->members) {
            members.push_back(each.name);
        }
        suggestion = program::closest(member, members);
    }
    found.what =
        "la clase " + code_text(owner) + " no tiene ningún miembro " + code_text(member) + ".";
    if (!suggestion.empty()) {
        found.what += " ¿Querías escribir " + code_text(suggestion) + "?";
        found.how = "Escribe " + code_text(suggestion) + "." + case_note(member, suggestion);
    } else {
        found.how = "Mira en la clase cómo se llaman sus miembros, o decláralo en ella.";
    }
    return true;
}

bool declared_twice(const Context &c, Found &found) {
    const std::string name = unqualified(program::declared_name(c.hole(0)));
    std::string file;
    // The compiler's note about the earlier declaration is the best source. Without it the name is
    // searched for in the code, from the line before this one, so that the new declaration isn't
    // taken for the old.
    long line = c.note_line("previous", file);
    if (line == 0) {
        line = c.program.line_of_word(name, c.file(), c.line() - 1, file);
    }
    // The line is left out of the sentence when neither the note nor the search gave one.
    found.what = "el nombre " + code_text(name) + " ya está declarado" +
                 (line != 0 ? " en la línea " + std::to_string(line) : "") +
                 ": en un mismo bloque, cada nombre se declara una sola vez.";
    found.how = "Si querías otra variable, dale otro nombre. Si querías darle un valor nuevo, "
                "quita el tipo: " +
                code_text(name + " = ...;") + ".";
    return true;
}

// At link time: a function declared, used, and never defined; or main missing.
bool missing_main(const Context &c, Found &found) {
    const std::string name = program::declared_name(c.hole(0));
    // The linker asks for main under different names: WinMain in programs for Windows, and the two
    // that begin with "__main" in WebAssembly. Any other name is declined and goes on to
    // undefined_function, which has the same patterns and comes later in the table.
    if (name != "main" && name != "WinMain" && name != "__main_argc_argv" &&
        name != "__main_void") {
        return false;
    }
    const program::Function *close = nullptr;
    for (const program::Function &function : c.program.functions()) {
        // A defined function at most two changes from "main", such as "mian", is taken for the
        // misspelled one. If there are several, the last in the list stays.
        if (function.defined && program::distance(function.name, "main") <= 2 &&
            function.name != "main") {
            close = &function;
        }
    }
    found.what =
        "el programa no tiene función " + code_text("main") + ", que es por donde empieza.";
    if (close != nullptr) {
        found.file = close->file;
        found.line = close->line;
        found.what += " Aquí hay una función " + code_text(close->name) + ": ¿querías escribir " +
                      code_text("main") + "?";
        found.how = "Escribe " + code_text("int main()") + ".";
    } else {
        for (const auto &[file, each] : c.program.files()) {
            if (found.file.empty() && file.size() > 4 &&
                file.compare(file.size() - 4, 4, ".cpp") == 0) {
                found.file = file;
                found.line = 1;
            }
        }
        found.how = "Escribe la función " + code_text("int main() { ... }") + " en un archivo " +
                    code_text(".cpp") + " del programa.";
    }
    return true;
}

namespace {

// A name used in a function written without its class, which is a method of that class: the
// function's header needs "Class::".
bool method_without_class_field(const Context &c, Found &found) {
    const program::Block *function = c.program.function_at(c.file(), c.line());
    // A header that already has "::" names its class, so the cause is another; outside a function
    // there is no header to correct.
    if (function == nullptr || function->opener.find("::") != std::string::npos) {
        return false;
    }
    const std::string name = program::declared_name(function->opener);
    for (const program::Class &each : c.program.classes()) {
        bool has_method = false;
        bool has_field = false;
        // Both have to be in the same class: the function's name as a method, and the undeclared
        // name as a member of any sort, field or method. With one of the two alone, the likeness
        // may be chance.
        for (const program::Member &member : each.members) {
            has_method = has_method || (member.method && member.name == name);
            has_field = has_field || member.name == c.hole(0);
        }
        if (has_method && has_field) {
            std::string fixed = written(c.program, c.file(), function->open);
            // The class goes right before the name: in "int suma() {" it is found at 4, which
            // gives "int calcular::suma() {". The parenthesis in the search keeps the same letters
            // elsewhere in the header from being taken for the name.
            const std::size_t at = fixed.find(name + "(");
            if (at != std::string::npos) {
                fixed.insert(at, each.name + "::");
            }
            // The message points to the use inside the body; the line to change is the function's
            // header.
            found.line = function->open;
            found.what = code_text(name) + " es un método de la clase " + code_text(each.name) +
                         ", pero aquí se define como una función suelta, fuera de la clase: por "
                         "eso no conoce " +
                         code_text(c.hole(0)) + ", que es de la clase.";
            found.how = "Escribe el nombre de la clase delante: " + code_text(fixed) + ".";
            return true;
        }
    }
    return false;
}

// At link time: the method is left undefined, and a function of its name is defined.
bool method_without_class_link(const Context &c, Found &found) {
    const std::string name = program::declared_name(c.hole(0));
    const std::size_t colons = name.rfind("::");
    // A name without "::" is a plain function, and undefined_function takes it further down the
    // table.
    if (colons == std::string::npos) {
        return false;
    }
    const std::string owner = unqualified(name.substr(0, colons));
    const std::string method = unqualified(name);
    for (const program::Function &function : c.program.functions()) {
        // A definition without its class under the method's short name is what left the method
        // undefined. The class isn't searched for in the program: the linker's name already gives
        // it.
        if (function.defined && function.name == method) {
            std::string fixed = written(c.program, function.file, function.line);
            const std::size_t at = fixed.find(method + "(");
            if (at != std::string::npos) {
                fixed.insert(at, owner + "::");
            }
            // A linker's message may come with no file or with the place of the call, so both are
            // set to the definition's header.
            found.file = function.file;
            found.line = function.line;
            found.what = code_text(method) + " es un método de la clase " + code_text(owner) +
                         ", pero aquí se define como una función suelta, fuera de la clase: el "
                         "método queda sin "
                         "definir.";
            found.how = "Escribe el nombre de la clase delante: " + code_text(fixed) + ".";
            return true;
        }
    }
    return false;
}

} // namespace

// A method defined as a function of its own, without its class: seen by the compiler when the
// body uses one of the class's fields, else by the linker.
bool method_without_class(const Context &c, Found &found) {
    // The hole means different things in the two cases: for the linker it is the method that was
    // left undefined, for the compiler the member that the body uses.
    return c.message.linker ? method_without_class_link(c, found)
                            : method_without_class_field(c, found);
}

// The last rule for the linker's words, and it accepts every name. It moves the place to the
// declaration if it finds it, in the class for a method or among the functions for the rest, and
// builds from it the header of the missing definition.
bool undefined_function(const Context &c, Found &found) {
    const std::string name = program::declared_name(c.hole(0));
    const std::size_t colons = name.rfind("::");
    const std::string owner =
        colons == std::string::npos ? "" : unqualified(name.substr(0, colons));
    const std::string short_name = unqualified(name);
    std::string declaration;
    if (!owner.empty()) {
        const program::Class *known = c.program.find_class(owner);
        // An unknown class gives an empty list, so the loop is skipped. The choice makes a
        // temporary copy of the members, which lives as long as the loop; what is needed
        // afterwards is copied out of it.
        for (const program::Member &member :
             known != nullptr ? known->members : std::vector<program::Member>{}) {
            if (member.method && member.name == short_name) {
                found.file = known->file;
                found.line = member.line;
                declaration = member.declaration;
            }
        }
    }
    const program::Function *similar = nullptr;
    for (const program::Function &function : c.program.functions()) {
        // Only for a name without a class: a plain function that shares a method's short name is
        // not the method's declaration.
        if (owner.empty() && !function.defined && function.name == short_name) {
            found.file = function.file;
            found.line = function.line;
            declaration = written(c.program, function.file, function.line);
        }
        // A definition at most two changes away suggests that the two were meant to be one:
        // "sumar" declared and "suma" defined. Classes are left out of the comparison, but a
        // function with exactly the missing name doesn't count.
        if (function.defined && function.name != name &&
            program::distance(unqualified(function.name), short_name) <= 2) {
            similar = &function;
        }
    }
    found.what = code_text(name) + " tiene declaración, pero no definición: falta su cuerpo, " +
                 code_text("{ ... }") + ".";
    if (similar != nullptr) {
        // Compares with the place found above, so it has to come after both loops: the file is
        // named only when the definition is in a different one.
        found.what += " Hay una " + code_text(similar->name) + " definida en " +
                      (similar->file == found.file ? "" : similar->file + ", ") + "la línea " +
                      std::to_string(similar->line) +
                      ": ¿es la misma? Las dos deben llamarse igual.";
    }
    // The declaration becomes the head of a definition: "int suma(int a);" loses its ";" before "
    // { ... }" is added.
    if (!declaration.empty() && declaration.back() == ';') {
        declaration.pop_back();
    }
    if (!declaration.empty() && !owner.empty()) {
        // Inside the class the method is declared without its name, but outside it needs it:
        // "double media()" becomes "double calcular::media()".
        const std::size_t at = declaration.find(short_name + "(");
        if (at != std::string::npos) {
            declaration.insert(at, owner + "::");
        }
    }
    found.how = declaration.empty()
                    ? "Escribe su definición, con el mismo nombre y los mismos parámetros."
                    : "Escribe su definición, con el mismo nombre y los mismos parámetros: " +
                          code_text(declaration + " { ... }") + ".";
    return true;
}

} // namespace explain::rules
