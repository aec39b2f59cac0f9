/*
 * Reads lines holding a name, a comma and an age until input ends, then prints the average age.
 */
#include <iostream>
#include <string>

struct Persona {
    std::string nombre;
    int edad;
};

Persona separar(const std::string &linea) {
    size_t coma = linea.find(',');
    Persona p;
    p.nombre = linea.substr(0, coma);
    p.edad = std::stoi(linea.substr(coma + 1));
    return p;
}

int main() {
    std::string linea;
    int suma_edades = 0;
    int cantidad = 0;
    while (std::getline(std::cin, linea)) {
        Persona p = separar(linea);
        suma_edades += p.edad;
        cantidad++;
    }
    if (cantidad > 0) {
        // Integer division drops the fraction: ages 20 and 25 give 45 / 2 = 22.
        std::cout << "Edad promedio: " << suma_edades / cantidad << "\n";
    }
    return 0;
}
