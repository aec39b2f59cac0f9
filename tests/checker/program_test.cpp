// The learner's program as the explanations read it (ejercicios/comprobador/reading/program): its
// code without comments and texts, its blocks, classes, members and functions, a brace never
// closed or one too many, and the small readings of names that the explanations share.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reading/program.h"

namespace {

// A lesson-shaped program: a class with a base, a field under each access, methods declared
// and defined, a function declared above main and defined below it.
const char *const lesson = R"(#include <iostream>
// Una clase { que no abre nada en un comentario
class vehiculo {
  protected:
    float peso;
};
class moto : public vehiculo {
    int pasajeros; /* privado { */
  public:
    void iniciar(int p) { pasajeros = p; }
    int ob_pasajeros();
};
int moto::ob_pasajeros() { return pasajeros; }
void Mostrar(const char *texto);
int main() {
    moto m;
    m.iniciar(2);
    Mostrar("{ no es un bloque");
    for (int i = 0; i < 2; i++) {
        std::cout << '}';
    }
    return 0;
}
void Mostrar(const char *texto) { std::cout << texto; }
)";

// Builds a program of a single file; a test that needs a second one calls add on the result.
program::Program read(const std::string &name, const std::string &text) {
    program::Program program;
    program.add(name, text);
    return program;
}

TEST(Program, CommentsAndTextsAreBlankedAndTheLinesKept) {
    const program::Program program = read("moto.cpp", lesson);
    EXPECT_EQ(program.line("moto.cpp", 18), "    Mostrar(\"{ no es un bloque\");");
    // Each character between the quotes becomes one space, 17 here, and the quotes stay. Columns
    // in the blanked code therefore match those of the original line, and the brace in the text
    // can't open a block.
    EXPECT_EQ(program.code("moto.cpp", 18),
              "    Mostrar(\"" + std::string(std::string("{ no es un bloque").size(), ' ') +
                  "\");");
    EXPECT_EQ(program.code("moto.cpp", 8),
              "    int pasajeros;" + std::string(std::string(" /* privado { */").size(), ' '));
    // A character literal is blanked too; otherwise this brace would close the loop one line
    // early.
    EXPECT_EQ(program.code("moto.cpp", 20), "        std::cout << ' ';");
    // A line past the end, or a file that was not added, gives an empty string and no failure.
    EXPECT_EQ(program.line("moto.cpp", 99), "");
    EXPECT_EQ(program.line("otro.cpp", 1), "");
    EXPECT_EQ(program.code_before("moto.cpp", 3), 1);
}

TEST(Program, BlocksAndTheFunctionThatHoldsALine) {
    const program::Program program = read("moto.cpp", lesson);
    const program::File *file = program.file("moto.cpp");
    ASSERT_NE(file, nullptr);
    // Since lines count from 1, 0 is free to mean that no brace is left open and none is stray.
    EXPECT_EQ(file->unclosed, 0);
    EXPECT_EQ(file->stray, 0);
    const program::Block *loop = program.block_at("moto.cpp", 20);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->opener, "for (int i = 0; i < 2; i++)");
    EXPECT_EQ(loop->open, 19);
    EXPECT_EQ(loop->close, 21);
    // Depth counts the blocks around this one: the loop has main outside it, so 1.
    EXPECT_EQ(loop->depth, 1U);
    const program::Block *function = program.function_at("moto.cpp", 20);
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->opener, "int main()");
    // Outside any function the answer is a null pointer, which callers must check before they read
    // the opener.
    EXPECT_EQ(program.function_at("moto.cpp", 2), nullptr);
    // A method defined inside its class is a function; the class is not.
    const program::Block *method = program.function_at("moto.cpp", 10);
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(method->opener, "void iniciar(int p)");
}

