// A planted fault for the fuzz suite: it reads one cell past the end of an array, which does
// not crash without a sanitizer. The fuzz test of this program passes only if it is found.
#include <iostream>

int main() {
    int celdas[4] = {1, 2, 3, 4};
    int indice = 0;
    long long suma = 0;
    while (std::cin >> indice) {
        if (indice >= 0 && indice <= 4) { // 4 is one past the end
            suma += celdas[indice];
        }
    }
    std::cout << suma << '\n';
    return 0;
}
