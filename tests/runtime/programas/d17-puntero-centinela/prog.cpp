/*
 * Reads five integers and adds up the values that come before the first 0.
 */
#include <cstdio>

const int CANTIDAD = 5;

void leer_valores(int valores[], int n) {
    for (int i = 0; i < n; i++) {
        std::scanf("%d", &valores[i]);
    }
}

// No length is passed, so the array must contain a 0 to end the sum: 4, 6, 0, 9, 1 gives 10.
int sumar_hasta_cero(const int *p) {
    int suma = 0;
    while (*p != 0) {
        suma += *p;
        p++;
    }
    return suma;
}

int main() {
    int valores[CANTIDAD];
    leer_valores(valores, CANTIDAD);
    std::printf("Suma: %d\n", sumar_hasta_cero(valores));
    return 0;
}
