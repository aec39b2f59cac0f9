// What the rules that explain a run's fault share (faults.cpp holds their table): what a rule
// is given, what it says, the readings of the learner's code that they need (code.cpp), and the
// rules themselves, by what they are about: memory, values, calls.
#ifndef COMPROBADOR_FAULTS_RULES_H
#define COMPROBADOR_FAULTS_RULES_H

#include <string>
#include <vector>

#include "faults.h"
#include "reading/program.h"
#include "reading/runtime.h"
#include "report/endings.h"

namespace faults::rules {

using program::Program;
using runtime::Frame;
using runtime::Report;

// A frame in the learner's code: its file as the program names it, its line and column, and
// its function as the learner calls it ("SumarMatrix", "hayRadio").
struct Place {
    std::size_t frame = 0; // its place among the report's frames
    std::string file;
    long line = 0;
    long column = 0;
    std::string function;
};

// What a rule says: the place, what went wrong and how to fix it, and how the program ended.
struct Found {
    std::string file;
    long line = 0;
    std::string what;
    std::string how;
    report::Cause cause = report::Cause::memory;
};

// What a rule is given: the report, the learner's frames in it, innermost first, the program,
// how the check stopped it and how much of its input it took.
struct Context {
    const Report &report;
    std::vector<Place> learner;
    const Program &program;
    report::Stopped stopped;
    const Input &input;

    // The innermost frame in the learner's code: where the fault happened.
    const Place &at() const { return learner.front(); }
    // A place's code (comments and texts blanked) and as it is written.
    std::string code(const Place &place) const { return program.code(place.file, place.line); }
    std::string written(const Place &place) const;
};

// ---------------------------------------------------------------------------------------------
// Readings of the learner's code (code.cpp).

// Code as an explanation quotes it, between backquotes.
std::string code_text(const std::string &text);
// Each of the names quoted as code.
std::vector<std::string> code_texts(const std::vector<std::string> &names);

// A function's name as the learner calls it: "SumarMatrix" of "SumarMatrix(int (*) [10], int,
// int)", "hayRadio" of "calcular::hayRadio()".
std::string called_name(const std::string &function);

// The allocation of a line: `new int[n]` of `int *datos = new int[n];`, `malloc(n)` of `char *copia
// = (char *)malloc(n);`; the whole line when it has none.
std::string allocation_of(const std::string &code);

// The name of the function of the program that holds `file`:`line`; "" outside any.
std::string function_at(const Program &program, const std::string &file, long line);

// The learner's frames among `frames`: those whose file is one of the program's.
std::vector<Place> learner_places(const std::vector<Frame> &frames, const Program &program);

// The place in the learner's code where `frames` go wrong: the innermost of the learner's, or
// the caller's when that one is a function that only passes a reference on (a LeerEntero(int
// &valor) that does std::cin >> valor) and the caller gives it something to go wrong with.
Place fault_place(const Context &context);

// An indexing expression on a line of code: `matriz[i][j]`, its name and subscripts.
struct Indexing {
    std::string name;
    std::vector<std::string> subscripts;
    std::string text;
    std::size_t column = 0; // from 1
};
std::vector<Indexing> indexings(const std::string &code);
// Of a line's indexing expressions, the one named `name` nearest to `column`, else the nearest
// of any name; an empty one when the line has none.
Indexing indexing_near(const std::string &code, long column, const std::string &name);

// An array as its declaration says it: its element type, and its sizes, the first unknown (0)
// for a parameter that is a pointer to rows (`int (*matriz)[COLUMNA]`); each size with the name
// of its constant when it is one.
struct Array {
    std::string name;
    std::string element;
    std::vector<long> sizes;
    std::vector<std::string> size_names;
    std::string file;
    long line = 0;
};
// The array `name` as declared at `file`:`line` (or as found from there); its sizes empty when
// the declaration is not of an array.
Array array_declared(const Program &program, const std::string &name, const std::string &file,
                     long line);
// The value of a constant (`const int FILA = 10;`, `#define FILA 10`), or of a number; -1 when it
// is neither.
long value_of(const Program &program, const std::string &text);

// Where `name` is declared, seen from `file`:`line`: a local or a parameter of the function
// there, a member of a class, a name at a file's top level. 0 when nowhere.
long declared_at(const Program &program, const std::string &name, const std::string &file,
                 long line, std::string &found_in);

// Whether `name`, declared at `file`:`line`, has static storage: declared outside any function,
// or `static`: it starts at zero.
bool static_storage(const Program &program, const std::string &file, long line);

// A loop of the learner's code: the line to show (a do-while's `while` line, else its head),
// its condition, and its body's lines.
struct Loop {
    long line = 0;
    std::string condition;
    // The condition as written, its texts and characters whole, for quoting.
    std::string written;
    long first = 0;
    long last = 0;
    std::string file;
};
// The innermost loop that holds `line`; a loop with no line when none does.
Loop loop_around(const Program &program, const std::string &file, long line);

// The first read of the program's input that some lines make: what it reads into (`tipo` of
// `std::cin >> tipo`), when it is seen, and where the read stands.
struct Reading {
    std::string name;
    std::string file;
    long line = 0;
    // For a read of the C library, its call as written: `std::scanf("%d", &edad)`.
    std::string call;
};
// Whether a line of code reads input itself: std::cin, getline, a scanf; `read` is what it reads
// into when that is seen and `read` is still empty.
bool reads_here(const std::string &code, std::string &read);
// Whether the lines from `first` to `last` of `file` read the program's input, themselves or in
// a function of the program that they call.
bool reads_input(const Program &program, const std::string &file, long first, long last,
                 Reading &read);

// The names that the lines change: assigned, incremented, read into, given by address or to a
// reference parameter of a function of the program, and the fields that a called method of the
// program changes.
std::vector<std::string> changed_names(const Program &program, const std::string &file, long first,
                                       long last);

// The names that a condition reads: its own, and those that a method or function of the program
// that it calls returns or compares.
std::vector<std::string> condition_names(const Program &program, const std::string &condition);

// The lines of the body of the function or method `name` ("hayRadio", "calcular::hayRadio"),
// in its file; false when the program does not define it.
bool body_of(const Program &program, const std::string &name, std::string &file, long &first,
             long &last);

// A list said in Spanish: "a", "a y b", "a, b y c" (or with another word than "y").
std::string listed(const std::vector<std::string> &items, const std::string &last = "y");

// ---------------------------------------------------------------------------------------------
// The rules: each says whether it explains the fault, and if so fills `found`.

// Memory (memory.cpp).
bool outside_array(const Context &c, Found &found);
bool freed_memory(const Context &c, Found &found);
bool dangling_local(const Context &c, Found &found);
bool null_pointer(const Context &c, Found &found);

// Values (values.cpp).
bool value_never_given(const Context &c, Found &found);
bool int_overflow(const Context &c, Found &found);
bool division_by_zero(const Context &c, Found &found);

// Calls (calls.cpp).
bool endless_loop(const Context &c, Found &found);
bool endless_recursion(const Context &c, Found &found);
bool forbidden_operation(const Context &c, Found &found);
bool crash(const Context &c, Found &found);

} // namespace faults::rules

#endif
