/*
 * Looks up a student by name in a fixed table of three entries, using a linear search.
 */
#include <stdio.h>
#include <string.h>

struct Alumno {
    char nombre[20];
    int edad;
};

// Returns the first exact, case-sensitive match, or NULL when no name matches. The pointer refers
// to an element of the caller's array, not to a copy.
struct Alumno *buscar(struct Alumno lista[], int cantidad, const char *nombre) {
    for (int i = 0; i < cantidad; i++) {
        if (strcmp(lista[i].nombre, nombre) == 0) {
            return &lista[i];
        }
    }
    return NULL;
}

int main() {
    struct Alumno curso[3] = {{"Ana", 19}, {"Bruno", 21}, {"Carla", 20}};
    char buscado[20];
    printf("¿A quién buscas? ");
    if (scanf("%19s", buscado) != 1) {
        return 1;
    }
    struct Alumno *encontrado = buscar(curso, 3, buscado);
    printf("%s tiene %d años\n", encontrado->nombre, encontrado->edad);
    return 0;
}
