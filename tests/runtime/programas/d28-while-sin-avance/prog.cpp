/*
 * Reads an integer and prints whether es_primo accepts it.
 */
#include <iostream>

bool es_primo(int n) {
    if (n < 2) {
        return false;
    }
    int divisor = 2;
    // For n = 2 the condition is false at once, so 2 counts as prime.
    while (divisor < n) {
        if (n % divisor == 0) {
            return false;
        }
    }
    return true;
}

int main() {
    int n;
    std::cout << "Numero: ";
    std::cin >> n;
    if (es_primo(n)) {
        std::cout << n << " es primo\n";
    } else {
        std::cout << n << " no es primo\n";
    }
    return 0;
}
