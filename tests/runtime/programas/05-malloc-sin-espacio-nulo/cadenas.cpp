/*
 * Provides the string-copy helper, whose result comes from malloc and so belongs to the caller.
 */
#include <stdlib.h>
#include <string.h>
#include "cadenas.h"

char *duplicar(const char *texto) {
    char *copia = static_cast<char *>(malloc(strlen(texto)));
    strcpy(copia, texto);
    return copia;
}
