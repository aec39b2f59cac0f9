/*
 * Reads a count and that many grades, then prints their average.
 */
#include <iostream>

void leer_notas(int notas[], int cantidad) {
    for (int i = 0; i < cantidad; i++) {
        std::cin >> notas[i];
    }
}

double promedio(const int notas[], int cantidad) {
    int suma = 0;
    for (int i = 0; i < cantidad; i++) {
        suma += notas[i];
    }
    // The cast happens before the division, so grades 7 and 8 give 15 / 2 = 7.5 rather than 7.
    return static_cast<double>(suma) / cantidad;
}

int main() {
    int notas[5];
    int cantidad;
    std::cout << "Cuantas notas? ";
    std::cin >> cantidad;
    leer_notas(notas, cantidad);
    std::cout << "Promedio: " << promedio(notas, cantidad) << "\n";
    return 0;
}
