// The rules about punctuation: semicolons, braces, parentheses, quotes and arrows.

#include "rules.h"

#include <algorithm>

namespace explain::rules {

// A text whose closing quote is missing: the compiler reports what follows it.
bool unterminated_string(const Context &c, Found &found) {
    // The raw source line is scanned here because the quotes and whatever lies between them have
    // to be seen as typed.
    const std::string raw = c.source();
    // Holds the quote character that is currently open, or '\0' outside any literal, so an
    // apostrophe inside a double-quoted text, or a double quote inside single quotes, does not
    // change the state.
    char in = '\0';
    for (std::size_t i = 0; i < raw.size(); i++) {
        if (in == '\0' && raw.compare(i, 2, "//") == 0) {
            break;
        }
        if (raw[i] == '\\' && in != '\0') {
            i++;
        } else if (raw[i] == '"' && in != '\'') {
            in = in == '"' ? '\0' : '"';
        } else if (raw[i] == '\'' && in != '"') {
            in = in == '\'' ? '\0' : '\'';
        }
    }
    // Either sign is enough: the scan ended inside double quotes, or the message itself says so.
    // The two searches cover two spellings of that message.
    if (in != '"' && c.message.text.find("missing terminating \"") == std::string::npos &&
        c.message.text.find("missing terminating '\"'") == std::string::npos) {
        // As in every rule here that can return false, found is still untouched at this point; it
        // is filled in only on the way to returning true.
        return false;
    }
    found.what = "el texto que empieza en esta línea con comillas dobles " + code_text("\"") +
                 " no se cierra.";
    found.how = "Pon las comillas de cierre donde acaba el texto, en la misma línea: un texto no "
                "sigue en la línea siguiente.";
    return true;
}

// A for whose three parts are separated by commas.
bool for_commas(const Context &c, Found &found) {
    const std::string code = c.code();
    if (!program::has_word(code, "for")) {
        return false;
    }
    const std::size_t open = code.find('(', code.find("for"));
    // A missing parenthesis gives npos, which is passed on, so the single test of close covers
    // both a for without ( and one whose ( has no partner.
    const std::size_t close = open == std::string::npos ? std::string::npos : closing(code, open);
    if (close == std::string::npos) {
        return false;
    }
    const std::string header = code.substr(open, close - open + 1);
    // One semicolon is enough to rule this mistake out, and without a comma there is nothing to
    // turn into a semicolon, which also excludes a plain range for such as (int x : v).
    if (header.find(';') != std::string::npos || header.find(',') == std::string::npos) {
        return false;
    }
    // The offsets were found in code() but are applied to source(), so this depends on both texts
    // keeping the same columns.
    std::string fixed = c.source().substr(open, close - open + 1);
    // Depth 1 means directly inside the parentheses of the for. Commas deeper down belong to a
    // call and stay: (int i = 0, i < max(a, b), i++) becomes (int i = 0; i < max(a, b); i++).
    int depth = 0;
    for (char &ch : fixed) {
        depth += ch == '(' ? 1 : ch == ')' ? -1 : 0;
        if (ch == ',' && depth == 1) {
            ch = ';';
        }
    }
    found.what = "las tres partes de un " + code_text("for") +
                 " (empezar, seguir, avanzar) se separan con " + code_text(";") + ", no con comas.";
    // The repaired text still has its outer parentheses, so putting the keyword in front gives the
    // whole header.
    found.how = "Escribe " + code_text("for " + fixed) + ".";
    return true;
}

// An if, for or while whose body is a lone semicolon: on the message's line or the one before.
bool empty_body(const Context &c, Found &found) {
    // The message's own line is tried first; the previous line with code is needed when the
    // compiler complains about what comes after the loose semicolon, such as an else.
    for (const long line : {c.line(), c.program.code_before(c.file(), c.line())}) {
        const std::string code = c.program.code(c.file(), line);
        for (const char *keyword : {"if", "for", "while"}) {
            if (!program::has_word(code, keyword)) {
                continue;
            }
            const std::size_t open = code.find('(', code.find(keyword));
            const std::size_t close =
                open == std::string::npos ? std::string::npos : closing(code, open);
            // Trimming lets both "if (x > 0);" and "if (x > 0) ;" match. When nothing follows the
            // parenthesis the comparison is with an empty string, which differs from ";" and so
            // moves on to the next keyword.
            if (close == std::string::npos ||
                program::trim(code.substr(close + 1)).compare(0, 1, ";") != 0) {
                continue;
            }
            // The while that ends a do ... while is meant so.
            if (std::string(keyword) == "while" && program::trim(code).compare(0, 1, "}") == 0) {
                continue;
            }
            std::string fixed = written(c.program, c.file(), line);
            // Searching from the last ) skips the semicolons inside a for header: in "for (int i =
            // 0; i < 5; i++);" only the final one is found.
            const std::size_t semicolon = fixed.find(';', fixed.rfind(')'));
            // The check is needed because erase throws when its position is npos.
            if (semicolon != std::string::npos) {
                fixed.erase(semicolon, 1);
            }
            // The explanation moves to the line with the semicolon, which may be earlier than the
            // one the compiler reported.
            found.line = line;
            found.what = "hay un " + code_text(";") + " justo después de " +
                         code_text(std::string(keyword) + " (...)") + ". Ese " + code_text(";") +
                         " es una instrucción vacía, y es lo único que controla el " +
                         code_text(keyword) + ". El bloque " + code_text("{ }") +
                         " que sigue ya no depende del " + code_text(keyword) + ".";
            found.how =
                "Quita ese " + code_text(";") + ": " + code_text(program::trim(fixed)) + ".";
            return true;
        }
    }
    return false;
}

// A line with more ( than ) or the reverse.
bool unbalanced_parenthesis(const Context &c, Found &found) {
    const std::string code = program::trim(c.code());
    const std::size_t opened = count(code, '(');
    const std::size_t closed = count(code, ')');
    // Only lines ending in ; or { are judged, since an expression continued on the next line can
    // have unequal counts and still be right. The empty test comes before back(), which needs at
    // least one character.
    if (opened == closed || code.empty() || (code.back() != ';' && code.back() != '{')) {
        return false;
    }
    // Only a count of 1 takes the singular; 0 goes with the plural. For "f(g(x);" the counts are 2
    // and 1, giving "se abren 2 paréntesis" and "se cierra 1".
    found.what =
        std::string("en esta línea ") +
        (opened == 1 ? "se abre 1 paréntesis "
                     : "se abren " + std::to_string(opened) + " paréntesis ") +
        code_text("(") +
        (closed == 1 ? " y se cierra 1 " : " y se cierran " + std::to_string(closed) + " ") +
        code_text(")") + ".";
    found.how = opened > closed
                    ? "Cada " + code_text("(") + " necesita su " + code_text(")") +
                          ": añade el que falta donde acaba lo que encierra, antes del " +
                          code_text(";") + " o de la " + code_text("{") + "."
                    : "Sobra un " + code_text(")") + ": quítalo, o pon el " + code_text("(") +
                          " que le falta.";
    return true;
}

// A class or struct whose closing brace has no semicolon: GCC reports the next declaration.
bool class_semicolon(const Context &c, Found &found) {
    for (const long line : {c.line(), c.program.code_before(c.file(), c.line())}) {
        // The whole trimmed line has to be a lone brace, so a class already closed with "};" never
        // gets this explanation.
        if (program::trim(c.program.code(c.file(), line)) != "}") {
            continue;
        }
        for (const program::Class &each : c.program.classes()) {
            // The brace alone could close a function or a loop, so it must also be the recorded
            // closing line of a class in this same file.
            if (each.file == c.file() && each.close == line) {
                found.line = line;
                found.what = "la clase " + code_text(each.name) + " termina en esta línea sin " +
                             code_text(";") +
                             ": después de la llave que la cierra va un punto y coma.";
                found.how = "Escribe " + code_text("};") + ".";
                return true;
            }
        }
    }
    return false;
}

// A brace never closed: the compiler notices it at the next function, or at the file's end.
bool unclosed_brace(const Context &c, Found &found) {
    const program::File *file = c.program.file(c.file());
    // A value of 0 in unclosed means that the file has no open brace. The other files are then
    // searched, because a brace left open in a header can be noticed in the file that includes it.
    // If several qualify, the last one visited is kept.
    if (file == nullptr || file->unclosed == 0) {
        for (const auto &[name, each] : c.program.files()) {
            if (each.unclosed != 0) {
                file = &each;
            }
        }
    }
    // The pointer may still refer to the message's file with nothing unclosed, so both conditions
    // are tested again. In that case a general explanation is given without setting a line.
    if (file == nullptr || file->unclosed == 0) {
        found.what = "falta una llave de cierre " + code_text("}") + ".";
        found.how = "Cada " + code_text("{") + " necesita su " + code_text("}") +
                    ": busca más arriba el bloque que no se cierra.";
        return true;
    }
    const program::Block *block = c.program.block_at(file->name, file->unclosed);
    std::string whose;
    if (block != nullptr) {
        // The first word of the block's opener decides the wording: "class Punto" gives " de la
        // clase Punto" and "while (n > 0)" gives " del while". With no block or no recognised
        // opener, whose stays empty and the sentence still reads well.
        const std::vector<std::string> words = program::identifiers(block->opener);
        const std::string first = words.empty() ? "" : words[0];
        if (first == "class" || first == "struct") {
            whose = " de la clase " + code_text(words.size() > 1 ? words[1] : "");
        } else if (first == "if" || first == "for" || first == "while" || first == "else" ||
                   first == "do" || first == "switch") {
            whose = " del " + code_text(first);
        } else if (block->opener.find('(') != std::string::npos) {
            // This test must come after the keywords, because "if (...)" also contains a
            // parenthesis and would otherwise be named as a function.
            whose = " de " + code_text(unqualified(program::declared_name(block->opener)));
        }
    }
    // The closing brace goes right after the block's last line of code: on the line that follows.
    found.file = file->name;
    // If the last line of code in the block is 12, the explanation is placed at 13. When 13 is
    // blank the brace can be written there; otherwise the advice is to insert a new line before
    // it.
    found.line = file->unclosed_last + 1;
    const bool blank = program::trim(c.program.line(file->name, found.line)).empty();
    found.what = "la llave " + code_text("{") + whose + ", en la línea " +
                 std::to_string(file->unclosed) + ", no se cierra: falta su " + code_text("}") +
                 ".";
    found.how = blank ? "Escribe " + code_text("}") +
                            " en esta línea, donde acaba lo que la llave encierra."
                      : "Escribe " + code_text("}") +
                            " en una línea nueva, justo antes de esta: ahí acaba lo que la "
                            "llave encierra.";
    return true;
}

// A closing brace too many. Where the code tells which one (a brace that closes its block
// before time, the code after it left outside any function), the compiler reports that code, or
// the brace at the end that closes nothing; otherwise the compiler's message names the brace.
bool extra_brace(const Context &c, Found &found) {
    const program::File *file = c.program.file(c.file());
    if (file != nullptr && file->extra != 0 && c.line() >= file->extra && c.line() <= file->stray) {
        found.line = file->extra;
        found.what = "sobra esta llave " + code_text("}") +
                     ": cierra antes de tiempo el bloque en que está, y lo que "
                     "sigue queda fuera de él.";
        found.how = "Quítala.";
        return true;
    }
    // Without a brace located by the program's structure, only these messages are accepted, and
    // found.line is left as it was.
    if (!says(c.message, {"expected declaration before '}'", "extraneous closing brace",
                          "expected unqualified-id before '}'"})) {
        return false;
    }
    found.what = "sobra esta llave " + code_text("}") + ": aquí no queda ninguna " +
                 code_text("{") + " abierta que cerrar.";
    found.how = "Quítala; o, si es la de un bloque, busca más arriba la " + code_text("{") +
                " que le falta a ese bloque.";
    return true;
}

// A function header that ends in a semicolon although its body comes next. The complaint may fall
// on the header or on the { below it.
bool semicolon_after_header(const Context &c, Found &found) {
    long line = c.line();
    std::string code = program::trim(c.code());
    // When the line starts with the brace, the header is the previous line with code, and both
    // line and code move there together so that the later steps work on the same text.
    if (code.compare(0, 1, "{") == 0) {
        line = c.program.code_before(c.file(), line);
        code = program::trim(c.program.code(c.file(), line));
    }
    // The last ) closes the header, so a semicolon counts only if it comes after it.
    const std::size_t close = code.rfind(')');
    if (close == std::string::npos || code.find(';', close) == std::string::npos) {
        return false;
    }
    const std::string name = program::declared_name(code);
    std::string fixed = written(c.program, c.file(), line);
    const std::size_t semicolon = fixed.find(';', fixed.rfind(')'));
    fixed.erase(semicolon, 1);
    // The repaired header is shown with its opening brace: "void f();" becomes "void f() {", and
    // "void f(); {" gives the same result without adding a second brace.
    if (fixed.find('{') == std::string::npos) {
        fixed += " {";
    }
    found.line = line;
    found.what = "sobra el " + code_text(";") + " al final de la cabecera de " + code_text(name) +
                 ": con él, la cabecera solo declara la función, y el cuerpo " +
                 code_text("{ ... }") + " que sigue queda suelto.";
    found.how = "Quita ese " + code_text(";") + ": " + code_text(program::trim(fixed)) + ".";
    return true;
}

// A statement or declaration without its final semicolon. Apart from messages about a for, it
// accepts whatever it is given, so the work lies in choosing the line to blame.
bool missing_semicolon(const Context &c, Found &found) {
    // In a for header the semicolons separate its parts, so advice about the end of the line would
    // not apply.
    if (c.message.text.find("'for' statement") != std::string::npos) {
        return false;
    }
    long line = c.line();
    const std::string code = c.code();
    // This index counts from 0 and the message's column from 1, hence the + 1 below. With four
    // spaces of indent, first is 4: a message at column 5 blames the previous line, one at column
    // 12 blames this line. A blank line also goes back.
    const std::size_t first = code.find_first_not_of(" \t");
    // Reported at the first word of a line: the semicolon is missing at the end of the line
    // before it.
    if (first == std::string::npos || static_cast<long>(first) + 1 >= c.message.column) {
        line = c.program.code_before(c.file(), line);
    }
    const std::string fixed = written(c.program, c.file(), line);
    found.line = line;
    found.what =
        "falta un punto y coma " + code_text(";") +
        " al final de esta línea: en C++, cada instrucción y cada declaración terminan con " +
        code_text(";") + ".";
    // The line is shown with the semicolon added, "int x = 5" as "int x = 5;", only when that
    // gives a sensible ending. After a brace or an existing semicolon the general advice is used
    // instead.
    if (!fixed.empty() && fixed.back() != '{' && fixed.back() != '}' && fixed.back() != ';') {
        found.how = "Así: " + code_text(fixed + ";") + ".";
    } else {
        found.how = "Escribe el " + code_text(";") + " que falta al final de la instrucción.";
    }
    return true;
}

// cin used with << or cout with >>. The pattern is looked for in code(), while the correction is
// made on the line as written.
bool swapped_arrows(const Context &c, Found &found) {
    const std::string code = c.code();
    std::string fixed = written(c.program, c.file(), c.line());
    const bool in =
        code.find("cin <<") != std::string::npos || code.find("cin<<") != std::string::npos;
    const bool out =
        code.find("cout >>") != std::string::npos || code.find("cout>>") != std::string::npos;
    if (!in && !out) {
        return false;
    }
    // If both mistakes are on one line, the cin one decides the direction and the wording.
    const std::string wrong = in ? "<<" : ">>";
    const std::string right = in ? ">>" : "<<";
    // Every arrow of the wrong kind is turned, so "std::cin << a << b;" becomes "std::cin >> a >>
    // b;". Both arrows are two characters long, so the search resumes just past the replacement.
    for (std::size_t at = fixed.find(wrong); at != std::string::npos;
         at = fixed.find(wrong, at + 2)) {
        fixed.replace(at, 2, right);
    }
    found.what = in ? code_text("std::cin") + " lee con " + code_text(">>") +
                          ": la flecha apunta hacia la variable, adonde van los datos."
                    : code_text("std::cout") + " escribe con " + code_text("<<") +
                          ": la flecha apunta hacia " + code_text("std::cout") +
                          ", adonde van los datos.";
    found.how = "Escribe " + code_text(fixed) + ".";
    return true;
}

// A text of several characters between single quotes, which C++ reserves for single characters.
bool single_quotes(const Context &c, Found &found) {
    const std::string raw = c.source();
    // Columns start at 1 and string positions at 0. A column of 0 is raised to 1 first, so the
    // subtraction cannot go negative and wrap round to a huge unsigned value.
    const std::size_t at = static_cast<std::size_t>(std::max(c.message.column, 1L) - 1);
    // Searching backwards finds the opening quote even when the message points inside the text. If
    // there is none, open falls back to the message's position and the check below rejects it.
    std::size_t open = raw.rfind('\'', at);
    if (open == std::string::npos || (at < raw.size() && raw[at] == '\'')) {
        open = at;
    }
    const std::size_t close = raw.find('\'', open + 1);
    if (open >= raw.size() || raw[open] != '\'' || close == std::string::npos) {
        return false;
    }
    // In "std::string s = 'hola';" the quotes are at 16 and 21, so four characters are taken from
    // 17, and the advice shows "hola" in double quotes.
    const std::string inside = raw.substr(open + 1, close - open - 1);
    found.what = code_text("'" + inside + "'") +
                 " va entre comillas simples, que son para un solo carácter, como " +
                 code_text("'C'") + ".";
    found.how = "Un texto va entre comillas dobles: " + code_text("\"" + inside + "\"") + ".";
    return true;
}

} // namespace explain::rules
