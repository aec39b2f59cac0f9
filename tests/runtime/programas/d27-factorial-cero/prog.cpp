/*
 * Reads an integer and prints it beside the result of the recursive factorial.
 */
#include <iostream>

long long factorial(int n) {
    if (n == 1) {
        return 1;
    }
    return n * factorial(n - 1);
}

int main() {
    int n;
    std::cout << "Numero: ";
    std::cin >> n;
    std::cout << n << "! = " << factorial(n) << "\n";
    return 0;
}
