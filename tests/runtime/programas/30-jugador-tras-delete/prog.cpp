/*
 * Creates a named player on the heap and adds the numbers read to its score until the input ends
 * or fails to parse.
 */
#include <iostream>
#include <string>
using namespace std;

class Jugador {
public:
    string nombre;
    int puntos;

    void sumar(int p) {
        puntos += p;
    }
};

// Returns an object made with new, so the caller has to delete it.
Jugador *crear(const string &nombre) {
    Jugador *j = new Jugador;
    j->nombre = nombre;
    // The class gives puntos no starting value, so it must be set before sumar adds to it.
    j->puntos = 0;
    return j;
}

int main() {
    string nombre;
    cin >> nombre;
    Jugador *jugador = crear(nombre);
    int p;
    while (cin >> p) {
        jugador->sumar(p);
    }
    delete jugador;
    cout << jugador->nombre << " terminó con " << jugador->puntos << " puntos\n";
    return 0;
}
