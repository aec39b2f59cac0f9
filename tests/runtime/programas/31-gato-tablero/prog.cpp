/*
 * Fills a 3 by 3 board with dots, then plays three turns and prints the board after each one.
 */
#include <iostream>
using namespace std;

// An array parameter arrives as a pointer, so this reads the caller's board and not a copy.
void dibujar(char tablero[3][3]) {
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            cout << tablero[i][j];
        }
        cout << "\n";
    }
}

int main() {
    char tablero[3][3];
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            tablero[i][j] = '.';
        }
    }
    char jugador = 'X';
    for (int turno = 0; turno < 3; turno++) {
        int fila, columna;
        cout << "Jugador " << jugador << ", fila y columna (1 a 3): ";
        cin >> fila >> columna;
        tablero[fila][columna] = jugador;
        // Changes the player only after the mark is placed, which gives X, O, X over the three
        // turns.
        jugador = (jugador == 'X') ? 'O' : 'X';
        dibujar(tablero);
    }
    return 0;
}
