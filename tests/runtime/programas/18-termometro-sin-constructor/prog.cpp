/*
 * Reads numbers until the input ends or fails to parse, and passes each to an object that compares
 * it with the two limits printed at the end.
 */
#include <iostream>
using namespace std;

class Termometro {
public:
    double minima;
    double maxima;

    void registrar(double t) {
        if (t < minima) {
            minima = t;
        }
        // This test is separate from the one above, so a single reading can change both limits.
        if (t > maxima) {
            maxima = t;
        }
    }
};

int main() {
    Termometro termometro;
    double valor;
    while (cin >> valor) {
        termometro.registrar(valor);
    }
    cout << "Mínima: " << termometro.minima << "\n";
    cout << "Máxima: " << termometro.maxima << "\n";
    return 0;
}
