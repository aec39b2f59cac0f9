/*
 * Reads a number, multiplies from 2 up to it in an int and prints the product.
 */
#include <stdio.h>

int factorial(int n) {
    int resultado = 1;
    // For n below 2 the loop is skipped and the result stays 1. For n = 4 it goes 2, 6, 24.
    for (int i = 2; i <= n; i++) {
        resultado = resultado * i;
    }
    return resultado;
}

int main() {
    int n;
    printf("Número: ");
    if (scanf("%d", &n) != 1) {
        return 1;
    }
    printf("%d! = %d\n", n, factorial(n));
    return 0;
}
