// What ciclorep-camion teaches beyond the screen: a class camion derived from vehiculo, in
// motocicleta.h, with iniciar(int, float, float) and ob_carga(), that inherits ob_peso and
// ob_ruedas instead of writing them again.
#include <sstream>
#include <type_traits>
#include <utility>

// Declared before the learner's header, so that this test compiles whether the class is
// written or not, and can say so.
class camion;

#include "estructura.h"
#include "motocicleta.h"

namespace {

template <typename T, typename = void> struct is_complete : std::false_type {};
template <typename T> struct is_complete<T, decltype(void(sizeof(T)))> : std::true_type {};

template <typename T, typename = void> struct can_start : std::false_type {};
template <typename T>
struct can_start<T, decltype(void(std::declval<T &>().iniciar(6, 3500.0F, 8000.0F)))>
    : std::true_type {};

template <typename T, typename = void> struct starts_as_asked : std::false_type {};
template <typename T>
struct starts_as_asked<T, decltype(void(static_cast<void (T::*)(int, float, float)>(&T::iniciar)))>
    : std::true_type {};

template <typename T, typename = void> struct has_load : std::false_type {};
template <typename T>
struct has_load<T, decltype(void(static_cast<float (T::*)()>(&T::ob_carga)))> : std::true_type {};

template <typename T> void check(estructura::Report &report) {
    if (!report.require(is_complete<T>::value,
                        "Falta la clase camion. Escr\u00EDbela en motocicleta.h, despu\u00E9s de "
                        "la clase motocicleta.")) {
        return;
    }
    if constexpr (is_complete<T>::value) {
        if (!report.require(std::is_base_of<vehiculo, T>::value,
                            "camion no deriva de vehiculo. Empieza la clase as\u00ED: "
                            "class camion : public vehiculo {")) {
            return;
        }
        report.require(std::is_convertible<T *, vehiculo *>::value,
                       "camion deriva de vehiculo, pero no de forma p\u00FAblica: escribe "
                       "public delante de vehiculo, como en motocicleta.");
        report.require(
            std::is_same<decltype(&T::ob_peso), float (vehiculo::*)()>::value,
            "camion escribe otra vez ob_peso. B\u00F3rralo: camion lo hereda de vehiculo.");
        report.require(
            std::is_same<decltype(&T::ob_ruedas), int (vehiculo::*)()>::value,
            "camion escribe otra vez ob_ruedas. B\u00F3rralo: camion lo hereda de vehiculo.");
        const bool starts = report.require(
            starts_as_asked<T>::value,
            can_start<T>::value
                ? "El m\u00E9todo iniciar de camion debe ser void iniciar(int, float, float): "
                  "las ruedas, el peso y la carga."
                : "Falta el m\u00E9todo iniciar(int, float, float) de camion, que guarda las "
                  "ruedas, el peso y la carga.");
        const bool loads = report.require(
            has_load<T>::value,
            "Falta el m\u00E9todo float ob_carga() de camion, que devuelve la carga.");
        if constexpr (starts_as_asked<T>::value && has_load<T>::value) {
            if (starts && loads) {
                T truck;
                truck.iniciar(6, 3500.0F, 8000.0F);
                std::ostringstream got;
                got << truck.ob_ruedas() << ", " << truck.ob_peso() << " y " << truck.ob_carga();
                report.require(
                    got.str() == "6, 3500 y 8000",
                    "Tras iniciar(6, 3500, 8000), ob_ruedas(), ob_peso() y ob_carga() dan " +
                        got.str() + ", y deber\u00EDan dar 6, 3500 y 8000.");
            }
        }
    }
}

} // namespace

int main() {
    estructura::Report report("ciclorep-camion, \u00ABla clase camion\u00BB");
    check<camion>(report);
    return report.end();
}
