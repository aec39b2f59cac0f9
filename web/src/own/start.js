// The program that "Tu programa" starts with, and starts again with at "Nuevo": one file that
// reads a number and answers, its output without accents as the lessons' programs write theirs.

/** The file that holds main, and its text at the start. */
export const START_FILE = "main.cpp";
export const START = `// Tu programa: lee un número entero y escribe su doble.
// Cámbialo como quieras: «Compilar y ejecutar» lo ejecuta en la terminal.
#include <iostream>

int main() {
    int numero = 0;
    std::cout << "Escribe un numero entero: ";
    if (!(std::cin >> numero)) {
        std::cout << "Eso no es un numero entero.\\n";
        return 1;
    }
    std::cout << "El doble de " << numero << " es " << 2 * numero << ".\\n";
    return 0;
}
`;
