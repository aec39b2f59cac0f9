// The runtime checks' reports read (ejercicios/comprobador/reading/runtime), on what they wrote
// about the faults of runtime-output/fallos.cpp, captured by runtime-output/capture.sh: GCC's and
// Clang's AddressSanitizer with UndefinedBehaviorSanitizer, AddressSanitizer alone,
// MemorySanitizer, and Valgrind's memcheck. Each report's kind, access, innermost frames, the
// object it touched, its operation, and where a value never given came from; and what the
// program wrote itself, told apart from the tools' words.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reading/runtime.h"

namespace {

using runtime::Object;
using runtime::Report;

std::string captured(const std::string &name) {
    std::ifstream file(std::string(SOURCE_DIR) + "/tests/checker/runtime-output/" + name,
                       std::ios::binary);
    std::ostringstream whole;
    whole << file.rdbuf();
    return whole.str();
}

const std::string source = "/tmp/fallos/fallos.cpp";

// A frame as a test names it: "function file:line[:column]", or "(module)" when the tool named
// no file.
std::string shown(const runtime::Frame &frame) {
    if (frame.file.empty()) {
        return frame.function + " (" + frame.module + ")";
    }
    return frame.function + " " + frame.file + ":" + std::to_string(frame.line) +
           (frame.column != 0 ? ":" + std::to_string(frame.column) : "");
}

// A frame by its function and line alone, as memcheck and GCC place one.
std::string at_line(const runtime::Frame &frame) {
    return frame.function + " " + frame.file + ":" + std::to_string(frame.line);
}

std::vector<std::string> shown(const std::vector<runtime::Frame> &frames, std::size_t count) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < frames.size() && i < count; i++) {
        names.push_back(shown(frames[i]));
    }
    return names;
}

// What a test expects of one report; the frames are the innermost few.
struct Expected {
    std::string kind;
    std::string access;
    long size;
    std::vector<std::string> frames;
};

void expect_reports(const std::vector<Report> &reports, const std::string &tool,
                    const std::vector<Expected> &expected) {
    ASSERT_EQ(reports.size(), expected.size());
    for (std::size_t i = 0; i < reports.size(); i++) {
        SCOPED_TRACE(reports[i].text);
        EXPECT_EQ(reports[i].tool, tool);
        EXPECT_EQ(reports[i].kind, expected[i].kind);
        EXPECT_EQ(reports[i].access, expected[i].access);
        EXPECT_EQ(reports[i].size, expected[i].size);
        EXPECT_EQ(shown(reports[i].frames, expected[i].frames.size()), expected[i].frames);
    }
}

// The reports of GCC's or Clang's sanitizers, in the order that capture.sh ran the faults.
std::vector<Report> sanitizers(const std::string &compiler) {
    return runtime::parse(captured(compiler + "-sanitizers.txt"));
}

TEST(Runtime, GccAddressSanitizerKindsAccessesAndFrames) {
    const std::vector<Report> reports = sanitizers("gcc");
    ASSERT_EQ(reports.size(), 16U);
    const std::string main_at = "main " + source + ":";
    expect_reports(
        std::vector<Report>(reports.begin(), reports.begin() + 10), "AddressSanitizer",
        {{"stack-buffer-overflow", "read", 4, {main_at + "43"}},
         {"global-buffer-overflow", "write", 4, {main_at + "46"}},
         {"heap-buffer-overflow", "write", 4, {main_at + "49"}},
         {"heap-use-after-free", "write", 4, {main_at + "54"}},
         {"double-free",
          "",
          0,
          {"operator delete[](void*) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:155",
           main_at + "58"}},
         {"bad-free",
          "",
          0,
          {"operator delete[](void*) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:155",
           main_at + "61"}},
         {"stack-use-after-return", "read", 4, {main_at + "64"}},
         {"stack-use-after-scope", "read", 4, {main_at + "71"}},
         {"stack-overflow",
          "",
          0,
          {"Contar(int) " + source + ":30", "Contar(int) " + source + ":30"}},
         {"ABRT", "", 0, {"Leer(int&) " + source + ":34", main_at + "80"}}});
    // The stack of a call without end is the tool's whole stack, the program's start last.
    EXPECT_GT(reports[8].frames.size(), 200U);
    EXPECT_EQ(reports[0].frames.back().module, "/tmp/fallos/gcc-sanitizers");
    EXPECT_EQ(reports[0].frames.back().function, "_start");
}

