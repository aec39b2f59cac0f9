/*
 * Asks for the number of players, takes in their scores and prints the best one.
 */
#include <iostream>
#include <vector>

// The reference makes the values go into the caller's vector. Its size is not changed here.
void leer_puntajes(std::vector<int> &puntajes, int cantidad) {
    for (int i = 0; i < cantidad; i++) {
        std::cin >> puntajes[static_cast<size_t>(i)];
    }
}

int mejor_puntaje(const std::vector<int> &puntajes) {
    // Starts from the first score, so the vector must not be empty and negative scores can still
    // win.
    int mejor = puntajes[0];
    for (int p : puntajes) {
        if (p > mejor) {
            mejor = p;
        }
    }
    return mejor;
}

int main() {
    int cantidad;
    std::cout << "Cuantos jugadores? ";
    std::cin >> cantidad;
    std::vector<int> puntajes;
    leer_puntajes(puntajes, cantidad);
    std::cout << "Mejor puntaje: " << mejor_puntaje(puntajes) << "\n";
    return 0;
}
