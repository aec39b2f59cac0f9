/*
 * Reads up to 31 sales amounts and prints their total.
 */
#include <cstdio>

int leer_ventas(int ventas[], int maximo) {
    int n = 0;
    // n is both the next free index and the count so far, so it grows only after a successful
    // read. The limit is tested before ventas[n] is used.
    while (n < maximo && std::scanf("%d", &ventas[n]) == 1) {
        n++;
    }
    return n;
}

int sumar_ventas(const int ventas[], int n) {
    int total = 0;
    // With no sales read, the total is 0.
    for (int i = 0; i < n; i++) {
        total += ventas[i];
    }
    return total;
}

int main() {
    int ventas[31];
    int dias = leer_ventas(ventas, 31);
    std::printf("Total del mes: %d pesos\n", sumar_ventas(ventas, dias));
    return 0;
}