TEST(Runtime, ClangAddressSanitizerFramesHaveColumnsAndModules) {
    const std::vector<Report> reports = sanitizers("clang");
    ASSERT_EQ(reports.size(), 16U);
    const std::string main_at = "main " + source + ":";
    expect_reports(std::vector<Report>(reports.begin(), reports.begin() + 10), "AddressSanitizer",
                   {{"stack-buffer-overflow", "read", 4, {main_at + "43:22"}},
                    {"global-buffer-overflow", "write", 4, {main_at + "46:18"}},
                    {"heap-buffer-overflow", "write", 4, {main_at + "49:18"}},
                    {"heap-use-after-free", "write", 4, {main_at + "54:18"}},
                    {"double-free",
                     "",
                     0,
                     {"operator delete[](void*) (/tmp/fallos/clang-sanitizers)", main_at + "58:9"}},
                    // Clang 14's runtime takes a stack array given to delete[] for a double free of
                    // a null pointer, and fails a check of its own after it.
                    {"double-free",
                     "",
                     0,
                     {"operator delete[](void*) (/tmp/fallos/clang-sanitizers)", main_at + "61:9"}},
                    {"stack-use-after-return", "read", 4, {main_at + "64:22"}},
                    {"stack-use-after-scope", "read", 4, {main_at + "71:22"}},
                    {"stack-overflow",
                     "",
                     0,
                     {"Contar(int) " + source + ":30:12", "Contar(int) " + source + ":30:12"}},
                    {"ABRT", "", 0, {"Leer(int&) " + source + ":33", main_at + "80:13"}}});
    EXPECT_TRUE(reports[5].null_address);
}

// Where a stack variable is: its frame's function and file, its declared line, its bytes in the
// frame and the access's; GCC and Clang lay the frame out each its own way.
TEST(Runtime, StackVariablesWithTheirBytesAndTheAccess) {
    struct Row {
        std::string compiler;
        std::size_t report;
        std::string name;
        std::string function;
        long line;
        long begin;
        long end;
        long offset;
    };
    const std::vector<Row> rows = {
        {"gcc", 0, "matriz", "main", 40, 208, 256, 256},
        {"clang", 0, "matriz", "main", 40, 128, 176, 176},
        {"gcc", 5, "matriz", "main", 40, 208, 256, 208},
        {"gcc", 6, "valor", "DarLocal()", 22, 32, 36, 32},
        {"clang", 6, "valor", "DarLocal()", 22, 32, 36, 32},
        {"gcc", 7, "dentro", "main", 68, 112, 116, 112},
        {"clang", 7, "dentro", "main", 68, 208, 212, 208},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.compiler + " " + row.name);
        const Object object = sanitizers(row.compiler)[row.report].object;
        EXPECT_EQ(object.where, Object::Where::stack);
        EXPECT_EQ(object.name, row.name);
        EXPECT_EQ(object.function, row.function);
        EXPECT_EQ(object.file, source);
        EXPECT_EQ(object.line, row.line);
        EXPECT_EQ(object.begin, row.begin);
        EXPECT_EQ(object.end, row.end);
        EXPECT_EQ(object.offset, row.offset);
    }
}

