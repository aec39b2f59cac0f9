/*
 * Pushes integers until a read fails, then pops until empty, so 1 2 3 prints as 3 2 1.
 */
#include <iostream>
#include "pila.h"

void invertir_entrada(Pila &pila) {
    int numero;
    while (std::cin >> numero) {
        pila.apilar(numero);
    }
}

int main() {
    Pila pila;
    invertir_entrada(pila);
    std::cout << "Al reves:";
    while (!pila.vacia()) {
        std::cout << " " << pila.desapilar();
    }
    std::cout << "\n";
    return 0;
}
