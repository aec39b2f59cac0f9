/*
 * Declares an account whose balance is set at construction and raised through depositar.
 */
#ifndef CUENTA_H
#define CUENTA_H

#include <string>

class Cuenta {
public:
    Cuenta(const std::string &titular, double saldo);
    void depositar(double monto);
    double saldo() const;
    const std::string &titular() const;

private:
    std::string titular_;
    double saldo_;
};

#endif
