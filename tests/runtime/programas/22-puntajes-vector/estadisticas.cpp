/*
 * Handles scores in two steps: filling a vector from standard input and adding up its elements in
 * an int.
 */
#include "estadisticas.h"
#include <iostream>

std::vector<int> leer_puntajes(std::size_t cantidad) {
    // The vector gets its full size here, which is what lets the loop assign by index.
    std::vector<int> puntajes(cantidad);
    for (std::size_t i = 0; i < cantidad; i++) {
        std::cin >> puntajes[i];
    }
    return puntajes;
}

int suma_puntajes(const std::vector<int> &puntajes) {
    int suma = 0;
    for (std::size_t i = 0; i <= puntajes.size(); i++) {
        suma += puntajes[i];
    }
    return suma;
}
