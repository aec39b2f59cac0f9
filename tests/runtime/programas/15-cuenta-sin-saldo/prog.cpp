/*
 * Reads a holder's name and a list of signed amounts, adds them to the balance and prints one of
 * two messages according to its sign.
 */
#include <stdio.h>

struct Cuenta {
    char titular[20];
    double saldo;
};

int main() {
    struct Cuenta cuenta;
    printf("Titular: ");
    if (scanf("%19s", cuenta.titular) != 1) {
        return 1;
    }
    int movimientos;
    if (scanf("%d", &movimientos) != 1) {
        return 1;
    }
    for (int i = 0; i < movimientos; i++) {
        double monto;
        // An amount that fails to parse is not added, though it still uses up one of the announced
        // movements.
        if (scanf("%lf", &monto) == 1) {
            cuenta.saldo += monto;
        }
    }
    // A balance of exactly 0 takes the else branch.
    if (cuenta.saldo < 0) {
        printf("%s está en rojo\n", cuenta.titular);
    } else {
        printf("%s tiene %.2f\n", cuenta.titular, cuenta.saldo);
    }
    return 0;
}
