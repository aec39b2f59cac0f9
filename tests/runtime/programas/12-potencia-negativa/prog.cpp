/*
 * Reads a base and an exponent and computes the power by recursion, with one multiplication per
 * level.
 */
#include <stdio.h>

long potencia(long base, int exponente) {
    // Exponent 0 ends the recursion: base 2 with exponent 3 unwinds as 2 * (2 * (2 * 1)) = 8.
    if (exponente == 0) {
        return 1;
    }
    return base * potencia(base, exponente - 1);
}

int main() {
    long base;
    int exponente;
    printf("Base y exponente: ");
    if (scanf("%ld %d", &base, &exponente) != 2) {
        return 1;
    }
    printf("%ld^%d = %ld\n", base, exponente, potencia(base, exponente));
    return 0;
}