// A global with its name and declaration; a heap region with its size, where the access is in
// it and where it was allocated and freed.
TEST(Runtime, GlobalsAndHeapRegionsWithWhereTheyCameFrom) {
    for (const std::string compiler : {"gcc", "clang"}) {
        SCOPED_TRACE(compiler);
        const std::vector<Report> reports = sanitizers(compiler);
        const Object global = reports[1].object;
        EXPECT_EQ(global.where, Object::Where::global);
        EXPECT_EQ(global.name, "tabla");
        EXPECT_EQ(global.file, "fallos.cpp");
        EXPECT_EQ(global.line, 11);
        EXPECT_EQ(global.end, 20);
        EXPECT_EQ(global.offset, 20);

        const Object past = reports[2].object;
        EXPECT_EQ(past.where, Object::Where::heap);
        EXPECT_EQ(past.end, 12);
        EXPECT_EQ(past.offset, 12);
        EXPECT_EQ(at_line(past.allocated.at(1)), "main " + source + ":48");
        EXPECT_TRUE(past.freed.empty());

        const Object freed = reports[3].object;
        EXPECT_EQ(freed.offset, 4);
        EXPECT_EQ(at_line(freed.allocated.at(1)), "main " + source + ":52");
        EXPECT_EQ(at_line(freed.freed.at(1)), "main " + source + ":53");

        const Object twice = reports[4].object;
        EXPECT_EQ(at_line(twice.allocated.at(1)), "main " + source + ":56");
        EXPECT_EQ(at_line(twice.freed.at(1)), "main " + source + ":57");
    }
}

// UndefinedBehaviorSanitizer: the operation and its operands, the index and the array's type
// (as GCC writes it, whichever compiler), the null pointer's type, the value loaded; the place
// of the error with its column, and its stack.
TEST(Runtime, UndefinedBehaviorWithOperandsIndexAndType) {
    struct Row {
        std::string kind;
        std::string operation;
        std::vector<std::string> operands;
        std::string type;
        long index;
        std::string array_type;
        long line;
        long gcc_column;
        long clang_column;
        std::string access;
    };
    const std::vector<Row> rows = {
        {"signed-integer-overflow", "+", {"2147483647", "1"}, "int", -1, "", 84, 14, 25, ""},
        {"division-by-zero", "", {}, "", -1, "", 88, 25, 25, ""},
        {"index-out-of-bounds", "", {}, "", 4, "int [4]", 90, 37, 22, ""},
        {"null-pointer", "", {}, "", -1, "", 93, 30, 25, ""},
        {"invalid-value", "", {"7"}, "bool", -1, "", 98, 9, 13, "read"},
        {"shift", "<<", {"32"}, "int", -1, "", 103, 25, 25, ""},
    };
    for (const std::string compiler : {"gcc", "clang"}) {
        const std::vector<Report> reports = sanitizers(compiler);
        for (std::size_t i = 0; i < rows.size(); i++) {
            const Row &row = rows[i];
            const Report &report = reports[10 + i];
            SCOPED_TRACE(compiler + " " + report.text);
            EXPECT_EQ(report.tool, "UndefinedBehaviorSanitizer");
            EXPECT_EQ(report.kind, row.kind);
            EXPECT_EQ(report.operation, row.operation);
            EXPECT_EQ(report.operands, row.operands);
            if (!row.type.empty()) {
                EXPECT_EQ(report.type, row.type);
            }
            EXPECT_EQ(report.index, row.index);
            EXPECT_EQ(report.array_type, row.array_type);
            EXPECT_EQ(report.access, row.access);
            EXPECT_EQ(report.place.file, "fallos.cpp");
            EXPECT_EQ(report.place.line, row.line);
            EXPECT_EQ(report.place.column, compiler == "gcc" ? row.gcc_column : row.clang_column);
            ASSERT_FALSE(report.frames.empty());
            EXPECT_EQ(report.frames[0].function, "main");
            EXPECT_EQ(report.frames[0].line, row.line);
        }
    }
    EXPECT_EQ(sanitizers("gcc")[13].type, "struct punto");
    EXPECT_EQ(sanitizers("clang")[13].type, "punto");
}

