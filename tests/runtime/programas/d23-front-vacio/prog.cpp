/*
 * Reads a count and that many integers, filters out the odd ones and prints the first even number.
 */
#include <iostream>
#include <vector>

std::vector<int> leer_numeros(int cantidad) {
    std::vector<int> numeros;
    for (int i = 0; i < cantidad; i++) {
        int n;
        std::cin >> n;
        numeros.push_back(n);
    }
    return numeros;
}

// Returns a new vector with the even numbers in their original order. It is empty if there are
// none.
std::vector<int> solo_pares(const std::vector<int> &numeros) {
    std::vector<int> pares;
    for (int n : numeros) {
        // Zero and negative even numbers pass too: 7, 4, -2 gives 4, -2.
        if (n % 2 == 0) {
            pares.push_back(n);
        }
    }
    return pares;
}

int main() {
    int cantidad;
    std::cin >> cantidad;
    std::vector<int> numeros = leer_numeros(cantidad);
    std::vector<int> pares = solo_pares(numeros);
    // front() needs at least one element in pares.
    int primer_par = pares.front();
    std::cout << "El primer par es " << primer_par << "\n";
    return 0;
}
