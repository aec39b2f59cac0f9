/*
 * Reads a name of up to 29 characters and builds a greeting by joining it to a fixed prefix.
 */
#include <stdio.h>
#include <string.h>

char *saludo(const char *nombre) {
    char texto[50];
    strcpy(texto, "Bienvenida, ");
    // The prefix has 12 characters, so a 29-character name brings the text to 42 of the 50 bytes,
    // terminator included.
    strcat(texto, nombre);
    char *resultado = texto;
    return resultado;
}

int main() {
    char nombre[30];
    printf("Nombre: ");
    if (scanf("%29s", nombre) != 1) {
        return 1;
    }
    char *mensaje = saludo(nombre);
    printf("%s\n", mensaje);
    return 0;
}
