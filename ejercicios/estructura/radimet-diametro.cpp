// What radimet-diametro teaches beyond the screen: a field more in calcular, set in
// entradaDatos to twice the radius. The field is private: it is looked for in the object's
// memory, where a double (or a float) holds 6 once the radius 3 is read.
#include <cstring>
#include <iostream>
#include <sstream>

#include "estructura.h"

// The learner's program, with its main out of the way of this test's own.
#define main radimet_main
#include "radimet.cpp"
#undef main

namespace {

bool holds_six(const calcular &object) {
    unsigned char bytes[sizeof(calcular)];
    std::memcpy(bytes, &object, sizeof bytes);
    for (std::size_t at = 0; at + sizeof(float) <= sizeof bytes; at += sizeof(float)) {
        double wide = 0;
        float narrow = 0;
        std::memcpy(&narrow, bytes + at, sizeof narrow);
        if (at + sizeof wide <= sizeof bytes && at % sizeof wide == 0) {
            std::memcpy(&wide, bytes + at, sizeof wide);
        }
        if (wide == 6 || narrow == 6) {
            return true;
        }
    }
    return false;
}

} // namespace

int main() {
    estructura::Report report("radimet-diametro, \u00ABel campo diametro\u00BB");
    if (report.require(sizeof(calcular) > 3 * sizeof(double),
                       "La clase calcular no tiene ning\u00FAn campo m\u00E1s. A\u00F1ade "
                       "double diametro; despu\u00E9s de longitud.")) {
        // entradaDatos reads the radius 3 from here, and writes its question there.
        std::istringstream typed("3\n");
        std::ostringstream shown;
        std::streambuf *keyboard = std::cin.rdbuf(typed.rdbuf());
        std::streambuf *screen = std::cout.rdbuf(shown.rdbuf());
        calcular1.entradaDatos();
        std::cin.rdbuf(keyboard);
        std::cout.rdbuf(screen);
        report.require(
            holds_six(calcular1),
            "Con el radio 3, entradaDatos no deja 6 en el campo diametro. Calc\u00FAlalo "
            "all\u00ED, dos veces el radio, junto al \u00E1rea y la longitud.");
    }
    return report.end();
}
