// Area y longitud de una circunferencia: ejemplo de un objeto estatico de una clase.
// main solo llama, en orden, a los tres metodos del unico objeto calcular1.
#include <iostream>

// El valor de pi del programa; todos los resultados se calculan con el.
const double pi = 3.141516;

class calcular {
    double radio;
    double area;
    double longitud;

  public:
    void iniciar();
    void entradaDatos();
    void salidaDatos();
};

// Almacenamiento estatico: los tres campos empiezan valiendo 0.
calcular calcular1;

int main() {
    calcular1.iniciar();
    calcular1.entradaDatos();
    calcular1.salidaDatos();
    return 0;
}

void calcular::iniciar() {
    std::cout << "PROGRAMA QUE CALCULA EL AREA Y LONGITUD DE UNA CIRCUNFERENCIA\n\n";
}

void calcular::entradaDatos() {
    std::cout << "INTRODUZCA EL RADIO DE LA CIRCUNFERENCIA\n";
    // Se lee en una temporal: ante un numero fuera de rango, >> falla pero guarda algo
    // (segun la biblioteca, el maximo de double o infinito), y el radio debe quedar en 0.
    double leido = 0;
    if (std::cin >> leido) {
        radio = leido;
    }
    area = radio * pi * radio;
    longitud = radio * 6.283032; // 2 * pi
}

void calcular::salidaDatos() {
    std::cout << "AREA =\t\t" << area << "\n";
    std::cout << "LONGITUD =\t\t" << longitud << "\n\n";
}
