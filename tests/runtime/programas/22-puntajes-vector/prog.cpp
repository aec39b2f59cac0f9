/*
 * Asks for a number of players and prints a total, leaving the reading and the adding to helpers.
 */
#include <iostream>
#include "estadisticas.h"

int main() {
    std::size_t cantidad;
    std::cout << "¿Cuántos jugadores? ";
    std::cin >> cantidad;
    std::vector<int> puntajes = leer_puntajes(cantidad);
    std::cout << "Total: " << suma_puntajes(puntajes) << "\n";
    return 0;
}
