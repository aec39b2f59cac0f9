/*
 * Reads an integer and prints its factorial as an int built up by repeated multiplication.
 */
#include <cstdio>

int factorial(int n) {
    int resultado = 1;
    // Multiplying by 1 is skipped, and an n of 0 leaves the result at 1.
    for (int i = 2; i <= n; i++) {
        resultado = resultado * i;
    }
    return resultado;
}

int main() {
    int numero;
    std::printf("Numero: ");
    if (std::scanf("%d", &numero) != 1) {
        return 1;
    }
    std::printf("%d! = %d\n", numero, factorial(numero));
    return 0;
}
