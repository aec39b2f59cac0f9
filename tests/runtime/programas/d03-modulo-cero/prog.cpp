/*
 * Counts the numbers in a range that a divisor divides exactly.
 */
#include <cstdio>

bool es_multiplo(int numero, int divisor) {
    return numero % divisor == 0;
}

int contar_multiplos(int desde, int hasta, int divisor) {
    int cuenta = 0;
    // Both ends are included: 1 to 10 with divisor 3 counts 3, 6 and 9. If desde is greater than
    // hasta, the count is 0.
    for (int n = desde; n <= hasta; n++) {
        if (es_multiplo(n, divisor)) {
            cuenta++;
        }
    }
    return cuenta;
}

int main() {
    int desde, hasta, divisor;
    std::printf("Desde, hasta y divisor: ");
    std::scanf("%d %d %d", &desde, &hasta, &divisor);
    std::printf("Hay %d multiplos\n", contar_multiplos(desde, hasta, divisor));
    return 0;
}
