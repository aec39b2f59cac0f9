/*
 * Reads a list of integers and a target, then looks for the target by recursively narrowing a
 * range of indices.
 */
#include <iostream>
#include <vector>
using namespace std;

// The numbers must be in ascending order, and fin is inclusive: main passes the index of the last
// element.
bool buscar(const vector<int> &numeros, int buscado, size_t inicio, size_t fin) {
    if (inicio > fin) {
        return false;
    }
    // Integer division rounds down, so 0 and 4 give 2, while 0 and 1 give 0.
    size_t medio = (inicio + fin) / 2;
    if (numeros[medio] == buscado) {
        return true;
    }
    // In ascending order, a middle value below the target means the target can only be further
    // right.
    if (numeros[medio] < buscado) {
        return buscar(numeros, buscado, medio, fin);
    }
    return buscar(numeros, buscado, inicio, medio);
}

int main() {
    vector<int> numeros;
    size_t cantidad;
    cin >> cantidad;
    for (size_t i = 0; i < cantidad; i++) {
        int x;
        cin >> x;
        numeros.push_back(x);
    }
    int buscado;
    cin >> buscado;
    if (buscar(numeros, buscado, 0, numeros.size() - 1)) {
        cout << buscado << " está\n";
    } else {
        cout << buscado << " no está\n";
    }
    return 0;
}
