/*
 * Reads a table of 3 rows by 4 columns, row by row, and prints one total line per row.
 */
#include <stdio.h>

#define FILAS 3
#define COLUMNAS 4

int main() {
    int ventas[FILAS][COLUMNAS];
    for (int f = 0; f < FILAS; f++) {
        for (int c = 0; c < COLUMNAS; c++) {
            scanf("%d", &ventas[f][c]);
        }
    }
    for (int f = 0; f < FILAS; f++) {
        // Declared inside the outer loop so that each row starts again from zero.
        int total = 0;
        for (int c = 0; c <= COLUMNAS; c++) {
            total += ventas[f][c];
        }
        // Rows are indexed from 0 but shown from 1.
        printf("Sucursal %d: %d\n", f + 1, total);
    }
    return 0;
}
