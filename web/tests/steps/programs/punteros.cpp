// Punteros al medio de un arreglo y referencias a sus elementos.
#include <iostream>

int sumarDesde(const int *p, int cuantos) {
    int suma = 0;
    for (int i = 0; i < cuantos; i++) {
        suma += p[i];
    }
    return suma;
}

int main() {
    int datos[6] = {3, 1, 4, 1, 5, 9};
    int *medio = datos + 2;
    int *nulo = nullptr;
    int &tercero = datos[2];
    tercero = 40;
    int suma = sumarDesde(medio, 3);
    medio++;
    *medio = 10;
    std::cout << suma << " " << datos[3] << " " << (nulo == nullptr) << "\n";
    return 0;
}
