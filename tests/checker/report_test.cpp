// The learner's report of a failed check (ejercicios/comprobador/report/ and its parts): the
// dialogue as the screen shows it, the first difference, how a crash is worded. The
// examples of whole reports (report_examples.json) are shared with the page, which runs the same
// code compiled to WebAssembly, so that the two are held to the same lines.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report/difference.h"
#include "report/endings.h"
#include "report/report.h"
#include "report/screen.h"
#include "text/json.h"

namespace {

// Binary mode keeps the line ends as they are in the file. One that can't be opened reads as an
// empty string, which then shows up as a failed parse in parsed.
std::string read(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream whole;
    whole << file.rdbuf();
    return whole.str();
}

// The failed check doesn't stop the test: the value is returned whatever the parser left in it,
// with the error beside the failure.
json::Value parsed(const std::string &text) {
    json::Value value;
    std::string error;
    EXPECT_TRUE(json::parse(text, value, error)) << error;
    return value;
}

// Takes the "reads" table from the exercise's own JSON file, so these tests depend on those files:
// changing how an exercise reads its input can change the dialogue expected here.
report::Reads reads_of(const std::string &program) {
    const json::Value table =
        parsed(read(std::string(SOURCE_DIR) + "/ejercicios/" + program + ".json"));
    return report::reads_from(table["reads"]);
}

TEST(Report, EachExampleGivesItsReport) {
    const json::Value examples =
        parsed(read(std::string(SOURCE_DIR) + "/tests/report_examples.json"));
    // With no examples the loop below would run zero times and the test would pass without
    // checking anything.
    ASSERT_FALSE(examples.items().empty());
    for (const json::Value &example : examples.items()) {
        SCOPED_TRACE(example["about"].string());
        report::Case run;
        run.title = example["title"].string();
        run.typed = example["stdin"].string();
        run.expected = example["expected"].string();
        run.obtained = example["obtained"].string();
        run.ending = example["ending"].string();
        run.errors = example["stderr"].string();
        const std::string stopped = example["stopped"].string();
        // Any other word counts as a program that wasn't stopped.
        run.stopped = stopped == "timeout"  ? report::Stopped::timeout
                      : stopped == "output" ? report::Stopped::output
                                            : report::Stopped::no;
        std::vector<std::string> expected;
        for (const json::Value &line : example["report"].items()) {
            expected.push_back(line.string());
        }
        // The lists are compared whole, so a line that is missing, added or out of order fails the
        // example.
        EXPECT_EQ(report::learner_report(reads_of(example["program"].string()), run), expected);
    }
}

// Only the dialogue is filled in: with no ending, no errors and no fault, equal texts give an
// empty report. An empty list is thus how a pass is told from a failure.
TEST(Report, ACaseThatPassesHasNoReport) {
    report::Case run;
    run.title = "radimet-pi";
    run.typed = "3\n";
    run.expected = run.obtained =
        "PROGRAMA\n\nINTRODUZCA EL RADIO DE LA CIRCUNFERENCIA\nAREA =\t\t1\n";
    EXPECT_TRUE(report::learner_report(reads_of("radimet"), run).empty());
}

TEST(Report, AnswersStandAfterThePromptsThatReadThem) {
    struct Row {
        const char *program;
        std::string typed;
        std::string written;
        std::vector<std::string> shown;
    };
    // A typed line appears whole at the prompt that first needs it, and its Enter ends that row.
    // With "2 3" the 3 is still waiting when Columnas asks, so nothing is shown after it. A
    // refused answer loses the rest of its line: after "abc 7", or a number too big for an int,
    // Filas asks again and takes the next line, not the 7. Before the c, the first empty Enter
    // ends the prompt's row and the second leaves a blank one.
    const std::vector<Row> table = {
        {"radimet",
         "3\n",
         "PROGRAMA\n\nINTRODUZCA EL RADIO DE LA CIRCUNFERENCIA\nAREA =\t\tx\n",
         {"PROGRAMA", "", "INTRODUZCA EL RADIO DE LA CIRCUNFERENCIA", "3", "AREA =\t\tx"}},
        {"filsum",
         "2 3\n1 2 3\n4 5 6\n",
         "Filas : Columnas : \nmatriz[0][0] = matriz[0][1] = ",
         {"Filas : 2 3", "Columnas : ", "matriz[0][0] = 1 2 3", "matriz[0][1] = "}},
        {"filsum", "abc 7\n2\n", "Filas : Filas : ", {"Filas : abc 7", "Filas : 2"}},
        {"filsum",
         "99999999999 2\n3\n",
         "Filas : Filas : ",
         {"Filas : 99999999999 2", "Filas : 3"}},
        {"ciclorep",
         "\n\n  \tc\n\n",
         "\nQue tipo de moto es ?\nGrande: Pulse G - Chica: Pulse C\\n\nFicha\n",
         {"", "Que tipo de moto es ?", "Grande: Pulse G - Chica: Pulse C\\n", "", "  \tc", "",
          "Ficha"}},
        {"filsum",
         "2 1\n9\n9\n",
         "Filas : Columnas : \nmatriz[0][0] = matriz[1][0] = \nMayor: matriz[0][0] = 9\n",
         {"Filas : 2 1", "Columnas : ", "matriz[0][0] = 9", "matriz[1][0] = 9", "",
          "Mayor: matriz[0][0] = 9"}},
        {"radimet",
         "2",
         "INTRODUZCA EL RADIO DE LA CIRCUNFERENCIA\nAREA\n",
         {"INTRODUZCA EL RADIO DE LA CIRCUNFERENCIA", "2", "AREA"}},
        {"radimet", "", "PROGRAMA\n", {"PROGRAMA"}},
    };
    for (const Row &row : table) {
        // The parentheses make the first sum a std::string; without them two plain character
        // pointers would be added, which doesn't compile.
        SCOPED_TRACE(row.program + (": " + row.typed));
        EXPECT_EQ(report::screen(reads_of(row.program), row.typed, row.written), row.shown);
    }
}

TEST(Report, TheFirstDifferenceIsNamedWholeWithInvisibleCharactersShown) {
    struct Row {
        std::vector<std::string> expected;
        std::vector<std::string> obtained;
        int line;
        std::string words;
    };
    // Line counts from 0 and the sentence from 1, so 1 goes with "línea 2". Within a line the
    // sentence names whole words, not single characters: 28.2743 against 28.2736, though they part
    // only at the fourth decimal place's neighbour. Tabs show as arrows and a space that differs
    // at the end as a middle dot, since neither could be seen otherwise. A long piece is cut after
    // 70 characters and ends in an ellipsis.
    const std::vector<Row> table = {
        {{"a", "b"},
         {"a", "c"},
         1,
         "En la l\u00EDnea 2, se esperaba \u00ABb\u00BB y tu programa muestra \u00ABc\u00BB."},
        {{"AREA =\t\t28.2743"},
         {"AREA =\t\t28.2736"},
         0,
         "se esperaba \u00AB28.2743\u00BB y tu programa muestra \u00AB28.2736\u00BB"},
        {{"AREA =\t\t1"},
         {"AREA = \t1"},
         0,
         "se esperaba \u00AB=\u2192\u21921\u00BB y tu programa muestra \u00AB= \u21921\u00BB"},
        {{"x", ""}, {"x"}, 1, "A tu programa le falta la l\u00EDnea 2: una l\u00EDnea en blanco."},
        {{"x"},
         {"x", ""},
         1,
         "Tu programa muestra de m\u00E1s desde la l\u00EDnea 2: una l\u00EDnea en blanco."},
        {{"Peso: 96.5kg"},
         {"Peso: 96.5kg "},
         0,
         "se esperaba \u00AB96.5kg\u00BB y tu programa muestra \u00AB96.5kg\u00B7\u00BB"},
        {{"Ruedas: 2"},
         {"Ruedas: 2 y mas"},
         0,
         "se esperaba \u00AB2\u00BB y tu programa muestra \u00AB2 y mas\u00BB"},
        {{"Columnas : "},
         {"Columnas : 3"},
         0,
         "tu programa escribe de m\u00E1s al final, \u00AB3\u00BB"},
        {{"Pasajeros: 2"}, {"Pasajeros: "}, 0, "a tu programa le falta el final, \u00AB2\u00BB"},
        {{std::string(100, 'x')},
         {std::string(99, 'x') + "y"},
         0,
         "\u00AB" + std::string(70, 'x') + "\u2026\u00BB"},
        {{"a\u00F1o: 2"},
         {"a\u00F1o: 3"},
         0,
         "se esperaba \u00AB2\u00BB y tu programa muestra \u00AB3\u00BB"},
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.words);
        const report::Difference found = report::difference(row.expected, row.obtained);
        EXPECT_EQ(found.line, row.line);
        // Looking for a piece lets a row give only the words that matter to it and leave out the
        // rest of the sentence.
        EXPECT_NE(found.sentence.find(row.words), std::string::npos) << found.sentence;
    }
    // Equal lists give -1, because 0 already means the first line.
    EXPECT_EQ(report::difference({"a"}, {"a"}).line, -1);
}

