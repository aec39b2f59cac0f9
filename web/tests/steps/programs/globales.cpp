// Variables globales y estaticas, usadas y sin usar: todas tienen su valor desde el principio.
#include <iostream>

char letra = 'x';
double numeroPi = 3.14159;
int usada = 7;
int tabla[4] = {2, 4, 6, 8};
bool listo = true;

int contar() {
    [[maybe_unused]] static int sinUsar = 456;
    static int veces = 0;
    veces++;
    return veces;
}

int main() {
    int total = 0;
    for (int i = 0; i < 3; i++) {
        total += contar();
    }
    std::cout << total + usada << "\n";
    return 0;
}
