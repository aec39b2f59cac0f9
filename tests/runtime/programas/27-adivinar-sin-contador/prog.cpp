/*
 * Compares typed words with a fixed secret and ends with a message that depends on whether one
 * matched.
 */
#include <iostream>
#include <string>
using namespace std;

int main() {
    const string secreta = "gato";
    string intento;
    int intentos = 0;
    bool acerto = false;
    while (intentos < 3 && !acerto) {
        cout << "Adivina la palabra: ";
        cin >> intento;
        // The comparison is exact and case-sensitive, so Gato would not match.
        if (intento == secreta) {
            acerto = true;
        }
    }
    if (acerto) {
        cout << "¡Bien!\n";
    } else {
        // Reached without a match, so the secret is revealed.
        cout << "Era " << secreta << "\n";
    }
    return 0;
}