TEST(Report, ACrashIsNamedInWords) {
    struct Row {
        std::string words;
        std::string begins;
    };
    // Each way of learning about a crash has its own function: a signal's name, a Windows code, a
    // known cause or a WebAssembly trap's message. The first two show the name or code in
    // brackets; the others have none to show. Two wordings of the same trap must give the same
    // sentence, and a message that isn't recognised is quoted as it came, so it is not lost.
    const std::vector<Row> table = {
        {report::signal_words("SIGSEGV"),
         "Tu programa termin\u00F3 de golpe por un error grave (la se\u00F1al SIGSEGV): un acceso "
         "a memoria "
         "fuera de un arreglo, o a trav\u00E9s de un puntero no v\u00E1lido."},
        {report::signal_words("SIGFPE"), "Tu programa termin\u00F3 de golpe por un error grave (la "
                                         "se\u00F1al SIGFPE): una operaci\u00F3n "
                                         "imposible, como dividir un entero entre 0."},
        {report::signal_words("SIGABRT"),
         "Tu programa termin\u00F3 de golpe por un error grave (la se\u00F1al "
         "SIGABRT): el programa se detuvo a s\u00ED mismo"},
        {report::signal_words("SIGUSR1"),
         "Tu programa termin\u00F3 de golpe por un error grave (la se\u00F1al SIGUSR1)."},
        {report::windows_fault_words(0xC0000005UL),
         "Tu programa termin\u00F3 de golpe por un error grave (c\u00F3digo 0xc0000005): un acceso "
         "a memoria "
         "fuera de un arreglo"},
        {report::windows_fault_words(0xC00000FDUL),
         "Tu programa termin\u00F3 de golpe por un error grave "
         "(c\u00F3digo 0xc00000fd): un desbordamiento de la pila"},
        {report::windows_fault_words(0xC000001DUL),
         "Tu programa termin\u00F3 de golpe por un error grave (c\u00F3digo 0xc000001d): una "
         "operaci\u00F3n que C++ no permite"},
        {report::cause_words(report::Cause::overflow),
         "Tu programa termin\u00F3 de golpe por un error grave: una cuenta con enteros que se "
         "pasa"},
        {report::cause_words(report::Cause::never_given),
         "Tu programa termin\u00F3 de golpe por un error grave: us\u00F3 un valor que nunca"},
        {report::cause_words(report::Cause::stack),
         "Tu programa termin\u00F3 de golpe por un error grave: un desbordamiento de la pila"},
        {report::windows_fault_words(3),
         "Tu programa termin\u00F3 de golpe por un error grave (c\u00F3digo 0x3): "
         "el programa se detuvo a s\u00ED mismo"},
        {report::exit_status_words(1),
         "Tu programa termin\u00F3 con el estado 1; se esperaba 0 (return 0 en main)."},
        {report::trap_words("memory access out of bounds"),
         "Tu programa termin\u00F3 de golpe por un error grave: un acceso a memoria fuera de un "
         "arreglo"},
        {report::trap_words("Out of bounds memory access"),
         "Tu programa termin\u00F3 de golpe por un error grave: un acceso a memoria fuera de un "
         "arreglo"},
        {report::trap_words("divide by zero"),
         "Tu programa termin\u00F3 de golpe por un error grave: una operaci\u00F3n imposible"},
        {report::trap_words("unreachable executed"),
         "Tu programa termin\u00F3 de golpe por un error grave: una instrucci\u00F3n no "
         "v\u00E1lida"},
        {report::trap_words("Maximum call stack size exceeded"),
         "Tu programa termin\u00F3 de golpe por un error grave: un desbordamiento de la pila"},
        {report::trap_words("something new"),
         "Tu programa termin\u00F3 de golpe por un error grave: something new."},
    };
    for (const Row &row : table) {
        // Only the beginning is compared, so a row may stop before the advice that follows. If the
        // words are shorter than the row, substr returns what there is and the comparison fails.
        EXPECT_EQ(row.words.substr(0, row.begins.size()), row.begins);
    }
    // Code 1 is an ordinary exit status and no fault, so there are no words for it here;
    // exit_status_words is the one that describes it.
    EXPECT_EQ(report::windows_fault_words(1), "");
}

