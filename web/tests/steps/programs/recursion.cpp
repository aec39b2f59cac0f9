// Una funcion que se llama a si misma: cada llamada tiene su marco y sus variables.
#include <iostream>

int factorial(int n) {
    if (n <= 1) {
        return 1;
    }
    int resto = factorial(n - 1);
    return n * resto;
}

int main() {
    int n = 0;
    std::cin >> n;
    int resultado = factorial(n);
    std::cout << resultado << "\n";
    return 0;
}
