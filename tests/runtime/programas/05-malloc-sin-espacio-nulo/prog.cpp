/*
 * Reads one word, passes it to duplicar, prints the result and frees it.
 */
#include <stdio.h>
#include <stdlib.h>
#include "cadenas.h"

int main() {
    char ciudad[40];
    printf("Ciudad: ");
    // The width leaves one byte of ciudad for the terminator.
    if (scanf("%39s", ciudad) != 1) {
        return 1;
    }
    char *guardada = duplicar(ciudad);
    printf("Guardé: %s\n", guardada);
    free(guardada);
    return 0;
}