// A fault found as the program ran fails the case even when what it showed is the expected
// dialogue: its explanation is a paragraph of its own after how it ended, cut to the width
// without splitting short code; a program that ended so in the middle of a line is not said to
// lack its last line break.
TEST(Report, AFaultIsItsOwnParagraphAfterHowItEnded) {
    // The expected and obtained texts are the same, so all the report has to say comes from the
    // ending and the fault.
    report::Case run;
    run.title = "filsum-doce, «una prueba»";
    run.typed = "";
    run.expected = "Suma Fila [0] = 1\n";
    run.obtained = "Suma Fila [0] = 1\n";
    run.ending = report::cause_words(report::Cause::memory);
    run.fault = "filsum.cpp, línea 90: en `SumarMatrix`, `matriz[i][j]` lee `matriz[10][0]`, "
                "fuera del arreglo: `matriz` tiene 10 filas, de 0 a 9.";
    // This line is 75 characters long; a space and "fuera" would make 81, one over the width of
    // 80, so the break falls here.
    const std::string first =
        "filsum.cpp, línea 90: en `SumarMatrix`, `matriz[i][j]` lee `matriz[10][0]`,";
    const std::string second = "fuera del arreglo: `matriz` tiene 10 filas, de 0 a 9.";
    const std::vector<std::string> lines = report::learner_report(reads_of("filsum"), run);
    const auto at = std::find(lines.begin(), lines.end(), first);
    ASSERT_NE(at, lines.end());
    // The two lines before this one are read next, so there must be at least two.
    ASSERT_GE(at - lines.begin(), 2);
    EXPECT_EQ(*(at - 1), "");
    // The last line of the ending's own paragraph, so the fault comes straight after how the
    // program ended, with one blank line between.
    EXPECT_EQ(*(at - 2), "un arreglo, o a través de un puntero no válido.");
    ASSERT_NE(at + 1, lines.end());
    EXPECT_EQ(*(at + 1), second);
    // Nothing follows the fault, because with equal texts there is no difference to explain.
    EXPECT_EQ(at + 2, lines.end());

    // With a difference after it, a blank line between; a line cut short is no missing break.
    run.obtained = "Suma Fila";
    // The same run, but now its text stops in the middle of the line, so a difference is reported
    // as well.
    const std::vector<std::string> cut = report::learner_report(reads_of("filsum"), run);
    const auto fault = std::find(cut.begin(), cut.end(), second);
    ASSERT_NE(fault, cut.end());
    ASSERT_NE(fault + 1, cut.end());
    EXPECT_EQ(*(fault + 1), "");
    // The output does lack its last line break, yet the crash already explains that; telling the
    // learner to add one would mislead. A program that ends normally does get that sentence.
    EXPECT_EQ(std::count_if(cut.begin(), cut.end(),
                            [](const std::string &line) {
                                return line.find("salto de línea") != std::string::npos;
                            }),
              0);
}

