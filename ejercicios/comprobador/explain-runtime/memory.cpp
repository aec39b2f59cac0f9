// The rules about memory: a read or a write outside an array, memory already given back, a
// local of a function or a block that is gone, a null pointer.
#include <algorithm>
#include <cctype>

#include "explain/rules.h"
#include "rules.h"

namespace faults::rules {

namespace {

using runtime::Object;

const char *verb(const std::string &access) {
    return access == "read" ? "lee" : access == "write" ? "escribe en" : "usa";
}

// A name as the learner wrote it: Clang gives a second local of the same name a number after
// it ('suma189').
std::string learners_name(const Program &program, const std::string &name, const std::string &file,
                          long line) {
    std::string in;
    if (name.empty() || declared_at(program, name, file, line, in) != 0) {
        return name;
    }
    std::string shorter = name;
    while (!shorter.empty() && std::isdigit(static_cast<unsigned char>(shorter.back())) != 0) {
        shorter.pop_back();
    }
    return shorter.empty() ? name : shorter;
}

// The line of the innermost learner's frame among `frames`, and its place; false when none.
bool learner_line(const std::vector<runtime::Frame> &frames, const Program &program, Place &place) {
    const std::vector<Place> places = learner_places(frames, program);
    if (places.empty()) {
        return false;
    }
    place = places.front();
    return true;
}

// The sizes that `new` gives an array on a line: `new int[FILA][COLUMNA]`.
Array array_allocated(const Program &program, const std::string &code) {
    Array array;
    const std::size_t at = code.find("new ");
    if (at == std::string::npos) {
        return array;
    }
    std::size_t open = code.find('[', at);
    const std::vector<std::string> type = program::identifiers(code.substr(at + 4, open - at - 4));
    array.element = type.empty() ? "" : type.back();
    while (open != std::string::npos && open < code.size() && code[open] == '[') {
        const std::size_t close = code.find(']', open);
        if (close == std::string::npos) {
            break;
        }
        const std::string size = program::trim(code.substr(open + 1, close - open - 1));
        array.sizes.push_back(value_of(program, size));
        array.size_names.push_back(size);
        open = close + 1;
    }
    return array;
}

long floor_divide(long a, long b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// What each place of an array's sizes is called: rows and columns of a matrix, elements of a
// list.
std::string extent(const Array &array, std::size_t dimension, bool plural) {
    if (array.sizes.size() == 2) {
        return dimension == 0 ? (plural ? "filas" : "fila") : (plural ? "columnas" : "columna");
    }
    return plural ? "elementos" : "elemento";
}

// "`matriz` tiene 10 filas, de 0 a 9", "cada fila de `matriz` tiene 10 columnas, de 0 a 9".
std::string bounds(const Array &array, std::size_t dimension) {
    const long size = array.sizes[dimension];
    const std::string owner = dimension == 0 ? code_text(array.name)
                                             : "cada " + extent(array, dimension - 1, false) +
                                                   " de " + code_text(array.name);
    return owner + " tiene " + std::to_string(size) + " " + extent(array, dimension, true) +
           ", de 0 a " + std::to_string(size - 1);
}

// The bound of the loop that runs `variable` around `line`: `filas` of `for (int i = 0; i <
// filas; i++)`; "" when there is none. `inclusive` says whether it compares with <=.
std::string loop_bound(const Program &program, const std::string &file, long line,
                       const std::string &variable, bool &inclusive) {
    inclusive = false;
    const program::File *found = program.file(file);
    if (found == nullptr || variable.empty()) {
        return "";
    }
    for (const program::Block &block : found->blocks) {
        if (block.open > line || (block.close != 0 && line > block.close)) {
            continue;
        }
        const std::string &head = block.opener;
        const std::size_t first = head.find(';');
        const std::size_t second = head.find(';', first + 1);
        if (head.compare(0, 3, "for") != 0 || second == std::string::npos) {
            continue;
        }
        const std::string condition = head.substr(first + 1, second - first - 1);
        const std::vector<std::string> names = program::identifiers(condition);
        const std::size_t less = condition.find('<');
        if (names.size() >= 2 && names[0] == variable && less != std::string::npos) {
            inclusive = condition.compare(less, 2, "<=") == 0;
            // The bound as written: a name, or what a call gives (`datos.size()`).
            const std::string bound = program::trim(condition.substr(less + (inclusive ? 2 : 1)));
            return names.size() == 2 ? names[1] : bound;
        }
    }
    return "";
}

// The line of a test that lets sizes in: a condition that says how large `bound` may be
// (`filas > 12`). 0 when there is none.
long size_test(const Program &program, const std::string &bound, std::string &file) {
    for (const auto &[name, each] : program.files()) {
        for (std::size_t l = 0; l < each.code.size(); l++) {
            const std::string &code = each.code[l];
            const bool condition =
                program::has_word(code, "while") || program::has_word(code, "if");
            if (!condition || program::has_word(code, "for")) {
                continue;
            }
            for (const char *test : {" >", ">=", " <"}) {
                const std::size_t at = code.find(bound + test);
                if (at != std::string::npos &&
                    (at == 0 || !program::identifier_char(code[at - 1]))) {
                    file = name;
                    return static_cast<long>(l) + 1;
                }
            }
        }
    }
    return 0;
}

// The array that an access touched and the element it reached, from the tool's description of
// the object: the element's indices, each in its size.
bool element_reached(const Context &c, const Place &place, Array &array,
                     std::vector<long> &indices) {
    const Object &object = c.report.object;
    std::string file = runtime::base_name(object.file);
    if (object.where == Object::Where::heap) {
        Place allocated;
        if (!learner_line(object.allocated, c.program, allocated)) {
            return false;
        }
        array = array_allocated(c.program, c.code(allocated));
        array.file = allocated.file;
        array.line = allocated.line;
        array.name = indexing_near(c.code(place), place.column, "").name;
    } else if (!object.name.empty() && c.program.has(file)) {
        // Without the declaration's line, the name is looked up from where its function stood.
        std::string in = file;
        const long line = object.line != 0
                              ? object.line
                              : declared_at(c.program, object.name, file, object.frame_line, in);
        const std::string name = learners_name(c.program, object.name, in, line);
        array = array_declared(c.program, name, in, line);
    } else {
        return false;
    }
    if (array.sizes.empty() ||
        std::any_of(array.sizes.begin(), array.sizes.end(), [](long size) { return size <= 0; })) {
        return false;
    }
    long count = 1;
    for (const long size : array.sizes) {
        count *= size;
    }
    const long bytes = object.end - object.begin;
    const long element = bytes > 0 && bytes % count == 0 ? bytes / count
                         : c.report.size > 0             ? c.report.size
                                                         : 4;
    long flat = floor_divide(object.offset - object.begin, element);
    indices.assign(array.sizes.size(), 0);
    for (std::size_t d = array.sizes.size(); d-- > 1;) {
        const long size = array.sizes[d];
        indices[d] = ((flat % size) + size) % size;
        flat = floor_divide(flat - indices[d], size);
    }
    indices[0] = flat;
    return true;
}

// The sentence that says how to keep the index in the array.
std::string fix_for(const Program &program, const Place &place, const Array &array,
                    std::size_t dimension, long index, const std::string &subscript) {
    const long size = array.sizes[dimension];
    if (index < 0) {
        return "Los índices empiezan en 0: haz que " +
               (subscript.empty() ? std::string("el índice") : code_text(subscript)) +
               " no baje de 0.";
    }
    bool inclusive = false;
    const std::string bound = loop_bound(program, place.file, place.line, subscript, inclusive);
    if (inclusive && index == size) {
        // With <= the index reaches the bound itself, one past the last index.
        return "Con " + code_text(subscript + " <= " + bound) + ", " + code_text(subscript) +
               " llega a valer " + code_text(bound) +
               ", uno más que el último índice: el bucle tiene que seguir solo mientras " +
               code_text(subscript + " < " + bound) + ".";
    }
    std::string file;
    const long test = bound.empty() ? 0 : size_test(program, bound, file);
    if (test != 0) {
        const std::string where = file == place.file
                                      ? "la de la línea " + std::to_string(test)
                                      : "la de " + file + ", línea " + std::to_string(test);
        const std::string kind = extent(array, dimension, true);
        return "El programa deja pasar más " + kind +
               (kind == "elementos" ? " de los que caben" : " de las que caben") +
               ": haz el arreglo tan grande como lo que deja pasar la prueba "
               "de los tamaños (" +
               where + "), o esa prueba tan estricta como el arreglo.";
    }
    return "Haz que " + (subscript.empty() ? std::string("el índice") : code_text(subscript)) +
           " no pase de " + std::to_string(size - 1) + ", o el arreglo más grande.";
}

// The types of numbers and letters, whose arrays' elements are as large as an access to one.
const char *const SCALARS[] = {"int",  "double", "float", "char",
                               "long", "short",  "bool",  "unsigned"};

// A function of the C library that writes into an array, called on the line as written
// (`std::strcpy`, `sprintf`); "" when none is. `text` says whether it writes a whole text and
// the '\0' after it, where the others write as many bytes as they are told.
std::string library_copy(const std::string &code, bool &text) {
    static const std::pair<const char *, bool> writers[] = {
        {"strcpy", true},    {"strcat", true},  {"sprintf", true},  {"gets", true},
        {"scanf", true},     {"sscanf", true},  {"fscanf", true},   {"memcpy", false},
        {"memmove", false},  {"memset", false}, {"strncpy", false}, {"strncat", false},
        {"snprintf", false}, {"fgets", false},  {"fread", false}};
    for (const auto &[name, whole] : writers) {
        const std::size_t at = code.find(std::string(name) + "(");
        if (at != std::string::npos && (at == 0 || !program::identifier_char(code[at - 1]))) {
            text = whole;
            const bool qualified = at >= 5 && code.compare(at - 5, 5, "std::") == 0;
            return (qualified ? "std::" : "") + std::string(name);
        }
    }
    return "";
}

// "en `SumarMatrix`, " when the fault is in a function other than main, or always.
std::string in_function(const Place &place) {
    return place.function.empty() ? "" : "en " + code_text(place.function) + ", ";
}

} // namespace

bool outside_array(const Context &c, Found &found) {
    const Report &report = c.report;
    const Place place = fault_place(c);
    const std::string code = c.code(place);
    const long column =
        place.frame == 0 && report.place.line == place.line ? report.place.column : place.column;
    found.file = place.file;
    found.line = place.line;
    found.cause = report::Cause::memory;
    if (report.kind == "index-out-of-bounds") {
        // UndefinedBehaviorSanitizer names the index and the array's type: its first size is
        // the one the index went past, which is the last subscript but as many as the type has
        // sizes after the first.
        const Indexing indexing = indexing_near(code, column, "");
        const std::size_t dimensions = static_cast<std::size_t>(
            std::count(report.array_type.begin(), report.array_type.end(), '['));
        if (indexing.name.empty() || dimensions == 0 || dimensions > indexing.subscripts.size()) {
            return false;
        }
        const std::size_t which = indexing.subscripts.size() - dimensions;
        Array array = array_declared(c.program, indexing.name, place.file, place.line);
        const std::size_t open = report.array_type.find('[');
        const long size = std::strtol(report.array_type.c_str() + open + 1, nullptr, 10);
        if (array.sizes.size() != indexing.subscripts.size()) {
            array.sizes.assign(indexing.subscripts.size(), 1);
        }
        array.sizes[which] = size;
        array.name = indexing.name;
        const std::string &subscript = indexing.subscripts[which];
        const bool named = program::identifiers(subscript).size() == 1 &&
                           program::identifiers(subscript)[0] == subscript;
        found.what = in_function(place) + code_text(indexing.text) + " se sale del arreglo: " +
                     (named ? code_text(subscript) + " vale " : "el índice vale ") +
                     std::to_string(report.index) + ", y " + bounds(array, which) + ".";
        std::string input;
        if (named && which == 0 && report.index == size + 1 && reads_here(code, input)) {
            // The library's write one past the end, which nothing checks, came first.
            found.what += " Ya con " + code_text(subscript) + " en " + std::to_string(size) +
                          " se salía del arreglo: esa vez escribió la lectura, cuyas "
                          "escrituras la comprobación no ve.";
        }
        if (named && array.sizes.size() == 2 && which == 1 && report.index == size + 1) {
            // Pasado el final de una fila esta la primera celda de la siguiente, y tomar su
            // direccion es legal: la comprobacion salta solo en la celda de despues.
            found.what += " Ya con " + code_text(subscript) + " en " + std::to_string(size) +
                          " se salía de la fila: esa celda es la primera de la fila "
                          "siguiente, por eso el programa no se detuvo ahí.";
        }
        found.how = fix_for(c.program, place, array, which, report.index, subscript);
        return true;
    }
    Array array;
    std::vector<long> indices;
    const Indexing indexing = indexing_near(code, column, report.object.name);
    if (!element_reached(c, place, array, indices)) {
        Place allocated;
        const Object &object = report.object;
        bool text = false;
        const std::string copier = indexing.name.empty() ? library_copy(code, text) : "";
        if (object.where == Object::Where::heap && object.end > object.begin &&
            learner_line(object.allocated, c.program, allocated) &&
            (!copier.empty() || !indexing.name.empty())) {
            // Memory of a size that the program computed: its bytes, and the one reached.
            const long size = object.end - object.begin;
            const long reached = object.offset - object.begin;
            const std::string given = allocation_of(c.code(allocated));
            // The memory by the learner's name of it: the copy's first argument, or the array.
            std::string owner = indexing.name;
            const std::size_t call = copier.empty() ? std::string::npos : code.find(copier + "(");
            if (call != std::string::npos) {
                const std::vector<std::string> after =
                    program::identifiers(code.substr(call + copier.size() + 1));
                owner = after.empty() ? "" : after[0];
            }
            found.what =
                in_function(place) +
                (copier.empty() ? code_text(indexing.text) : code_text(copier)) + " " +
                verb(report.access) + " el byte " + std::to_string(reached) + " de " +
                (owner.empty() ? "" : code_text(owner) + ", ") + "la memoria que pide " +
                code_text(given) + " en " +
                (allocated.file == place.file ? "la línea " : allocated.file + ", línea ") +
                std::to_string(allocated.line) + ", que tiene " + std::to_string(size) +
                (size == 1 ? " byte" : " bytes, de 0 a " + std::to_string(size - 1)) + ".";
            const std::size_t length = given.find("strlen(");
            if (text && length != std::string::npos && given.find("+ 1") == std::string::npos) {
                const std::size_t close = given.find(')', length);
                const std::string measured = close == std::string::npos
                                                 ? "strlen(...)"
                                                 : given.substr(length, close - length + 1);
                found.how = code_text(copier) +
                            " escribe el texto entero y el `'\\0'` que lo "
                            "termina, y " +
                            code_text("strlen") + " no cuenta ese `'\\0'`: pide " +
                            code_text(measured + " + 1") + " bytes.";
            } else if (text) {
                found.how = code_text(copier) + " escribe el texto entero y el `'\\0'` que lo "
                                                "termina: pide bytes para todo eso.";
            } else {
                found.how = "Pide tanta memoria como la que vas a usar, o usa menos.";
            }
            // An element of an array of the heap, indexed: which one, of how many, and the index
            // kept in bounds as for any array.
            // The access's size is an element's only for an array of numbers or letters.
            std::string declared_in;
            const long declared =
                declared_at(c.program, indexing.name, place.file, place.line, declared_in);
            const std::string declaration =
                declared == 0 ? "" : c.program.code(declared_in, declared);
            // The type just before the name: `int` of `int *datos`, `double` of
            // `std::vector<double> temperaturas`.
            const std::size_t named = program::find_word(declaration, indexing.name);
            const std::vector<std::string> before =
                named == std::string::npos ? std::vector<std::string>{}
                                           : program::identifiers(declaration.substr(0, named));
            const bool scalar =
                !before.empty() &&
                std::any_of(std::begin(SCALARS), std::end(SCALARS),
                            [&before](const char *type) { return before.back() == type; });
            const long element = scalar ? report.size : 0;
            if (!indexing.name.empty() && indexing.subscripts.size() == 1 && element > 0 &&
                size % element == 0 && reached >= 0) {
                Array elements;
                elements.name = indexing.name;
                elements.sizes = {size / element};
                // Past the end, of `datos[j]` and `datos[j + 1]` on one line the one that adds.
                Indexing reaching = indexing;
                for (const Indexing &each : indexings(code)) {
                    if (each.name == indexing.name && each.subscripts.size() == 1 &&
                        reached >= size && each.subscripts[0].find('+') != std::string::npos) {
                        reaching = each;
                    }
                }
                const std::string &subscript = reaching.subscripts[0];
                found.what =
                    in_function(place) + code_text(reaching.text) + " " + verb(report.access) +
                    " el elemento " + std::to_string(reached / element) + " de " +
                    code_text(indexing.name) + ", que tiene " + std::to_string(size / element) +
                    ", de 0 a " + std::to_string(size / element - 1) + " (la memoria que pide " +
                    code_text(given) + " en " +
                    (allocated.file == place.file ? "la línea " : allocated.file + ", línea ") +
                    std::to_string(allocated.line) + ").";
                found.how = fix_for(c.program, place, elements, 0, reached / element, subscript);
            }
            // sizeof of a pointer where the size of what it points to was meant.
            const std::size_t of = given.find("sizeof(");
            const std::size_t star = of == std::string::npos ? of : given.find("*)", of);
            if (star != std::string::npos) {
                const std::string type = program::trim(given.substr(of + 7, star - of - 7));
                found.how = code_text("sizeof(" + type + " *)") +
                            " es el tamaño de un puntero, no el de un " + code_text(type) +
                            ": pide " + code_text("sizeof(" + type + ")") + " por cada uno.";
            }
            return true;
        }
        if (indexing.name.empty()) {
            return false;
        }
        found.what = in_function(place) + code_text(indexing.text) + " " + verb(report.access) +
                     " memoria fuera del arreglo " + code_text(indexing.name) + ".";
        found.how = "Mira que cada índice quede entre 0 y el tamaño del arreglo menos 1.";
        return true;
    }
    std::string element = array.name;
    for (const long index : indices) {
        element += "[" + std::to_string(index) + "]";
    }
    std::size_t outside = 0;
    while (outside + 1 < indices.size() && indices[outside] >= 0 &&
           indices[outside] < array.sizes[outside]) {
        outside++;
    }
    bool text = false;
    const std::string copier = indexing.name.empty() ? library_copy(code, text) : "";
    const std::string expression = !copier.empty()         ? code_text(copier)
                                   : indexing.name.empty() ? "esta línea"
                                                           : code_text(indexing.text);
    std::string subscript;
    if (!indexing.subscripts.empty() && indexing.subscripts.size() == indices.size()) {
        subscript = indexing.subscripts[outside];
    }
    found.what = in_function(place) + expression + " " + verb(report.access) + " " +
                 code_text(element) + ", fuera del arreglo: " + bounds(array, outside) + ".";
    const std::vector<std::string> words = program::identifiers(subscript);
    if (words.size() == 1 && words[0] == subscript) {
        found.what +=
            " Ahí " + code_text(subscript) + " vale " + std::to_string(indices[outside]) + ".";
    }
    if (array.file != place.file || c.program.function_at(array.file, array.line) !=
                                        c.program.function_at(place.file, place.line)) {
        const std::string function = function_at(c.program, array.file, array.line);
        found.what += " " + code_text(array.name) + " se declara en " +
                      (array.file == place.file ? "la línea " : array.file + ", línea ") +
                      std::to_string(array.line) +
                      (function.empty() ? "" : ", en " + code_text(function)) + ".";
    }
    found.how = fix_for(c.program, place, array, outside, indices[outside], subscript);
    if (!copier.empty()) {
        // No index of the learner's went too far: the library wrote more than fits.
        const std::string name = code_text(array.name);
        const std::string fits = ", y no caben en " + name;
        if (!text) {
            found.how = "La cantidad que le das a " + code_text(copier) +
                        " no puede pasar del tamaño de " + name + " (" +
                        code_text("sizeof " + array.name) + ").";
        } else if (copier.find("scanf") != std::string::npos) {
            const long size = array.sizes.back();
            const std::string width = "%" + std::to_string(size - 1) + "s";
            found.how = code_text(copier) +
                        " con `%s` guarda la palabra entera y el `'\\0'` que la termina" + fits +
                        ": dale sitio para la palabra más larga que pueda llegar y uno más, y "
                        "pon en `%s` un ancho que no lo pase (con " +
                        std::to_string(size) + " elementos, " + code_text(width) +
                        "), o lee en un `std::string` con `std::cin`.";
        } else {
            found.how = code_text(copier) + " escribe el texto entero y el `'\\0'` que lo termina" +
                        fits +
                        ": dale sitio para el texto más largo que pueda llegar y uno más, o "
                        "guarda el texto en un `std::string`.";
        }
    }
    return true;
}

// A method's line with no pointer of its own uses its object through `this`: the pointer that
// went wrong is named where the method was called, `calcular1->salidaDatos()`.
Place through_this(const Context &c, const Place &place) {
    const std::string code = c.code(place);
    if (c.learner.size() > 1 && code.find("->") == std::string::npos &&
        code.find('*') == std::string::npos && code.find('[') == std::string::npos &&
        c.report.frames[c.learner[0].frame].function.find("::") != std::string::npos &&
        c.code(c.learner[1]).find("->") != std::string::npos) {
        return c.learner[1];
    }
    return place;
}

bool freed_memory(const Context &c, Found &found) {
    const Report &report = c.report;
    const Place place =
        report.kind == "heap-use-after-free" ? through_this(c, fault_place(c)) : fault_place(c);
    found.file = place.file;
    found.line = place.line;
    found.cause = report::Cause::memory;
    const std::string line = c.written(place);
    Place freed;
    const bool freed_known = learner_line(report.object.freed, c.program, freed);
    const std::string freed_at =
        freed_known ? (freed.file == place.file ? "la línea " : freed.file + ", línea ") +
                          std::to_string(freed.line)
                    : "";
    if (report.kind == "heap-use-after-free") {
        const Indexing indexing = indexing_near(c.code(place), place.column, "");
        // Through an arrow, the pointer before it: `calcular1->salidaDatos()`.
        const std::string code = c.code(place);
        const std::size_t arrow = code.find("->");
        const std::vector<std::string> before = arrow == std::string::npos
                                                    ? std::vector<std::string>{}
                                                    : program::identifiers(code.substr(0, arrow));
        const std::string pointer = !indexing.name.empty() ? indexing.name
                                    : before.empty()       ? ""
                                                           : before.back();
        const std::string expression = !indexing.name.empty() ? code_text(indexing.text)
                                       : !pointer.empty()     ? code_text(c.written(place))
                                                              : "esta línea";
        found.what =
            in_function(place) + expression + " " + verb(report.access) +
            " memoria que el programa ya devolvió" +
            (freed_known ? " con " + code_text(c.written(freed)) + ", en " + freed_at : "") + ": " +
            (pointer.empty() ? std::string("el puntero") : code_text(pointer)) +
            " sigue guardando su dirección, pero esa memoria ya no es del programa.";
        const std::string freed_code = freed_known ? c.code(freed) : "";
        const bool c_free = program::has_word(freed_code, "free");
        found.how = std::string("Usa la memoria antes de devolverla: el `") +
                    (c_free ? "free" : "delete") + "` va después de su último uso.";
        if (program::has_word(freed_code, "realloc")) {
            // realloc moves the memory: what pointed to the old place points to nothing.
            found.how =
                "`realloc` puede mover la memoria a otro sitio y devolver la de antes: tras "
                "él, usa solo el puntero que devuelve, no los que apuntaban a la memoria "
                "de antes.";
        } else if (freed_known && !c_free && !program::has_word(freed_code, "delete")) {
            // No delete of the learner's: an object that held the memory ended there.
            found.what = in_function(place) + expression + " " + verb(report.access) +
                         " memoria que ya no es del programa: era de un objeto que dejó de existir "
                         "en " +
                         freed_at + " (" + code_text(c.written(freed)) + ").";
            found.how = "Un objeto así es, por ejemplo, la copia que hace una función de lo que "
                        "recibe por valor: no guardes punteros ni referencias a lo que tiene "
                        "dentro, o pásalo por referencia.";
        }
        return true;
    }
    if (report.kind == "double-free" && !report.null_address) {
        found.what = code_text(line) + " devuelve otra vez memoria que el programa ya devolvió" +
                     (freed_known ? ", en " + freed_at : "") + ".";
        const bool c_free = c.code(place).find("free") != std::string::npos;
        found.how = std::string("Lo que se pide con `") + (c_free ? "malloc" : "new") +
                    "` se devuelve una sola vez: quita uno de los dos.";
        return true;
    }
    // A mismatch with memory of no allocation is memory that no `new` gave: AddressSanitizer
    // says so of a local that it keeps apart to see it used after its function returned.
    const bool no_allocation = report.text.find("INVALID") != std::string::npos ||
                               report.object.where == Object::Where::stack;
    if (report.kind == "alloc-dealloc-mismatch" && !no_allocation) {
        found.what = code_text(line) +
                     " devuelve la memoria de otra forma que como se pidió: lo que se pide con "
                     "`new[]` se devuelve con `delete[]`, y lo que se pide con `new`, con "
                     "`delete`.";
        found.how = "Usa la forma que corresponde a su `new`.";
        Place allocated;
        if (learner_line(report.object.allocated, c.program, allocated)) {
            // The way to give it back, made from the line as written.
            const std::string given = allocation_of(c.code(allocated));
            const bool array = given.find('[') != std::string::npos;
            const bool c_alloc = given.find("alloc(") != std::string::npos;
            std::string fix = program::trim(line);
            const std::size_t del = program::find_word(fix, "delete");
            const std::size_t brackets = fix.find("[]", del);
            const bool add =
                !c_alloc && del != std::string::npos && array && brackets == std::string::npos;
            const bool drop =
                !c_alloc && del != std::string::npos && !array && brackets != std::string::npos;
            if (add) {
                fix.insert(del + 6, "[]");
            } else if (drop) {
                fix.erase(brackets, 2);
            } else {
                fix.clear();
            }
            found.what +=
                " Esta memoria se pidió con " + code_text(given) + ", en " +
                (allocated.file == place.file ? "la línea " : allocated.file + ", línea ") +
                std::to_string(allocated.line) + ".";
            found.how = c_alloc       ? "Lo que se pide con `malloc` se devuelve con `free`."
                        : fix.empty() ? found.how
                                      : "Devuélvela así: " + code_text(fix) + ".";
        }
        return true;
    }
    // A free of memory that is not the heap's; Clang 14 takes a stack array for a null pointer
    // freed twice, which cannot be: a null pointer is never freed.
    const Object &object = report.object;
    std::string owner;
    if (object.where == Object::Where::stack && !object.name.empty()) {
        const std::string function = called_name(object.function);
        owner = ": apunta a " + code_text(object.name) + ", una variable local de " +
                code_text(function) + " (línea " + std::to_string(object.line) +
                "), que deja de existir sola cuando " + code_text(function) + " termina";
    }
    const bool c_free = program::has_word(c.code(place), "free");
    const std::string asked = c_free ? "`malloc`" : "`new`";
    found.what = code_text(line) + " devuelve memoria que no se pidió con " + asked +
                 (report.kind == "double-free" ? ", o que ya se devolvió" : "") + owner + ".";
    found.how = std::string("Solo se devuelve con ") + (c_free ? "`free`" : "`delete`") +
                " lo que se pidió con " + asked + ": quita esta línea.";
    return true;
}

bool dangling_local(const Context &c, Found &found) {
    const Report &report = c.report;
    const Object &object = report.object;
    const Place place = fault_place(c);
    const bool returned = report.kind == "stack-use-after-return";
    // Of a function that returned, its name is enough: its locals may be known no more.
    if (object.where != Object::Where::stack ||
        (object.name.empty() && !(returned && !object.function.empty()))) {
        return false;
    }
    found.file = place.file;
    found.line = place.line;
    found.cause = report::Cause::memory;
    const std::string name =
        learners_name(c.program, object.name, runtime::base_name(object.file), object.line);
    const std::string function = called_name(object.function);
    // What reads through the pointer: a `*` before a name or a call, `*SumaDeFila(fila, n)`.
    const std::string code = c.code(place);
    std::string expression = "esta línea";
    for (std::size_t star = code.find('*'); star != std::string::npos;
         star = code.find('*', star + 1)) {
        std::size_t end = star + 1;
        while (end < code.size() && program::identifier_char(code[end])) {
            end++;
        }
        if (end == star + 1) {
            continue;
        }
        if (end < code.size() && code[end] == '(') {
            // Past the call's or the group's closing parenthesis.
            const std::size_t close = explain::rules::closing(code, end);
            end = close == std::string::npos ? code.size() : close + 1;
        }
        expression = code_text(code.substr(star, end - star));
        break;
    }
    if (returned) {
        const std::string local =
            (name.empty() ? "" : code_text(name) + ", ") + "una variable local de " +
            code_text(function) +
            (object.line == 0 ? "" : " (línea " + std::to_string(object.line) + ")");
        found.what = in_function(place) + expression + " " + verb(report.access) + " " + local +
                     ", cuando " + code_text(function) +
                     " ya terminó: al volver una función, sus variables locales dejan de "
                     "existir, y su dirección ya no sirve.";
        std::string in;
        long first = 0;
        long last = 0;
        std::string type;
        if (body_of(c.program, function, in, first, last)) {
            const program::Block *block = c.program.function_at(in, first);
            const std::string head = block == nullptr ? "" : block->opener;
            const std::size_t at = head.find(function + "(");
            type = at == std::string::npos ? "" : program::trim(head.substr(0, at));
        }
        const std::size_t star = type.rfind('*');
        // A local array: its value cannot be returned, only its address.
        std::string declared_in;
        const long declared =
            name.empty() ? 0 : declared_at(c.program, name, in, object.line, declared_in);
        const bool array =
            declared != 0 &&
            c.program.code(declared_in, declared).find(name + "[") != std::string::npos;
        if (array) {
            found.how =
                "Un arreglo local no se puede devolver: que " + code_text(function) +
                (type == "char *" || type == "const char *" ? " devuelva un `std::string`"
                                                            : " devuelva un `std::vector`") +
                ", o que quien la llama le dé el arreglo que tiene que llenar.";
            return true;
        }
        found.how = star != std::string::npos
                        ? "Devuelve el valor, no su dirección: que " + code_text(function) +
                              " devuelva " + code_text(program::trim(type.substr(0, star))) +
                              " en lugar de " + code_text(type) + "."
                        : "Devuelve el valor, no su dirección.";
        return true;
    }
    found.what = in_function(place) + expression + " " + verb(report.access) + " " +
                 code_text(name) + ", declarada en la línea " + std::to_string(object.line) +
                 " dentro de un bloque que ya terminó: al cerrarse su `}`, la variable deja de "
                 "existir.";
    found.how = "Declárala fuera del bloque, donde dure tanto como se usa.";
    return true;
}

// An empty std::vector used as if it had elements: its elements are at no address, so the
// tools see a null pointer. `temperaturas[i]`, `largas.back()`, `pares.front()`.
bool empty_vector(const Context &c, const Place &place, const std::string &code, Found &found) {
    for (const std::string &name : program::identifiers(code)) {
        std::string in;
        const long declared = declared_at(c.program, name, place.file, place.line, in);
        const std::string declaration = declared == 0 ? "" : c.program.code(in, declared);
        const std::size_t named = program::find_word(declaration, name);
        if (!program::has_word(declaration, "vector") || named == std::string::npos) {
            continue;
        }
        std::string used;
        for (const char *end : {"[", ".back()", ".front()"}) {
            if (used.empty() && code.find(name + end) != std::string::npos) {
                used = end;
            }
        }
        if (used.empty()) {
            continue;
        }
        const std::string vector = code_text(name);
        if (used == "[") {
            found.what = in_function(place) + code_text(c.written(place)) + " usa un elemento de " +
                         vector + ", que no tiene ninguno: es un vector vacío, y `[]` no crea " +
                         "elementos, solo usa los que ya tiene.";
            // A local's declaration is a statement of its own; a parameter's is a function's head.
            const bool local = declaration.find('(') == std::string::npos;
            std::string made = program::trim(declaration.substr(0, named));
            made.append(" ").append(name).append("(n);");
            made = code_text(made);
            found.how = "Añade cada elemento con " + code_text(name + ".push_back(...)") +
                        (local ? ", o crea el vector ya con los que va a tener, como " + made + "."
                               : std::string(", o dale su tamaño donde se crea."));
        } else {
            const std::string call = name + used;
            found.what = in_function(place) + code_text(c.written(place)) + " usa " +
                         code_text(call) + ", pero " + vector +
                         " está vacío: no tiene ningún elemento que dar.";
            found.how = "Comprueba antes que tiene alguno, con " +
                        code_text("if (!" + name + ".empty())") + ".";
        }
        return true;
    }
    return false;
}

bool null_pointer(const Context &c, Found &found) {
    const Report &report = c.report;
    if (report.kind != "null-pointer" && !report.null_address) {
        return false;
    }
    const Place place = through_this(c, fault_place(c));
    const std::string code = c.code(place);
    found.file = place.file;
    found.line = place.line;
    found.cause = report::Cause::memory;
    if (empty_vector(c, place, code, found)) {
        return true;
    }
    // The pointer: the name before an arrow, else one after a star.
    std::string pointer;
    const std::size_t arrow = code.find("->");
    if (arrow != std::string::npos) {
        const std::vector<std::string> before = program::identifiers(code.substr(0, arrow));
        pointer = before.empty() ? "" : before.back();
    }
    for (std::size_t star = code.find('*'); pointer.empty() && star != std::string::npos;
         star = code.find('*', star + 1)) {
        const std::vector<std::string> after = program::identifiers(code.substr(star + 1));
        if (!after.empty() && code.compare(star + 1, after[0].size(), after[0]) == 0) {
            pointer = after[0];
        }
    }
    // Else one indexed: `matriz[i][j]` through a pointer to rows that is null.
    if (pointer.empty()) {
        pointer = indexing_near(code, place.column, "").name;
    }
    if (pointer.empty()) {
        found.what = in_function(place) + "esta línea usa un puntero nulo: un puntero que no "
                                          "apunta a nada (vale `nullptr`).";
    } else {
        // A pointer given back above and not set since: its memory is gone, whatever the tool
        // saw through the library that read it.
        const program::Block *function = c.program.function_at(place.file, place.line);
        for (long l = place.line - 1; function != nullptr && l > function->open; l--) {
            const std::string above = c.program.code(place.file, l);
            if (program::has_word(above, pointer) && above.find('=') != std::string::npos &&
                above.find("==") == std::string::npos) {
                break;
            }
            const bool given_back =
                (program::has_word(above, "delete") || program::has_word(above, "free")) &&
                program::has_word(above, pointer);
            if (given_back) {
                found.what = in_function(place) + code_text(c.written(place)) + " usa " +
                             code_text(pointer) + ", cuya memoria el programa ya devolvió con " +
                             code_text(program::trim(c.program.line(place.file, l))) +
                             ", en la línea " + std::to_string(l) + ": " + code_text(pointer) +
                             " sigue guardando su dirección, pero esa memoria ya no es del "
                             "programa.";
                found.how = std::string("Usa la memoria antes de devolverla: el `") +
                            (program::has_word(above, "free") ? "free" : "delete") +
                            "` va después de su último uso.";
                return true;
            }
        }
        std::string in;
        const long declared = declared_at(c.program, pointer, place.file, place.line, in);
        const std::string declaration = declared == 0 ? "" : c.program.code(in, declared);
        const bool set_null =
            program::has_word(declaration, "nullptr") || program::has_word(declaration, "NULL");
        found.what =
            in_function(place) + code_text(c.written(place)) + " usa " + code_text(pointer) +
            ", que es un puntero nulo: no apunta a ningún objeto" +
            (set_null ? " (se declara con `nullptr` en la línea " + std::to_string(declared) + ")"
                      : " (vale `nullptr`)") +
            ", y ahí no hay nada que usar.";
        // Taken from another pointer where it was declared (`&agenda.contactos[i]`): that one
        // is the pointer that was never given memory.
        const std::size_t equals = declaration.find('=');
        const std::string written = declared == 0 ? "" : c.program.line(in, declared);
        for (const std::string &word : program::identifiers(
                 equals == std::string::npos ? std::string() : declaration.substr(equals + 1))) {
            std::string where;
            const long line = declared_at(c.program, word, in, declared, where);
            const std::string code_there = line == 0 ? "" : c.program.code(where, line);
            const std::size_t named = program::find_word(code_there, word);
            if (word == pointer || named == std::string::npos ||
                code_there.rfind('*', named) == std::string::npos) {
                continue;
            }
            // The source as written, with the objects before its name: `agenda.contactos`.
            std::size_t at = program::find_word(written, word, equals);
            std::size_t start = at;
            while (start > 0 &&
                   (program::identifier_char(written[start - 1]) || written[start - 1] == '.' ||
                    (written[start - 1] == '>' && start > 1 && written[start - 2] == '-'))) {
                start -= written[start - 1] == '>' ? 2U : 1U;
            }
            const std::string source = written.substr(start, at + word.size() - start);
            // Only an element taken of it (`&agenda.contactos[i]`), not a copy of a pointer that
            // may well be null, nor a function's result.
            if (written.compare(at + word.size(), 1, "[") != 0) {
                continue;
            }
            found.what = in_function(place) + code_text(c.written(place)) + " usa " +
                         code_text(pointer) + ", que es un puntero nulo: se toma de " +
                         code_text(source) + " (línea " + std::to_string(declared) + "), " +
                         "que no apunta a nada: nunca se le dio memoria.";
            found.how = "Dale memoria a " + code_text(source) +
                        " antes de usarlo (con `new` o `malloc`), o haz que apunte a un arreglo.";
            return true;
        }
    }
    found.how = "Haz que apunte a un objeto antes de usarlo, o comprueba antes que no es "
                "`nullptr`.";
    return true;
}

} // namespace faults::rules
