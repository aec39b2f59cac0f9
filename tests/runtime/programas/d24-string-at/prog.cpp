/*
 * Reads one word from standard input and prints whether es_palindromo accepts it.
 */
#include <iostream>
#include <string>

bool es_palindromo(const std::string &palabra) {
    size_t n = palabra.size();
    // With zero or one character n / 2 is 0, so the loop is skipped and the result is true.
    for (size_t i = 0; i < n / 2; i++) {
        if (palabra.at(i) != palabra.at(n - i)) {
            return false;
        }
    }
    return true;
}

int main() {
    std::string palabra;
    std::cout << "Palabra: ";
    std::cin >> palabra;
    if (es_palindromo(palabra)) {
        std::cout << palabra << " es palindromo\n";
    } else {
        std::cout << palabra << " no es palindromo\n";
    }
    return 0;
}