// A piece of code between backquotes stays on one line when it is short.
TEST(Report, ShortCodeIsNotCutAcrossLines) {
    // The phrase takes 33 columns and the code 23, so with a space they need 57 of the 40 allowed,
    // and the code moves down whole.
    const std::vector<std::string> lines =
        report::wrap_keeping_code("una frase que llega casi al final `while (std::cin >> x)`", 40);
    EXPECT_EQ(lines, (std::vector<std::string>{"una frase que llega casi al final",
                                               "`while (std::cin >> x)`"}));
    // Plain wrap breaks at any space: 33 columns, a space and "`while" fill exactly 40, so the
    // code is split there.
    EXPECT_EQ(
        report::wrap("una frase que llega casi al final `while (std::cin >> x)`", 40),
        (std::vector<std::string>{"una frase que llega casi al final `while", "(std::cin >> x)`"}));
}

TEST(Report, SentencesFitEightyColumnsOrTheBox) {
    report::Case run;
    run.title = "radimet-pi, \u00ABuna prueba\u00BB";
    run.typed = "3\n";
    run.expected = "INTRODUZCA EL RADIO DE LA CIRCUNFERENCIA\nAREA =\t\t28.2743\n";
    // The long tail makes the sentence about the difference too wide for one line, so the wrapping
    // has something to do.
    run.obtained = "INTRODUZCA EL RADIO DE LA CIRCUNFERENCIA\nAREA =\t\t28.2736 y una cola larga, "
                   "larga, larga\n";
    run.errors = "un aviso escrito en std::cerr\n";
    const report::Reads reads = reads_of("radimet");
    // Without a third argument the report is wrapped to its default width, which the loop below
    // holds to 80 columns.
    const std::vector<std::string> narrow = report::learner_report(reads, run);
    for (const std::string &line : narrow) {
        // Counts characters, not bytes: in UTF-8 the bytes after a character's first have 10 as
        // their top bits, and those are skipped. An accented letter takes two bytes but one
        // column, so counting bytes would fail lines that do fit.
        const std::u32string shown = [](const std::string &utf8) {
            std::u32string count;
            for (const char c : utf8) {
                if ((static_cast<unsigned char>(c) & 0xC0U) != 0x80U) {
                    count += U'x';
                }
            }
            return count;
        }(line);
        EXPECT_LE(shown.size(), 80U) << line;
    }
    // A width of 0 turns wrapping off, leaving each sentence on one line for a box that wraps by
    // itself. That is why the report has fewer lines, and why the whole sentence can be looked for
    // as a single element.
    const std::vector<std::string> whole = report::learner_report(reads, run, 0);
    EXPECT_LT(whole.size(), narrow.size());
    EXPECT_NE(std::find(whole.begin(), whole.end(),
                        "Tu programa escribi\u00F3 en la salida de errores (std::cerr), y la "
                        "comprobaci\u00F3n no lo "
                        "acepta: quita esas l\u00EDneas. Escribi\u00F3: \u00ABun aviso escrito en "
                        "std::cerr\u00BB."),
              whole.end());
}

TEST(Report, WhatDiffersOffTheScreenIsSaid) {
    struct Row {
        std::string expected;
        std::string obtained;
        std::string sentence;
    };
    // Both texts look the same on the screen, one line reading AREA, so only the place of the line
    // break can tell them apart. Characters count from 1: the four letters come first and the
    // break is the fifth.
    const std::vector<Row> table = {
        {"AREA\n", "AREA",
         "en el car\u00E1cter 5 se esperaba un salto de l\u00EDnea, pero tu programa no escribe "
         "nada m\u00E1s."},
        {"AREA", "AREA\n",
         "en el car\u00E1cter 5 ya no se esperaba nada, pero tu programa escribe un salto de "
         "l\u00EDnea."},
    };
    for (const Row &row : table) {
        report::Case run;
        run.title = "radimet";
        run.expected = row.expected;
        run.obtained = row.obtained;
        std::string all;
        // Width 0 again, so that no wrapping splits the sentence that is searched for below.
        for (const std::string &line : report::learner_report(reads_of("radimet"), run, 0)) {
            all += line + "\n";
        }
        EXPECT_NE(all.find(row.sentence), std::string::npos) << all;
    }
}

} // namespace
