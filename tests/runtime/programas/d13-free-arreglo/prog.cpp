/*
 * Reads one word into a local buffer and prints it with its length.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Returns the pointer it was given, or NULL if nothing was read, and allocates nothing. espacio
// needs 50 bytes: 49 characters and the terminator.
char *leer_palabra(char *espacio) {
    if (std::scanf("%49s", espacio) != 1) {
        return NULL;
    }
    return espacio;
}

void liberar_palabra(char *palabra) {
    std::free(palabra);
}

int main() {
    char buffer[50];
    char *palabra = leer_palabra(buffer);
    if (palabra != NULL) {
        std::printf("Leiste: %s (%zu letras)\n", palabra, std::strlen(palabra));
        liberar_palabra(palabra);
    }
    return 0;
}
