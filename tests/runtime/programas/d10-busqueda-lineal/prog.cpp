/*
 * Reads six integers and a target, then reports a position or that there is none.
 */
#include <cstdio>

#define CANTIDAD 6

// Returns the index of the first match, counted from 0, or -1. In 5, 8, 8 a search for 8 gives 1.
int buscar(const int lista[], int n, int buscado) {
    for (int i = 0; i <= n; i++) {
        if (lista[i] == buscado) {
            return i;
        }
    }
    return -1;
}

int main() {
    int numeros[CANTIDAD];
    for (int i = 0; i < CANTIDAD; i++) {
        std::scanf("%d", &numeros[i]);
    }
    int buscado;
    std::scanf("%d", &buscado);
    int posicion = buscar(numeros, CANTIDAD, buscado);
    // Index 0 is a valid match, so the test must accept it.
    if (posicion >= 0) {
        std::printf("Esta en la posicion %d\n", posicion);
    } else {
        std::printf("No esta\n");
    }
    return 0;
}
