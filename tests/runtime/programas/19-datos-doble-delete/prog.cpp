/*
 * Reads a count and that many integers into an array made with new[], then hands it to a helper
 * for printing.
 */
#include <iostream>
using namespace std;

// Takes over ownership: datos must come from new[], and its memory is no longer valid for the
// caller afterwards.
void mostrar_y_liberar(int *datos, size_t n) {
    for (size_t i = 0; i < n; i++) {
        cout << datos[i] << " ";
    }
    cout << "\n";
    delete[] datos;
}

int main() {
    size_t n;
    cout << "¿Cuántos datos? ";
    cin >> n;
    int *datos = new int[n];
    for (size_t i = 0; i < n; i++) {
        cin >> datos[i];
    }
    mostrar_y_liberar(datos, n);
    delete[] datos;
    return 0;
}
