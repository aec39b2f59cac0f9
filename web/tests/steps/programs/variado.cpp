// Un programa de prueba del paso a paso: recursion, punteros y referencias, una clase derivada
// con una funcion virtual, un estatico local, cadenas y vectores, y arreglos con y sin valores.
#include <iostream>
#include <string>
#include <vector>

namespace tienda {
int ventas[3] = {5, 7, 9};
}

class Figura {
  protected:
    double area = 0;

  public:
    virtual ~Figura() = default;
    virtual double calcular() { return area; }
};

class Cuadrado : public Figura {
    double lado;

  public:
    explicit Cuadrado(double l) : lado(l) {}
    double calcular() override {
        area = lado * lado;
        return area;
    }
};

int factorial(int n) {
    if (n <= 1) {
        return 1;
    }
    int resto = factorial(n - 1);
    return n * resto;
}

int contar() {
    static int veces = 0;
    veces++;
    return veces;
}

void duplicar(int &r, int *p) {
    r = r * 2;
    *p = *p * 2;
}

int main() {
    int a = 3;
    int b = 4;
    int *pb = &b;
    duplicar(a, pb);
    int tabla[3][3] = {};
    int huecos[4];
    huecos[1] = 7;
    Cuadrado cuadro(1.5);
    Figura *figura = &cuadro;
    double superficie = figura->calcular();
    int fact = factorial(3);
    // Dos llamadas en una linea: dos marcos, uno tras otro, sin un paso de main entre ellos.
    int llamadas = contar() + contar();
    int suma = 0;
    // Un bucle escrito en una linea: un solo paso.
    // clang-format off
    for (int k = 1; k <= 3; k++) suma += k;
    // clang-format on
    std::string nombre = "Ana";
    std::string largo = "una cadena bastante larga";
    std::vector<int> lista = {4, 5};
    lista.push_back(6);
    char letra = 'x';
    float peso = 0.1F;
    bool listo = a > 5;
    std::cout << a << b << tabla[1][1] << huecos[1] << superficie << fact << llamadas << suma
              << nombre << largo << lista[2] << letra << peso << listo << tienda::ventas[1]
              << std::endl;
    return 0;
}