TEST(Program, ClassesWithTheirBaseAndEachMemberUnderItsAccess) {
    const program::Program program = read("moto.cpp", lesson);
    ASSERT_EQ(program.classes().size(), 2U);
    const program::Class *moto = program.find_class("moto");
    ASSERT_NE(moto, nullptr);
    EXPECT_EQ(moto->base, "vehiculo");
    EXPECT_EQ(moto->line, 7);
    EXPECT_EQ(moto->close, 12);
    EXPECT_TRUE(moto->has_public);
    struct Row {
        std::string name;
        long line;
        std::string access;
        bool method;
        std::string declaration;
    };
    // No label stands before pasajeros, so it takes the private access that a class starts with.
    // Declarations come without their body, semicolon or trailing comment, and members keep the
    // order of the source.
    const std::vector<Row> members = {
        {"pasajeros", 8, "private", false, "int pasajeros"},
        {"iniciar", 10, "public", true, "void iniciar(int p)"},
        {"ob_pasajeros", 11, "public", true, "int ob_pasajeros()"},
    };
    ASSERT_EQ(moto->members.size(), members.size());
    for (std::size_t i = 0; i < members.size(); i++) {
        EXPECT_EQ(moto->members[i].name, members[i].name);
        EXPECT_EQ(moto->members[i].line, members[i].line);
        EXPECT_EQ(moto->members[i].access, members[i].access);
        EXPECT_EQ(moto->members[i].method, members[i].method);
        EXPECT_EQ(moto->members[i].declaration, members[i].declaration);
    }
    const program::Class *vehiculo = program.find_class("vehiculo");
    ASSERT_NE(vehiculo, nullptr);
    // The class has only a protected label, so has_public tells a class with no public part from
    // one like moto.
    EXPECT_FALSE(vehiculo->has_public);
    ASSERT_EQ(vehiculo->members.size(), 1U);
    EXPECT_EQ(vehiculo->members[0].access, "protected");
    EXPECT_EQ(program.find_class("camion"), nullptr);
}

TEST(Program, FunctionsDeclaredAndDefinedAtTheTopLevel) {
    const program::Program program = read("moto.cpp", lesson);
    struct Row {
        std::string name;
        long line;
        bool defined;
        std::string parameters;
    };
    // Source order, with a declaration and its definition as two entries: Mostrar is at 14 and
    // again at 24. A method defined outside its class keeps its qualified name, while iniciar,
    // defined inside moto, is not listed here.
    const std::vector<Row> functions = {
        {"moto::ob_pasajeros", 13, true, ""},
        {"Mostrar", 14, false, "const char *texto"},
        {"main", 15, true, ""},
        {"Mostrar", 24, true, "const char *texto"},
    };
    ASSERT_EQ(program.functions().size(), functions.size());
    for (std::size_t i = 0; i < functions.size(); i++) {
        SCOPED_TRACE(functions[i].name);
        EXPECT_EQ(program.functions()[i].name, functions[i].name);
        EXPECT_EQ(program.functions()[i].line, functions[i].line);
        EXPECT_EQ(program.functions()[i].defined, functions[i].defined);
        EXPECT_EQ(program.functions()[i].parameters, functions[i].parameters);
    }
}

TEST(Program, ABraceNeverClosedIsFoundWhereItsBlockEnds) {
    // The loop's brace is never closed: main's own closing brace closes it, and the function
    // after main starts at the indentation of main's body.
    const program::Program program = read("a.cpp", "int main() {\n"
                                                   "    for (int i = 0; i < 3; i++) {\n"
                                                   "        std::cout << i;\n"
                                                   "\n"
                                                   "    return 0;\n"
                                                   "}\n"
                                                   "void f() {\n"
                                                   "}\n");
    const program::File *file = program.file("a.cpp");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->unclosed, 2);
    EXPECT_EQ(file->unclosed_last, 3);
    // A file that ends inside a block.
    const program::Program open = read("b.cpp", "int main() {\n    return 0;\n\n");
    EXPECT_EQ(open.file("b.cpp")->unclosed, 1);
    EXPECT_EQ(open.file("b.cpp")->unclosed_last, 2);
}

TEST(Program, ABraceTooManyIsTheOneThatClosesItsBlockBeforeTime) {
    const program::Program program = read("a.cpp", "int main() {\n"
                                                   "    if (true) {\n"
                                                   "        int x = 1;\n"
                                                   "        }\n"
                                                   "    }\n"
                                                   "    return 0;\n"
                                                   "}\n");
    const program::File *file = program.file("a.cpp");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->stray, 7);
    EXPECT_EQ(file->extra, 4);
    // At the top level, with nothing indented wrongly, the extra one is the one that closes
    // nothing.
    const program::Program top = read("b.cpp", "int main() {\n    return 0;\n}\n}\n");
    EXPECT_EQ(top.file("b.cpp")->stray, 4);
    EXPECT_EQ(top.file("b.cpp")->extra, 4);
}

