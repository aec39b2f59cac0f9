/*
 * Reads a count and that many integers into a heap array, sorts them by swapping neighbours and
 * prints them.
 */
#include <cstdio>
#include <cstdlib>

// Takes addresses so that the swap reaches the array itself. aux keeps the first value, which the
// next assignment overwrites.
void intercambiar(int *a, int *b) {
    int aux = *a;
    *a = *b;
    *b = aux;
}

void ordenar(int datos[], int n) {
    // With n of 0 or 1 there is no pass at all.
    for (int pasada = 0; pasada < n - 1; pasada++) {
        for (int j = 0; j < n - pasada; j++) {
            // The strict comparison leaves equal neighbours where they are.
            if (datos[j] > datos[j + 1]) {
                intercambiar(&datos[j], &datos[j + 1]);
            }
        }
    }
}

int main() {
    int n;
    std::scanf("%d", &n);
    int *datos = static_cast<int *>(std::malloc(static_cast<size_t>(n) * sizeof(int)));
    for (int i = 0; i < n; i++) {
        std::scanf("%d", &datos[i]);
    }
    ordenar(datos, n);
    for (int i = 0; i < n; i++) {
        std::printf("%d ", datos[i]);
    }
    std::printf("\n");
    std::free(datos);
    return 0;
}
