/*
 * Reads a base and an exponent and prints the power, worked out by a function that calls itself.
 */
#include <cstdio>

long potencia(long base, int exponente) {
    // Each call lowers the exponent by one until this case returns 1: base 3 with exponent 2 gives
    // 3 * (3 * 1) = 9.
    if (exponente == 0) {
        return 1;
    }
    return base * potencia(base, exponente - 1);
}

int main() {
    long base;
    int exponente;
    std::printf("Base y exponente: ");
    std::scanf("%ld %d", &base, &exponente);
    std::printf("%ld elevado a %d = %ld\n", base, exponente, potencia(base, exponente));
    return 0;
}