TEST(Program, AWordIsFoundNearestBeforeALineThenAnywhere) {
    program::Program program = read("a.cpp", "int filas;\nint x;\nint filas2;\nfilas = 1;\n");
    program.add("b.h", "int columnas;\n");
    std::string found_in;
    EXPECT_EQ(program.line_of_word("filas", "a.cpp", 3, found_in), 1);
    EXPECT_EQ(found_in, "a.cpp");
    EXPECT_EQ(program.line_of_word("filas", "a.cpp", 4, found_in), 4);
    // No line of a.cpp has the word, so the search goes on to the other files and found_in tells
    // which one the number belongs to.
    EXPECT_EQ(program.line_of_word("columnas", "a.cpp", 4, found_in), 1);
    EXPECT_EQ(found_in, "b.h");
    found_in = "unchanged";
    // A result of 0 means not found, and found_in then keeps what it held; check the number before
    // using the name.
    EXPECT_EQ(program.line_of_word("radio", "a.cpp", 4, found_in), 0);
    EXPECT_EQ(found_in, "unchanged");
}

TEST(Program, NamesInCode) {
    // A name can't start with a digit, so 3x gives nothing, not even its x.
    EXPECT_EQ(program::identifiers("int a1 = b_2 + 3x;"),
              (std::vector<std::string>{"int", "a1", "b_2"}));
    EXPECT_EQ(program::identifier_at("c.radio = 2;", 4), "radio");
    // Position 4 falls inside radio and position 8 past its end; both give the whole name.
    EXPECT_EQ(program::identifier_at("c.radio = 2;", 8), "radio");
    EXPECT_EQ(program::identifier_at("   ", 2), "");
    EXPECT_TRUE(program::has_word("int filas;", "filas"));
    EXPECT_FALSE(program::has_word("int filas2;", "filas"));
    EXPECT_EQ(program::trim(" \t a b \r\n"), "a b");
    struct Row {
        std::string declaration;
        std::string name;
    };
    // The name is the one before the parameter list, even with a space between them, so the inner
    // parentheses of (*m) don't mislead it. Without a list it is the last name, and an empty
    // declaration gives an empty name.
    const std::vector<Row> declared = {
        {"void calcular::iniciar()", "calcular::iniciar"},
        {"int ob_peso ()", "ob_peso"},
        {"int filas", "filas"},
        {"const char *texto", "texto"},
        {"void CargarMatrix(int (*m)[10], int f, int c)", "CargarMatrix"},
        {"", ""},
    };
    for (const Row &row : declared) {
        EXPECT_EQ(program::declared_name(row.declaration), row.name) << row.declaration;
    }
}

TEST(Program, TheClosestNameIsALetterOrTwoAwayAndCaseCountsHalf) {
    EXPECT_EQ(program::distance("radio", "radio"), 0);
    // A half is exact in binary, so comparing it with plain equality is sound.
    EXPECT_EQ(program::distance("radio", "Radio"), 0.5);
    EXPECT_EQ(program::distance("radio", "rado"), 1);
    // Against an empty word, each letter of the other costs one edit.
    EXPECT_EQ(program::distance("", "abc"), 3);
    const std::vector<std::string> names = {"filas", "columnas", "Filas", "matriz"};
    // filas is one added letter away; Filas costs that letter plus half for the capital, 1.5.
    EXPECT_EQ(program::closest("fila", names), "filas");
    // The nearer wins over the first: a change of case is half an edit.
    EXPECT_EQ(program::closest("FIlas", names), "Filas");
    // Never the name itself, and nothing 2.5 edits away or more.
    EXPECT_EQ(program::closest("filas", {"filas"}), "");
    EXPECT_EQ(program::closest("fx", names), "");
    // The third argument is a limit that the distance must stay under. From matrix to matriz is
    // one letter changed, exactly 1: a limit of 1 refuses it and 1.5 lets it through.
    EXPECT_EQ(program::closest("matrix", names, 1), "");
    EXPECT_EQ(program::closest("matrix", names, 1.5), "matriz");
}

} // namespace
