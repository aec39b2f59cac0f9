/*
 * Reads a table of 2 rows and 3 columns and prints a total.
 */
#include <cstdio>

const int FILAS = 2;
const int COLUMNAS = 3;

// The table arrives as a pointer to its first row, so the values go straight into the caller's
// array.
void leer_tabla(int tabla[FILAS][COLUMNAS]) {
    for (int i = 0; i < FILAS; i++) {
        for (int j = 0; j < COLUMNAS; j++) {
            // Input is taken row by row: the first three numbers fill row 0.
            std::scanf("%d", &tabla[i][j]);
        }
    }
}

int sumar_todo(int tabla[FILAS][COLUMNAS]) {
    int total = 0;
    for (int i = 0; i < COLUMNAS; i++) {
        for (int j = 0; j < FILAS; j++) {
            total += tabla[i][j];
        }
    }
    return total;
}

int main() {
    int tabla[FILAS][COLUMNAS];
    leer_tabla(tabla);
    std::printf("Total: %d\n", sumar_todo(tabla));
    return 0;
}
