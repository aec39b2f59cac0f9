/*
 * Builds a list from integers up to a 0 or the end of the input, removes the last one, appends 99
 * and prints the list.
 */
#include "lista.h"
#include <cstdio>

int main() {
    // Both null is the state that the list functions treat as empty.
    Lista lista = {NULL, NULL};
    int valor;
    while (std::scanf("%d", &valor) == 1 && valor != 0) {
        agregar_al_final(&lista, valor);
    }
    quitar_ultimo(&lista);
    agregar_al_final(&lista, 99);
    mostrar(&lista);
    liberar(&lista);
    return 0;
}
