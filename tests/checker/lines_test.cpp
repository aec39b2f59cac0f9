// The line table of a Windows program read (ejercicios/comprobador/reading/lines), on
// runtime-output/lineas.cpp built by MinGW's GCC with the line tables of DWARF 5 and of DWARF 4
// (runtime-output/capture.sh): an address gives the line whose rows hold it, its file with the
// folder that the table names; an address between the program's functions, a file that is no
// program and one cut short give none.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reading/lines.h"

namespace {

std::string captured(const std::string &name) {
    std::ifstream file(std::string(SOURCE_DIR) + "/tests/checker/runtime-output/" + name,
                       std::ios::binary);
    std::ostringstream whole;
    whole << file.rdbuf();
    return whole.str();
}

struct Row {
    unsigned long long address;
    long line;
};

// The rows that objdump --dwarf=decodedline gives for lineas.cpp: each address, the first of its
// line and one inside it, before the next row's.
const std::vector<Row> rows = {
    {0x140001530, 5},  {0x14000153e, 6},  {0x140001549, 7},  {0x14000154b, 7},
    {0x14000154c, 8},  {0x140001552, 10}, {0x140001559, 11}, {0x14000156f, 11},
    {0x140001570, 12}, {0x140001586, 15}, {0x1400015a4, 16}, {0x1400015ad, 18},
};

TEST(Lines, EachAddressOfTheProgramIsAtItsLine) {
    for (const std::string name : {"lineas.exe", "lineas-dwarf4.exe"}) {
        const std::string image = captured(name);
        ASSERT_FALSE(image.empty()) << name;
        for (const Row &row : rows) {
            SCOPED_TRACE(name + " " + std::to_string(row.address));
            std::string file;
            long line = 0;
            ASSERT_TRUE(lines::place_of(image, row.address, file, line));
            EXPECT_EQ(line, row.line);
            // DWARF 5 names the compilation's folder, DWARF 4 leaves it out.
            EXPECT_EQ(file, name == "lineas.exe" ? "/tmp/lineas/lineas.cpp" : "lineas.cpp");
        }
    }
}

// Rows of one address (a line's "views") hold it at the last of them, as addr2line says.
TEST(Lines, TheLibrarysCodeIsInItsOwnFiles) {
    std::string file;
    long line = 0;
    ASSERT_TRUE(lines::place_of(captured("lineas.exe"), 0x1400015b4, file, line));
    EXPECT_EQ(file, "/build/./mingw-w64-crt/crt/gccmain.c");
    EXPECT_EQ(line, 24);
}

TEST(Lines, AnAddressThatNoRowHoldsHasNoPlace) {
    const std::string image = captured("lineas.exe");
    struct Case {
        std::string name;
        std::string image;
        unsigned long long address;
    };
    const std::vector<Case> cases = {
        {"past the end of main's rows", image, 0x1400015ae},
        {"before the program's code", image, 0x140000000},
        {"a file that is no program", "MZ not a program at all", 0x140001549},
        {"a program cut short", image.substr(0, 2000), 0x140001549},
        {"nothing", "", 0x140001549},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        std::string file;
        long line = 0;
        EXPECT_FALSE(lines::place_of(each.image, each.address, file, line));
    }
}

} // namespace
