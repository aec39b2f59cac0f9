/*
 * Reads the dimensions of a table and its values row by row, then prints one numbered sum line per
 * column.
 */
#include <iostream>
#include <vector>
using namespace std;

int main() {
    size_t filas, columnas;
    cin >> filas >> columnas;
    // Builds filas separate rows of columnas zeros each, so the first index of tabla is the row
    // and the second the column.
    vector<vector<int>> tabla(filas, vector<int>(columnas));
    for (size_t i = 0; i < filas; i++) {
        for (size_t j = 0; j < columnas; j++) {
            cin >> tabla[i][j];
        }
    }
    for (size_t j = 0; j < columnas; j++) {
        int suma = 0;
        for (size_t i = 0; i < filas; i++) {
            suma += tabla[j][i];
        }
        cout << "Columna " << j + 1 << ": " << suma << "\n";
    }
    return 0;
}
