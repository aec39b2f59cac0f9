/*
 * Asks for a number of people, reads an age for each and looks for the largest.
 */
#include <iostream>

int main() {
    int edades[5];
    int cantidad;
    std::cout << "¿Cuántas personas? ";
    std::cin >> cantidad;
    for (int i = 0; i < cantidad; i++) {
        std::cout << "Edad " << i + 1 << ": ";
        std::cin >> edades[i];
    }
    // Taking the first age as the starting maximum lets the comparison begin at index 1. It needs
    // at least one age to have been read.
    int mayor = edades[0];
    for (int i = 1; i < cantidad; i++) {
        if (edades[i] > mayor) {
            mayor = edades[i];
        }
    }
    std::cout << "La mayor es " << mayor << "\n";
    return 0;
}
