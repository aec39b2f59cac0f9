/*
 * Reads a word and a position and prints the letter found there.
 */
#include <iostream>
#include <string>
using namespace std;

int main() {
    string palabra;
    size_t posicion;
    cout << "Palabra: ";
    cin >> palabra;
    cout << "¿Qué letra quieres ver? ";
    cin >> posicion;
    // Positions count from 1, so 1 selects palabra[0]. With gato, position 3 gives t.
    cout << "La letra " << posicion << " es " << palabra[posicion - 1] << "\n";
    return 0;
}
