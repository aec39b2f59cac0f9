/*
 * Reads words until the input ends, keeps the long ones and prints how many there are, followed by
 * the last of them.
 */
#include <iostream>
#include <string>
#include <vector>

std::vector<std::string> leer_palabras() {
    std::vector<std::string> palabras;
    std::string palabra;
    while (std::cin >> palabra) {
        palabras.push_back(palabra);
    }
    return palabras;
}

std::vector<std::string> filtrar_largas(const std::vector<std::string> &palabras, size_t minimo) {
    std::vector<std::string> largas;
    for (const std::string &p : palabras) {
        // The limit is inclusive and size() counts bytes: with a minimo of 10, a 10-letter ASCII
        // word is kept and a 9-letter one is not.
        if (p.size() >= minimo) {
            largas.push_back(p);
        }
    }
    return largas;
}

int main() {
    std::vector<std::string> palabras = leer_palabras();
    std::vector<std::string> largas = filtrar_largas(palabras, 10);
    std::cout << "Hay " << largas.size() << " palabras largas\n";
    // Filtering keeps the input order, so back() is the last long word typed. It needs at least
    // one element.
    std::cout << "La ultima es: " << largas.back() << "\n";
    return 0;
}