// Without UndefinedBehaviorSanitizer, a write through a null pointer is AddressSanitizer's SEGV
// in the zero page.
TEST(Runtime, SegvInTheZeroPageIsANullPointer) {
    for (const std::string compiler : {"gcc", "clang"}) {
        SCOPED_TRACE(compiler);
        const std::vector<Report> reports = runtime::parse(captured(compiler + "-address.txt"));
        ASSERT_EQ(reports.size(), 1U);
        EXPECT_EQ(reports[0].kind, "SEGV");
        EXPECT_EQ(reports[0].access, "write");
        EXPECT_TRUE(reports[0].null_address);
        EXPECT_EQ(reports[0].frames[0].line, 74);
    }
}

// A value never given: where MemorySanitizer and memcheck say it was used, and where it came
// from: a variable that MemorySanitizer names, as Clang renamed it, in its function's frame, or
// the heap allocation's frames.
TEST(Runtime, ValuesNeverGivenWithTheirOrigin) {
    const std::vector<Report> memory = runtime::parse(captured("clang-memory.txt"));
    expect_reports(memory, "MemorySanitizer",
                   {{"use-of-uninitialized-value", "", 0, {"main " + source + ":109:13"}},
                    {"use-of-uninitialized-value", "", 0, {"main " + source + ":114:13"}}});
    EXPECT_EQ(memory[0].origin, "stack");
    EXPECT_EQ(memory[0].origin_name, "suma189");
    EXPECT_EQ(memory[0].origin_function, "main");
    EXPECT_EQ(shown(memory[0].origin_frames, 2),
              std::vector<std::string>{"main " + source + ":37"});
    EXPECT_EQ(memory[1].origin, "heap");
    EXPECT_EQ(shown(memory[1].origin_frames, 2)[1], "main " + source + ":113:22");

    const std::vector<Report> memcheck = runtime::parse(captured("memcheck.txt"));
    ASSERT_GE(memcheck.size(), 2U);
    EXPECT_EQ(memcheck[0].origin, "stack");
    EXPECT_EQ(shown(memcheck[0].origin_frames, 2),
              std::vector<std::string>{"main " + source + ":37"});
    EXPECT_EQ(memcheck[1].origin, "heap");
    EXPECT_EQ(shown(memcheck[1].origin_frames, 2),
              (std::vector<std::string>{"operator new[](unsigned long) "
                                        "(/usr/libexec/valgrind/vgpreload_memcheck-amd64-linux.so)",
                                        "main " + source + ":113"}));
}

// Memcheck's reports, in the names that the sanitizers use where they are the same fault; a
// stack overflow said twice is one report, with its stack; a program stopped with SIGABRT is
// where it was, the library's frame first.
TEST(Runtime, MemcheckFaultsInTheSanitizersNames) {
    const std::vector<Report> reports = runtime::parse(captured("memcheck.txt"));
    const std::string main_at = "main " + source + ":";
    const std::string preload = "(/usr/libexec/valgrind/vgpreload_memcheck-amd64-linux.so)";
    expect_reports(
        reports, "Memcheck",
        {{"uninitialized-value", "", 0, {main_at + "109"}},
         {"uninitialized-value", "", 0, {main_at + "114"}},
         {"heap-buffer-overflow", "write", 4, {main_at + "49"}},
         {"heap-use-after-free", "write", 4, {main_at + "54"}},
         {"double-free", "", 0, {"operator delete[](void*) " + preload, main_at + "58"}},
         {"SEGV", "write", 4, {main_at + "74"}},
         {"stack-overflow", "", 0, {"Contar(int) " + source + ":30"}},
         {"ABRT",
          "",
          0,
          {"std::istream::operator>>(int&) (/usr/lib/x86_64-linux-gnu/libstdc++.so.6.0.30)",
           "Leer(int&) " + source + ":34", main_at + "80"}}});
    EXPECT_EQ(reports[2].object.where, Object::Where::heap);
    EXPECT_EQ(reports[2].object.end, 12);
    EXPECT_EQ(reports[2].object.offset, 12);
    EXPECT_EQ(shown(reports[3].object.freed, 2)[1], main_at + "53");
    EXPECT_EQ(shown(reports[3].object.allocated, 2)[1], main_at + "52");
    EXPECT_TRUE(reports[5].null_address);
}

