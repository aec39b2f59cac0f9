/*
 * Implements an account as a stored name and balance; depositar adds monto whatever its sign.
 */
#include "cuenta.h"

Cuenta::Cuenta(const std::string &titular, double saldo) : titular_(titular), saldo_(saldo) {}

void Cuenta::depositar(double monto) {
    saldo_ += monto;
}

double Cuenta::saldo() const {
    return saldo_;
}

const std::string &Cuenta::titular() const {
    return titular_;
}
