/*
 * Reads one word and has a helper write its characters in reverse into a buffer supplied by the
 * caller.
 */
#include <stdio.h>
#include <string.h>

void invertir(char destino[], const char origen[]) {
    size_t largo = strlen(origen);
    for (size_t i = 0; i < largo; i++) {
        // With largo 4, i = 0 takes origen[3] and i = 3 takes origen[0].
        destino[i] = origen[largo - 1 - i];
    }
    destino[largo] = '\0';
}

int main() {
    char palabra[32];
    char al_reves[6];
    printf("Escribe una palabra: ");
    if (scanf("%31s", palabra) != 1) {
        return 1;
    }
    invertir(al_reves, palabra);
    printf("Al revés: %s\n", al_reves);
    return 0;
}
