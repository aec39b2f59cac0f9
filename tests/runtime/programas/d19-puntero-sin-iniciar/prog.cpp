/*
 * Passes a student record by pointer to one function that reads it and another that prints it.
 */
#include <cstdio>

struct Alumno {
    // Only a pointer: the struct itself has no room for the characters.
    char *nombre;
    int edad;
};

void leer_alumno(Alumno *a) {
    std::printf("Nombre y edad: ");
    std::scanf("%s", a->nombre);
    std::scanf("%d", &a->edad);
}

void mostrar_alumno(const Alumno *a) {
    std::printf("%s tiene %d anios\n", a->nombre, a->edad);
}

int main() {
    Alumno alumno;
    leer_alumno(&alumno);
    mostrar_alumno(&alumno);
    return 0;
}
