/*
 * Reads a word, converts a duplicate of it to capitals and prints both.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>

char *duplicar(const char *texto) {
    char *copia = static_cast<char *>(std::malloc(std::strlen(texto)));
    std::strcpy(copia, texto);
    return copia;
}

// Works in place and changes only the letters a to z.
void a_mayusculas(char *texto) {
    for (int i = 0; texto[i] != '\0'; i++) {
        if (texto[i] >= 'a' && texto[i] <= 'z') {
            // Keeps the distance from the start of the alphabet: 'c' is 2 places after 'a', so it
            // becomes 'C'.
            texto[i] = static_cast<char>(texto[i] - 'a' + 'A');
        }
    }
}

int main() {
    char palabra[50];
    std::scanf("%49s", palabra);
    // Converting a duplicate leaves palabra as typed for the printed line.
    char *grande = duplicar(palabra);
    a_mayusculas(grande);
    std::printf("%s -> %s\n", palabra, grande);
    std::free(grande);
    return 0;
}