// What the program wrote itself is what comes before the first report, without the tools' own
// lines; a program's words that look like none are its own.
TEST(Runtime, TheProgramsOwnErrorOutputIsToldApart) {
    struct Row {
        std::string name;
        std::string text;
        std::string own;
        std::size_t reports;
    };
    const std::string address = captured("gcc-address.txt");
    // Memcheck's first report, to its last marked line: what the program writes after it is
    // its own.
    std::string memcheck = captured("memcheck.txt");
    memcheck = memcheck.substr(0, memcheck.find("\n==", memcheck.find("Exit program")) + 1);
    const std::string undefined =
        "filsum.cpp:76:51: runtime error: index 11 out of bounds for type 'int [10]'\n"
        "    #0 0x55 in CargarMatrix(int (*) [10], int, int) /src/filsum.cpp:76\n";
    const std::vector<Row> rows = {
        {"nothing", "", "", 0},
        {"only the program's", "roto\nmal", "roto\nmal", 0},
        {"an AddressSanitizer report after the program's words", "aviso\n" + address, "aviso\n", 1},
        {"an UndefinedBehaviorSanitizer report", "x = 3\n" + undefined, "x = 3\n", 1},
        {"memcheck's lines among the program's", "uno\n" + memcheck + "dos\n", "uno\ndos\n", 1},
        {"the C++ runtime's words for an exception that ended the program",
         "terminate called after throwing an instance of 'std::invalid_argument'\n"
         "  what():  stod\n",
         "", 0},
        {"words like a tool's but not one", "== 3 ==\nERROR: mal\n", "== 3 ==\nERROR: mal\n", 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(runtime::own_output(row.text), row.own);
        EXPECT_EQ(runtime::parse(row.text).size(), row.reports);
    }
    const Report report = runtime::parse(undefined)[0];
    EXPECT_EQ(report.index, 11);
    EXPECT_EQ(report.array_type, "int [10]");
    EXPECT_EQ(shown(report.frames, 1),
              std::vector<std::string>{"CargarMatrix(int (*) [10], int, int) /src/filsum.cpp:76"});
}

// A report cut or garbled, as a page or a program that wrote over it may leave one, is read as
// far as it goes: a line like a frame that is none ends nothing and reads nothing.
TEST(Runtime, AGarbledReportIsReadAsFarAsItGoes) {
    const std::string address = captured("clang-address.txt");
    const std::size_t frame = address.find("    #0 ");
    ASSERT_NE(frame, std::string::npos);
    std::string garbled = address;
    garbled.insert(frame + 4, "#    ");
    const std::vector<Report> reports = runtime::parse(garbled);
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_EQ(reports[0].kind, "SEGV");
    EXPECT_EQ(reports[0].frames.size(), 3U);
    const std::vector<Report> cut = runtime::parse(address.substr(0, frame + 12));
    ASSERT_EQ(cut.size(), 1U);
    EXPECT_EQ(cut[0].kind, "SEGV");
}

// A report without its stack, as a page may give one, is placed at the error's own line.
TEST(Runtime, AnUndefinedOperationWithoutAStackIsAtItsOwnLine) {
    const std::vector<Report> reports = runtime::parse(
        "filsum.cpp:90:18: runtime error: signed integer overflow: 2147483647 + 1 cannot be "
        "represented in type 'int'\nSUMMARY: UndefinedBehaviorSanitizer: undefined-behavior "
        "filsum.cpp:90:18 in\n");
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_EQ(shown(reports[0].frames, 2), std::vector<std::string>{" filsum.cpp:90:18"});
    EXPECT_EQ(runtime::base_name("C:\\Users\\ana\\filsum.cpp"), "filsum.cpp");
    EXPECT_EQ(runtime::base_name("/src/filsum.cpp"), "filsum.cpp");
}

} // namespace
