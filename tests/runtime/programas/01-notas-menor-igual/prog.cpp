/*
 * Asks for a count, reads that many grades into a local array and prints an integer quotient, so
 * any fraction is dropped.
 */
#include <cstdio>

int main() {
    int notas[5];
    int cantidad;
    std::printf("¿Cuántas notas? ");
    if (std::scanf("%d", &cantidad) != 1) {
        return 1;
    }
    for (int i = 0; i < cantidad; i++) {
        std::scanf("%d", &notas[i]);
    }
    int suma = 0;
    for (int i = 0; i <= cantidad; i++) {
        suma += notas[i];
    }
    std::printf("Promedio: %d\n", suma / cantidad);
    return 0;
}
