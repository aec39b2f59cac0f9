/*
 * Feeds integers from standard input to an Alcancia, then picks a message by comparing cuanto()
 * with 100.
 */
#include <iostream>

class Alcancia {
public:
    void depositar(int monedas) {
        total += monedas;
    }
    int cuanto() const {
        return total;
    }

private:
    int total;
};

int main() {
    Alcancia alcancia;
    int monedas;
    // Stops at end of input or at the first token that is not an integer.
    while (std::cin >> monedas) {
        alcancia.depositar(monedas);
    }
    if (alcancia.cuanto() > 100) {
        std::cout << "Ya podes comprar el regalo\n";
    } else {
        std::cout << "Tenes " << alcancia.cuanto() << " monedas\n";
    }
    return 0;
}
