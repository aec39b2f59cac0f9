// Una cadena y un vector que crecen mientras el programa avanza.
#include <iostream>
#include <string>
#include <vector>

int main() {
    std::string nombre = "Ana";
    std::vector<int> notas;
    notas.push_back(7);
    notas.push_back(9);
    nombre += " Paz";
    int total = 0;
    for (int nota : notas) {
        total += nota;
    }
    std::cout << nombre << " " << total << "\n";
    return 0;
}
