/*
 * Implements a last-in, first-out stack of integers over an array.
 */
#include "pila.h"

Pila::Pila() : tope(0), datos() {}

void Pila::apilar(int valor) {
    datos[tope] = valor;
    tope++;
}

int Pila::desapilar() {
    tope--;
    return datos[tope];
}

bool Pila::vacia() const {
    return tope == 0;
}
