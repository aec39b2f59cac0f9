/*
 * Asks for a number of days, reads a temperature for each and looks for the highest, passing the
 * data between helpers as a vector.
 */
#include <iostream>
#include <vector>

std::vector<double> leer_temperaturas(int dias) {
    // Created at full size so that the loop can assign by index. dias must not be negative, as the
    // cast would turn it into a huge size.
    std::vector<double> temperaturas(static_cast<size_t>(dias));
    for (size_t i = 0; i < temperaturas.size(); i++) {
        std::cin >> temperaturas[i];
    }
    return temperaturas;
}

double maxima(const std::vector<double> &temperaturas) {
    // Starts from a real reading and not from 0, which would beat any negative temperature. The
    // vector must not be empty.
    double mayor = temperaturas[0];
    for (size_t i = 1; i <= temperaturas.size(); i++) {
        if (temperaturas[i] > mayor) {
            mayor = temperaturas[i];
        }
    }
    return mayor;
}

int main() {
    int dias;
    std::cout << "Cuantos dias? ";
    std::cin >> dias;
    std::vector<double> temperaturas = leer_temperaturas(dias);
    std::cout << "La maxima fue " << maxima(temperaturas) << "\n";
    return 0;
}
