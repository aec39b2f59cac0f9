/*
 * Adds up integers until -1, the end of the input or something that is not a number, then prints
 * their truncated average.
 */
#include <cstdio>

int promedio(int suma, int cantidad) {
    return suma / cantidad;
}

int main() {
    int suma = 0;
    int cantidad = 0;
    int valor;
    std::printf("Números (termina con -1): ");
    // The -1 is tested before the body runs, so it is neither added nor counted: 4, 5, -1 gives 9
    // / 2 = 4.
    while (std::scanf("%d", &valor) == 1 && valor != -1) {
        suma += valor;
        cantidad++;
    }
    std::printf("Promedio: %d\n", promedio(suma, cantidad));
    return 0;
}
