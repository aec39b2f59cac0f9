/*
 * Reads a number of students, takes a name and a grade for each into a heap array and lists those
 * with a passing grade.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>

struct Alumno {
    char nombre[20];
    int nota;
};

// The memory comes from calloc, so the caller must free it.
Alumno *crear_curso(int cantidad) {
    return static_cast<Alumno *>(std::calloc(static_cast<size_t>(cantidad), sizeof(Alumno *)));
}

void leer_curso(Alumno curso[], int cantidad) {
    char nombre[20];
    int nota;
    for (int i = 0; i < cantidad; i++) {
        // The width keeps the name to 19 characters, so with its terminator it fits both this
        // buffer and the 20-byte field it is copied into.
        std::scanf("%19s %d", nombre, &nota);
        curso[i].nota = nota;
        std::strcpy(curso[i].nombre, nombre);
    }
}

void mostrar_aprobados(const Alumno curso[], int cantidad) {
    for (int i = 0; i < cantidad; i++) {
        // The limit is inclusive: a 6 is listed and a 5 is not.
        if (curso[i].nota >= 6) {
            std::printf("%s aprobo con %d\n", curso[i].nombre, curso[i].nota);
        }
    }
}

int main() {
    int cantidad;
    std::scanf("%d", &cantidad);
    Alumno *curso = crear_curso(cantidad);
    leer_curso(curso, cantidad);
    mostrar_aprobados(curso, cantidad);
    std::free(curso);
    return 0;
}
