/*
 * Reads a holder, an opening balance and a deposit for a Cuenta created on the heap.
 */
#include <iostream>
#include <string>
#include "cuenta.h"

void cerrar(Cuenta *cuenta) {
    // Printing comes first because titular() and saldo() read the object that delete destroys.
    std::cout << "Cerrando la cuenta de " << cuenta->titular() << " con $" << cuenta->saldo() << "\n";
    delete cuenta;
}

int main() {
    std::string titular;
    double inicial, deposito;
    std::cin >> titular >> inicial >> deposito;
    Cuenta *cuenta = new Cuenta(titular, inicial);
    cerrar(cuenta);
    cuenta->depositar(deposito);
    std::cout << "Saldo final: $" << cuenta->saldo() << "\n";
    return 0;
}
