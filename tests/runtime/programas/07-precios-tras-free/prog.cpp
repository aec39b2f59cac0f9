/*
 * Reads a count and that many prices into a heap array, then adds them up and prints the total
 * with two decimals.
 */
#include <cstdio>
#include <cstdlib>

// Returns memory from malloc that the caller must free. n must be positive, which main checks.
double *leer_precios(int n) {
    double *precios = static_cast<double *>(std::malloc(sizeof(double) * static_cast<size_t>(n)));
    for (int i = 0; i < n; i++) {
        std::scanf("%lf", &precios[i]);
    }
    return precios;
}

double total(const double *precios, int n) {
    double suma = 0;
    for (int i = 0; i < n; i++) {
        suma += precios[i];
    }
    return suma;
}

int main() {
    int n;
    std::printf("¿Cuántos precios? ");
    if (std::scanf("%d", &n) != 1 || n <= 0) {
        return 1;
    }
    double *precios = leer_precios(n);
    // The sum is taken while the array is still allocated, so suma can be printed after the free.
    double suma = total(precios, n);
    std::free(precios);
    std::printf("Total: %.2f\n", suma);
    std::printf("El primero costaba %.2f\n", precios[0]);
    return 0;
}
