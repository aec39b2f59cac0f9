/*
 * Asks for a full name, strips the line break and greets with it.
 */
#include <cstdio>
#include <cstring>

void quitar_salto(char *linea) {
    size_t largo = std::strlen(linea);
    // Testing the length first keeps largo - 1 from wrapping round on an empty string. Text
    // without a final newline is left alone.
    if (largo > 0 && linea[largo - 1] == '\n') {
        linea[largo - 1] = '\0';
    }
}

void leer_nombre(char *destino) {
    std::printf("Tu nombre completo: ");
    std::fgets(destino, 100, stdin);
    quitar_salto(destino);
}

int main() {
    char nombre[20];
    leer_nombre(nombre);
    std::printf("Hola, %s!\n", nombre);
    return 0;
}
