// Los tres bucles: while, do-while y for, cada uno con unas pocas vueltas, y uno que lee.
#include <iostream>

int main() {
    int i = 0;
    while (i < 3) {
        i++;
    }
    int j = 5;
    do {
        j--;
    } while (j > 2);
    int suma = 0;
    for (int k = 0; k < 4; k++) {
        suma += k;
    }
    int leido = 0;
    int leidos = 0;
    while (std::cin >> leido) {
        leidos++;
    }
    std::cout << i << " " << j << " " << suma << " " << leidos << "\n";
    return 0;
}
