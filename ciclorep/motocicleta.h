// Clases de la ficha del ciclomotor: motocicleta hereda de vehiculo el peso y las ruedas.
#ifndef CICLOREP_MOTOCICLETA_H
#define CICLOREP_MOTOCICLETA_H

#include <iostream>

class vehiculo {
  protected:
    // Protegidos para que la clase derivada los rellene en su iniciar.
    float peso;
    int ruedas;

  public:
    float ob_peso() { return peso; }
    int ob_ruedas() { return ruedas; }
};

class motocicleta : public vehiculo {
    int pasajeros;
    int combustible;
    char tipo;

  public:
    void iniciar(int p, int c, int r, float pe) {
        pasajeros = p;
        combustible = c;
        ruedas = r;
        peso = pe;
        // Ninguna letra todavia: si la entrada acaba sin respuesta, no se ajusta nada.
        tipo = '\0';
    }

    // Pregunta el tipo y ajusta los pasajeros; cada llamada vuelve a preguntar.
    int ob_pasajeros() {
        std::cout << std::endl << "Que tipo de moto es ?";
        std::cout << std::endl << "Grande: Pulse G - Chica: Pulse C\\n";
        std::cin >> tipo;
        // Una moto grande conserva sus pasajeros.
        if (tipo == 'c' || tipo == 'C') {
            pasajeros--;
        }
        return pasajeros;
    }

    // Ajusta el combustible segun la letra que ya leyo ob_pasajeros.
    int ob_combustible() {
        if (tipo == 'g' || tipo == 'G') {
            combustible += 20;
        }
        if (tipo == 'c' || tipo == 'C') {
            combustible = 20;
        }
        return combustible;
    }
};

#endif
