// The rules about values: types and conversions, a call's arguments, comparisons and
// results, what a function returns.

#include "rules.h"

#include <algorithm>
#include <cctype>

namespace explain::rules {

namespace {

// A plain substring test, so "const char*", "const char *" and "const char[3]" count as text,
// while a single "char" or "std::string" does not.
bool is_text_type(const std::string &type) {
    return type.find("char*") != std::string::npos || type.find("char *") != std::string::npos ||
           type.find("char[") != std::string::npos;
}

// A number word anywhere in the type is enough, so "const int" counts. The text test has to stay
// beside it: "unsigned char*" holds the word "unsigned" and would pass for a number without it.
// "bool" and "char" are not in the list.
bool is_number_type(const std::string &type) {
    for (const char *number : {"int", "float", "double", "long", "short", "unsigned"}) {
        if (program::has_word(type, number) && !is_text_type(type)) {
            return true;
        }
    }
    return false;
}

// The number written at or after `column`, or "".
std::string number_at(const std::string &raw, long column) {
    // Columns count from 1 and string positions from 0. Raising the column to at least 1 first
    // keeps a column of 0 from becoming a huge unsigned position.
    std::size_t at = static_cast<std::size_t>(std::max(column, 1L) - 1);
    while (at < raw.size() && std::isdigit(static_cast<unsigned char>(raw[at])) == 0) {
        // A name that comes before any digit means the value is not a written number. Stopping
        // here keeps the 1 of "x1" from being read as a number: at "x1 * 2.5" the result is "".
        if (program::identifier_char(raw[at])) {
            return "";
        }
        at++;
    }
    std::size_t end = at;
    // Digits and dots are taken, and a suffix is left behind: "3.14;" gives "3.14", and so does
    // "3.14L".
    while (end < raw.size() &&
           (std::isdigit(static_cast<unsigned char>(raw[end])) != 0 || raw[end] == '.')) {
        end++;
    }
    return raw.substr(at, end - at);
}

// What receives the value on a line: the function whose return it is, or the variable that
// an assignment gives it to. "" when it is neither.
std::string receiver(const Context &c, bool &returned) {
    const std::string code = program::trim(c.code());
    // Set before the function is looked up, so it can be true while the name comes back empty. A
    // caller has to test both, as conversion does.
    returned = program::has_word(code, "return");
    if (returned) {
        const program::Block *function = c.program.function_at(c.file(), c.line());
        return function == nullptr ? "" : unqualified(program::declared_name(function->opener));
    }
    const std::size_t equals = code.find('=');
    // The first "=" decides. When another "=" follows it, the line compares, as in "a == b", and
    // nothing receives the value; the size test before it keeps the look at the next character
    // inside the string.
    if (equals == std::string::npos || equals + 1 >= code.size() || code[equals + 1] == '=') {
        return "";
    }
    // One name alone on the left is a clear receiver: "x = 2.5" and "x += 2.5" both give "x". With
    // more names, as in "p.edad = 2.5", there is no telling here which to look up, so the answer
    // is "".
    const std::vector<std::string> before = program::identifiers(code.substr(0, equals));
    return before.size() == 1 ? before[0] : "";
}

} // namespace

// A text where a number goes: "cannot initialize a parameter of type 'int' with an lvalue of
// type 'const char[3]'", "invalid conversion from 'const char*' to 'int'".
bool text_for_number(const Context &c, Found &found) {
    const std::string &text = c.message.text;
    const std::size_t from = text.find("from '");
    std::string source_type, target_type;
    // The two wordings name the types in opposite order. "from 'const char*' to 'int'" puts the
    // source in hole 0, while "of type 'int' with an lvalue of type 'const char[3]'" puts the
    // target there. Swapping them would make the type test below reject real cases.
    if (text.find("invalid conversion") != std::string::npos && from != std::string::npos) {
        source_type = c.hole(0);
        target_type = c.hole(1);
    } else {
        target_type = c.hole(0);
        source_type = c.hole(1);
    }
    if (!is_text_type(source_type) || !is_number_type(target_type)) {
        return false;
    }
    // The line as written is needed here, because in the code reading the texts are blanked and
    // what is between the quotes would be lost.
    const std::string raw = c.source();
    const std::size_t at = static_cast<std::size_t>(std::max(c.message.column, 1L) - 1);
    // The search begins one character before the reported column, so a quote just before it is
    // found too. At position 0 it stays at 0, since subtracting would wrap around.
    const std::size_t open = raw.find('"', at > 0 ? at - 1 : 0);
    const std::size_t close =
        open == std::string::npos ? std::string::npos : raw.find('"', open + 1);
    // Without a pair of quotes from there on, the text comes from somewhere else, such as a
    // variable, and there is nothing to quote, so the rule declines.
    if (close == std::string::npos) {
        return false;
    }
    const std::string inside = raw.substr(open + 1, close - open - 1);
    found.what = code_text("\"" + inside + "\"") +
                 " es un texto, porque va entre comillas, y aquí va un número.";
    // Looks at the characters alone, to choose the advice: for "12" or "-3.5" the learner is shown
    // the same number without quotes, while "doce" or an empty text gets the general sentence.
    const bool numeric =
        !inside.empty() && inside.find_first_not_of("0123456789.-") == std::string::npos;
    found.how = numeric ? "Escribe el número sin comillas: " + code_text(inside) + "."
                        : "Escribe un número, sin comillas.";
    return true;
}

// Finds which call the message is about, counts what it is given, finds its declaration in the
// program and counts what that asks for. Different counts give one explanation, equal counts
// another about types and order. It declines when no called name can be found.
bool wrong_arguments(const Context &c, Found &found) {
    std::string arguments;
    std::string name = unqualified(program::declared_name(c.hole(0)));
    const std::string code = c.code();
    std::string called = call_at(code, c.message.column, arguments);
    // The name from the message is used if the message quotes something and the name appears on
    // this line. Otherwise the name and arguments come from call_at, which goes by the column.
    if (name.empty() || !program::has_word(code, name) ||
        c.message.text.find('\'') == std::string::npos) {
        name = called;
    } else {
        // The arguments from call_at may belong to another call on the line, so they are read
        // again for the chosen name. If the name is not followed directly by a parenthesis, those
        // from call_at stay.
        const std::size_t at = code.find(name + "(");
        if (at != std::string::npos) {
            const std::size_t close = closing(code, at + name.size());
            // Skips the name and its parenthesis. For "suma(2, 3)" at position 0, the closing one
            // is at 9, so the length is 9 - 0 - 4 - 1 = 4 and the text is "2, 3". With no closing
            // parenthesis on the line, the rest of the line is taken.
            arguments = code.substr(at + name.size() + 1, close == std::string::npos
                                                              ? std::string::npos
                                                              : close - at - name.size() - 1);
        }
    }
    if (name.empty()) {
        return false;
    }
    // Its declaration: a method of a class or a function.
    std::string declaration;
    std::string file;
    // Zero also means "not found yet": the loops below test it, so the first match is kept.
    // Methods are searched before functions, so a method wins over a function with the same name,
    // and with overloads the first one listed is described.
    long line = 0;
    for (const program::Class &each : c.program.classes()) {
        for (const program::Member &member : each.members) {
            if (member.method && member.name == name && line == 0) {
                declaration = member.declaration;
                file = each.file;
                line = member.line;
            }
        }
    }
    for (const program::Function &function : c.program.functions()) {
        if (unqualified(function.name) == name && line == 0) {
            declaration = c.program.line(function.file, function.line);
            file = function.file;
            line = function.line;
        }
    }
    std::string parameters;
    const std::size_t open = declaration.find('(');
    if (open != std::string::npos) {
        const std::size_t close = closing(declaration, open);
        parameters = declaration.substr(open + 1, close == std::string::npos ? std::string::npos
                                                                             : close - open - 1);
    }
    const std::size_t wanted = items(parameters);
    const std::size_t given = items(arguments);
    const auto data = [](std::size_t n) {
        return std::to_string(n) + (n == 1 ? " dato" : " datos");
    };
    // The counts mean something only when a declaration was found: without one, wanted is 0
    // because the parameter text is empty, not because the function takes nothing.
    if (line != 0 && wanted != given) {
        found.what = code_text(name) + " pide " + data(wanted) + " y aquí le das " +
                     std::to_string(given) + ".";
    } else {
        found.what = "los datos que le das a " + code_text(name) +
                     " no son del tipo que pide, o no van en el orden en que los pide.";
    }
    if (line != 0) {
        std::string header = program::trim(declaration);
        // Cuts what follows the last parenthesis, so "int suma(int a, int b) {" is quoted as "int
        // suma(int a, int b)".
        const std::size_t close = header.rfind(')');
        if (close != std::string::npos) {
            header.erase(close + 1);
        }
        found.how = "Su declaración, en la línea " + std::to_string(line) +
                    (file == c.file() ? "" : " de " + file) +
                    ", dice qué pide y en qué orden: " + code_text(header) + ".";
    } else {
        found.how = "Mira su declaración: dice cuántos datos pide, de qué tipo y en qué orden.";
    }
    return true;
}

// Looks at nothing in the context, so it fits just the messages whose pattern already says that
// main has the wrong return type.
bool main_returns_int(const Context &, Found &found) {
    found.what = code_text("main") + " tiene que devolver un " + code_text("int") +
                 ": el número con que el programa dice al sistema cómo terminó.";
    found.how = "Escribe " + code_text("int main()") + " en lugar de " + code_text("void main()") +
                ", y termina " + code_text("main") + " con " + code_text("return 0;") + ".";
    return true;
}

bool assignment_in_condition(const Context &c, Found &found) {
    std::string fixed = written(c.program, c.file(), c.line());
    const std::string raw = c.source();
    const std::size_t at = static_cast<std::size_t>(std::max(c.message.column, 1L) - 1);
    std::string variable;
    // The sign is doubled only if the column falls exactly on an "="; at another character there
    // would be no telling which one to change.
    if (at < raw.size() && raw[at] == '=') {
        // Given as a column that counts from 1, this zero-based position is the character just
        // before the "=", where the left side ends.
        variable = program::identifier_at(raw, static_cast<long>(at));
        // The column belongs to the raw line, but fixed has lost its indentation, so the position
        // has to move left by the leading blanks: the size lost in trimming minus the trailing
        // blanks. In "    if (x = 3) {" that is 16 - 12 - 0 = 4, so the "=" at 10 is at 6 in
        // fixed, which becomes "if (x == 3) {".
        const std::size_t indent =
            raw.size() - program::trim(raw).size() - (raw.size() - raw.find_last_not_of(" \t") - 1);
        if (at >= indent && at - indent < fixed.size()) {
            fixed.insert(at - indent, "=");
        }
    }
    // Keeps the quote to the condition: what follows its closing parenthesis is dropped, so "if (x
    // == 3) {" ends as "if (x == 3)". When the condition goes on in the next line, the whole text
    // stays.
    const std::size_t open = fixed.find('(');
    const std::size_t close = open == std::string::npos ? std::string::npos : closing(fixed, open);
    if (close != std::string::npos) {
        fixed.erase(close + 1);
    }
    found.what = "en la condición hay un " + code_text("=") + ", que da un valor" +
                 (variable.empty() ? "" : " a " + code_text(variable)) + " en lugar de compararlo.";
    found.how = "Para comparar se escribe " + code_text("==") + ": " + code_text(fixed) + ".";
    return true;
}

bool assign_const(const Context &c, Found &found) {
    std::string name = c.hole(0);
    // Not all messages give the name in a hole; then it is read from the code at the reported
    // column.
    if (name.empty()) {
        name = program::identifier_at(c.code(), c.message.column);
    }
    std::string file;
    // The search is given the line before the message's, so that the assignment itself is not
    // taken for the declaration. A result of 0 leaves the line number out of the sentence.
    const long line = c.program.line_of_word(name, c.file(), c.line() - 1, file);
    found.what = code_text(name) + " es una constante (" + code_text("const") +
                 "): su valor se da al declararla" +
                 (line != 0 ? ", en la línea " + std::to_string(line) : "") + ", y no cambia.";
    found.how = "Guarda el dato nuevo en otra variable, sin " + code_text("const") + ".";
    return true;
}

bool double_to_float(const Context &c, Found &found) {
    const std::string number = number_at(c.source(), c.message.column);
    // The suffix advice needs a literal with a decimal point, because "3F" is not valid C++. A
    // variable, an expression or a whole number is explained with a cast instead, with "..." in
    // place of a name when none is found.
    if (number.empty() || number.find('.') == std::string::npos) {
        const std::string name = program::identifier_at(c.code(), c.message.column);
        found.what = "aquí un valor " + code_text("double") + " se guarda en un " +
                     code_text("float") + ", que guarda menos cifras: puede cambiar un poco.";
        found.how =
            "Usa el mismo tipo en los dos lados; o, si el cambio es lo que quieres, dilo: " +
            code_text("static_cast<float>(" + (name.empty() ? std::string("...") : name) + ")") +
            ".";
        return true;
    }
    found.what = code_text(number) + " es un número " + code_text("double") +
                 ", y aquí se guarda en un " + code_text("float") +
                 ", que guarda menos cifras: puede cambiar un poco.";
    // The suffix makes the literal itself a float, so no conversion is left: "3.14" is shown as
    // "3.14F".
    found.how = "Para un número " + code_text("float") + ", escribe una " + code_text("F") +
                " al final: " + code_text(number + "F") + ".";
    return true;
}

// Tries the most precise explanation first: a returned value is blamed on the function's type, an
// assigned one on the variable's declaration, and the rest get a general sentence. Empty type
// names are replaced by neutral words in all three.
bool conversion(const Context &c, Found &found) {
    const std::string from = c.hole(0);
    const std::string to = c.hole(1);
    bool returned = false;
    const std::string name = receiver(c, returned);
    const std::string from_words = from.empty() ? "un valor" : "un valor " + code_text(from);
    const std::string to_words = to.empty() ? "un tipo" : "un " + code_text(to);
    if (returned && !name.empty()) {
        const std::string code = c.code();
        // Six is the length of "return". The value is named if the expression holds a single name,
        // as in "return media;"; with "return a + b;" it is left out of the sentence.
        const std::size_t start = code.find("return") + 6;
        const std::vector<std::string> words =
            program::identifiers(code.substr(start, code.find(';', start) - start));
        const std::string value = words.size() == 1 ? " " + code_text(words[0]) + "," : "";
        found.what = code_text(name) + " devuelve " + to_words + ", y aquí devuelve" + value + " " +
                     from_words + ", que un " + (to.empty() ? "tipo así" : code_text(to)) +
                     " no siempre puede guardar: puede cambiar.";
        found.how = "Declara " + code_text(name) + " con el tipo de lo que devuelve" +
                    (from.empty() ? "" : ", " + code_text(from)) + ".";
        return true;
    }
    if (!name.empty()) {
        std::string file;
        const long line = c.program.line_of_word(name, c.file(), c.line() - 1, file);
        // The explanation moves to the declaration, since that is the line to change, and names
        // the message's line in its text. The file has to be the same because only the line of the
        // result is replaced here.
        if (line != 0 && file == c.file() && line != c.line()) {
            found.line = line;
            found.what = code_text(name) + " se declara aquí como " + to_words +
                         ", y en la línea " + std::to_string(c.line()) + " recibe " + from_words +
                         ", que no siempre cabe: puede cambiar.";
            found.how =
                "Declara " + code_text(name) + " con el tipo de lo que guarda" +
                (from.empty() ? "" : ", " + code_text(from)) +
                "; o, si el cambio es lo que quieres, dilo: " +
                code_text("static_cast<" + (to.empty() ? std::string("tipo") : to) + ">(valor)") +
                ".";
            return true;
        }
    }
    // Reached when no single receiver is known, or when its declaration was not found on another
    // line of this file.
    found.what =
        "aquí " + from_words + " se guarda en " + to_words +
        ", que no puede guardar todos sus valores (menos cifras, o sin signo): puede cambiar.";
    found.how = "Usa el mismo tipo en los dos lados; o, si el cambio es lo que quieres, dilo: " +
                code_text("static_cast<" + (to.empty() ? std::string("tipo") : to) + ">(valor)") +
                ".";
    return true;
}

// Goes through the parentheses from left to right and takes the first that hold a number type,
// without using the column. For "(double) suma / n" the type is "double" and the operand "suma",
// so the advice reads "static_cast<double>(suma)".
bool old_style_cast(const Context &c, Found &found) {
    const std::string raw = c.source();
    std::string type, operand;
    for (std::size_t open = raw.find('('); open != std::string::npos;
         open = raw.find('(', open + 1)) {
        const std::size_t close = raw.find(')', open);
        if (close == std::string::npos) {
            break;
        }
        const std::string inside = program::trim(raw.substr(open + 1, close - open - 1));
        const std::vector<std::string> words = program::identifiers(inside);
        // Parentheses around a condition, a calculation or a list of parameters are passed over:
        // "(int a, int b)" names a number type, but its comma shows that it is no cast.
        if (words.empty() || !is_number_type(inside) ||
            inside.find_first_of(",<>=+-") != std::string::npos) {
            continue;
        }
        std::size_t start = close + 1;
        while (start < raw.size() && raw[start] == ' ') {
            start++;
        }
        std::size_t end = start;
        // The dot is accepted so that "persona.edad" or "2.5" is taken whole; the operand ends at
        // the first space, operator or parenthesis.
        while (end < raw.size() && (program::identifier_char(raw[end]) || raw[end] == '.')) {
            end++;
        }
        type = inside;
        operand = raw.substr(start, end - start);
        break;
    }
    // No cast to a number type was found on the line, so the form is explained with placeholders.
    if (type.empty()) {
        found.what =
            "aquí hay una conversión de tipo al estilo de C, " + code_text("(tipo)valor") + ".";
        found.how = "En C++ se escribe " + code_text("static_cast<tipo>(valor)") + ".";
        return true;
    }
    found.what =
        code_text("(" + type + ")" + operand) + " es una conversión de tipo al estilo de C.";
    found.how = "En C++ se escribe " + code_text("static_cast<" + type + ">(" + operand + ")") +
                ": así se ve qué cambia de tipo.";
    return true;
}

bool sign_compare(const Context &c, Found &found) {
    const std::string code = c.code();
    const std::size_t at = static_cast<std::size_t>(std::max(c.message.column, 1L) - 1);
    // Starts one character before the column, unless it is already at the beginning, so an
    // operator just before it is found as well.
    std::size_t op = code.find_first_of("<>=!", at > 0 ? at - 1 : 0);
    std::string left, right;
    if (op != std::string::npos) {
        // As a column counting from 1, op is the character before the operator, where the left
        // side ends. The right side needs the opposite correction, so 1 is added to its position
        // below. In "i < n" the operator is at 2 and the "n" at 4, which is column 5.
        left = program::identifier_at(code, static_cast<long>(op));
        std::size_t after = op + 1;
        while (after < code.size() && (code[after] == '=' || code[after] == ' ')) {
            after++;
        }
        right = program::identifier_at(code, static_cast<long>(after + 1));
    }
    const std::string first = c.hole(0);
    const std::string second = c.hole(1);
    // Without an operator or a name on both sides, the types cannot be tied to anything on the
    // line, so the sentence does without them.
    if (left.empty() || right.empty()) {
        found.what = "aquí se compara un número sin signo (" + code_text("unsigned") +
                     ") con uno con signo.";
    } else {
        // In such a comparison C++ usually turns the signed value into an unsigned one, so -1
        // becomes a very large number and "-1 < 1u" is false.
        found.what = "aquí se compara " + code_text(left) + ", de tipo " + code_text(first) +
                     ", con " + code_text(right) + ", de tipo " + code_text(second) +
                     ": uno tiene signo y el otro no, y un número negativo se compararía mal.";
    }
    found.how = "Declara los dos con el mismo tipo, por ejemplo " + code_text("int") + ".";
    return true;
}

// The name comes straight from the message's hole, with no look at the program; a pattern without
// a hole would leave the quotes empty.
bool unused_variable(const Context &c, Found &found) {
    found.what = "la variable " + code_text(c.hole(0)) + " se declara y no se usa nunca.";
    found.how = "Quítala; o úsala, si hacía falta.";
    return true;
}

bool unused_parameter(const Context &c, Found &found) {
    found.what = "el parámetro " + code_text(c.hole(0)) + " no se usa en la función.";
    found.how = "Quítalo de la cabecera y de cada llamada; o úsalo, si hacía falta.";
    return true;
}

// The value that a function should give back, computed on its last line and left there: the
// line lacks its return.
bool return_left_out(const Context &c, Found &found) {
    const program::Block *function = c.program.function_at(c.file(), c.line());
    // The message must be on the last line with code before the closing brace, and that brace must
    // exist and be on a later line. A value left unused in the middle of a function is not a
    // missing return.
    if (function == nullptr || function->close == 0 || function->close == c.line() ||
        c.program.code_before(c.file(), function->close) != c.line()) {
        return false;
    }
    const std::string name = program::declared_name(function->opener);
    // The type is what the header has before the name: "int suma(int a, int b)" gives "int". A
    // constructor has nothing there and a void function promises no value, so both are turned
    // down.
    const std::string type = program::trim(function->opener.substr(0, function->opener.find(name)));
    if (type.empty() || program::has_word(type, "void")) {
        return false;
    }
    // One return anywhere in the body is enough to decline, because then the function does give
    // something back on some path and this explanation would mislead.
    for (long l = function->open; l < function->close; l++) {
        if (program::has_word(c.program.code(c.file(), l), "return")) {
            return false;
        }
    }
    const std::string fixed = "return " + written(c.program, c.file(), c.line());
    found.what = code_text(unqualified(name)) + " promete devolver un " + code_text(type) +
                 ", y su última línea calcula un valor que no devuelve: le falta " +
                 code_text("return") + ".";
    found.how = "Escribe " + code_text("return") + " delante: " + code_text(fixed) + ".";
    return true;
}

bool unused_comparison(const Context &c, Found &found) {
    std::string fixed = written(c.program, c.file(), c.line());
    // A comparison with another operator, such as "x < 5;", cannot be mended by removing a sign,
    // so the rule declines. Dropping one character turns "x == 5;" into "x = 5;".
    const std::size_t at = fixed.find("==");
    if (at == std::string::npos) {
        return false;
    }
    fixed.erase(at, 1);
    found.what = "esta línea compara con " + code_text("==") + " y no hace nada con el resultado.";
    found.how =
        "Para dar un valor se escribe un solo " + code_text("=") + ": " + code_text(fixed) + ".";
    return true;
}

bool unused_result(const Context &c, Found &found) {
    found.what = "esta línea calcula un valor y no hace nada con él.";
    // "suma + x;" is most often "suma += x;".
    const std::string code = program::trim(c.code());
    const std::vector<std::string> words = program::identifiers(code);
    // The operator has to come after the first name with nothing but blanks between them, and be
    // followed by a space. "suma + x;" fits; "f(a) + b;" does not, because of the parenthesis
    // after its first name.
    const std::size_t operation =
        words.empty() ? std::string::npos : code.find_first_of("+-*/", words[0].size());
    if (operation != std::string::npos &&
        program::trim(code.substr(words[0].size(), operation - words[0].size())).empty() &&
        operation + 1 < code.size() && code[operation + 1] == ' ') {
        std::string fixed = written(c.program, c.file(), c.line());
        // The position is looked up again because fixed is a different reading of the line from
        // code. Starting past the name and inserting after the operator turns "suma + x;" into
        // "suma += x;".
        const std::size_t at = fixed.find(code[operation], words[0].size());
        if (at != std::string::npos) {
            fixed.insert(at + 1, "=");
        }
        found.what += " ¿Querías cambiar " + code_text(words[0]) + "?";
        found.how = "Para cambiar una variable con su propio valor se escribe, por ejemplo, " +
                    code_text(fixed) + ".";
        return true;
    }
    found.how =
        "Guárdalo en una variable, escríbelo con " + code_text("std::cout") + ", o quita la línea.";
    return true;
}

bool missing_return(const Context &c, Found &found) {
    // May be null; then the function stays unnamed, its type is left out, and the search for a
    // return covers the message's line alone.
    const program::Block *function = c.program.function_at(c.file(), c.line());
    std::string name = "esta función";
    std::string type;
    if (function != nullptr) {
        const std::string declared_name = program::declared_name(function->opener);
        const std::size_t at = function->opener.find(declared_name);
        type = program::trim(function->opener.substr(0, at));
        name = code_text(unqualified(declared_name));
    }
    // With a return on some path, the function can still reach its end without one.
    bool some = false;
    // Reads the blanked code, so the word in a comment or a text does not count. A return inside
    // an "if" makes the sentence say that the function can reach its end without one, rather than
    // that it does.
    for (long l = function != nullptr ? function->open : c.line(); l <= c.line(); l++) {
        some = some || program::has_word(c.program.code(c.file(), l), "return");
    }
    found.what = name + " promete devolver " +
                 (type.empty() ? "un valor" : "un " + code_text(type)) +
                 (some ? ", pero puede llegar a su final sin " : ", pero llega a su final sin ") +
                 code_text("return") + ".";
    found.how = "Antes de su llave de cierre, escribe " + code_text("return") +
                " con el valor que devuelve: " + code_text("return ...;") + ".";
    return true;
}

// Accepts whatever message it is given, unlike rules that return false when they do not fit, so it
// belongs after them: tried earlier, it would answer in their place.
bool general(const Context &, Found &found) {
    found.what = "el compilador encuentra aquí un error que no sabemos explicar en español.";
    found.how = "Lee el mensaje del compilador para esta línea, en inglés: fíjate en los nombres "
                "que cita y en la parte de la línea que señala.";
    return true;
}

} // namespace explain::rules
