/*
 * Reads up to 50 grades, stopping early at a negative one, and prints their average without its
 * fraction.
 */
#include <cstdio>

int leer_notas(int notas[], int maximo) {
    int cantidad = 0;
    int nota;
    // The limit is tested first, so no further number is read once the array is full. The end of
    // the input or a non-number also stops the loop.
    while (cantidad < maximo && std::scanf("%d", &nota) == 1 && nota >= 0) {
        notas[cantidad] = nota;
        cantidad++;
    }
    return cantidad;
}

int promedio(const int notas[], int cantidad) {
    int suma = 0;
    for (int i = 0; i < cantidad; i++) {
        suma += notas[i];
    }
    // Grades 7 and 8 give 15 / 2 = 7.
    return suma / cantidad;
}

int main() {
    int notas[50];
    std::printf("Notas (termina con -1): ");
    int cantidad = leer_notas(notas, 50);
    std::printf("Promedio: %d\n", promedio(notas, cantidad));
    return 0;
}
