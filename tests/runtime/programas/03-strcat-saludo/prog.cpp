/*
 * Reads a name as a whole line, so inner spaces are kept, and joins it to a fixed greeting.
 */
#include <cstdio>
#include <cstring>

int main() {
    char saludo[16] = "Hola, ";
    char nombre[64];
    std::printf("Tu nombre: ");
    if (std::fgets(nombre, sizeof nombre, stdin) == NULL) {
        return 1;
    }
    // fgets keeps the newline. strcspn gives its index, or the string length if there is none, and
    // then the write just puts a terminator over the existing one.
    nombre[std::strcspn(nombre, "\n")] = '\0';
    std::strcat(saludo, nombre);
    std::printf("%s\n", saludo);
    return 0;
}
