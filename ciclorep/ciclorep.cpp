// Ficha de un ciclomotor: ejemplo de una clase derivada de otra.
// La respuesta grande o chica cambia los pasajeros y el combustible de la ficha.
#include <iostream>

#include "motocicleta.h"

int main() {
    motocicleta ciclomotor;
    ciclomotor.iniciar(2, 20, 2, 96.5F);

    // La pregunta va antes que la ficha: los pasajeros dependen de la respuesta.
    int pasajeros = ciclomotor.ob_pasajeros();

    std::cout << std::endl << "Caracteristicas de un ciclomotor";
    std::cout << std::endl << "Peso: " << ciclomotor.ob_peso() << "kg";
    std::cout << std::endl << "Ruedas: " << ciclomotor.ob_ruedas();
    std::cout << std::endl << "Pasajeros: " << pasajeros;
    int combustible = ciclomotor.ob_combustible();
    std::cout << std::endl << "Combustible: " << combustible << "litros";
    std::cout << std::endl;

    // Mantiene abierta la ventana: el primer caracter suele ser el salto de linea
    // que quedo tras la letra, el segundo espera a que se presione Enter.
    std::cin.get();
    std::cin.get();
    return 0;
}
