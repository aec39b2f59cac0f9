// What radimet-varios teaches beyond the screen: a method bool hayRadio() of calcular, which
// says whether the radius read is not 0.
#include <iostream>
#include <sstream>
#include <type_traits>
#include <utility>

#include "estructura.h"

// The learner's program, with its main out of the way of this test's own.
#define main radimet_main
#include "radimet.cpp"
#undef main

namespace {

template <typename T, typename = void> struct tells_radius : std::false_type {};
template <typename T>
struct tells_radius<
    T, std::enable_if_t<std::is_same<decltype(std::declval<T &>().hayRadio()), bool>::value>>
    : std::true_type {};

// What hayRadio() says once entradaDatos has read `typed`.
template <typename T> bool after(T &object, const char *typed) {
    std::istringstream keyboard(typed);
    std::ostringstream shown;
    std::streambuf *in = std::cin.rdbuf(keyboard.rdbuf());
    std::streambuf *out = std::cout.rdbuf(shown.rdbuf());
    std::cin.clear();
    object.entradaDatos();
    std::cin.rdbuf(in);
    std::cout.rdbuf(out);
    return object.hayRadio();
}

template <typename T> void check(estructura::Report &report, T &object) {
    if (!report.require(tells_radius<T>::value,
                        "Falta el m\u00E9todo bool hayRadio() de la clase calcular, que dice si el "
                        "radio es distinto de 0.")) {
        return;
    }
    if constexpr (tells_radius<T>::value) {
        const bool three = after(object, "3\n");
        const bool zero = after(object, "0\n");
        report.require(three && !zero,
                       std::string("hayRadio() debe decir si el radio es distinto de 0: ") +
                           "tras leer 3 dice " + (three ? "true" : "false") +
                           ", y tras leer 0 dice " + (zero ? "true" : "false") + ".");
    }
}

} // namespace

int main() {
    estructura::Report report("radimet-varios, \u00ABel m\u00E9todo hayRadio\u00BB");
    check(report, calcular1);
    return report.end();
}
