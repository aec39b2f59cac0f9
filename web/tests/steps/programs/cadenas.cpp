// Cadenas de C: un arreglo de char, un puntero a un literal, el nombre del programa, un
// puntero al medio de un arreglo de enteros y un arreglo de char sin '\0' al final.
#include <iostream>

int main(int argc, char *argv[]) {
    char saludo[8] = "hola";
    const char *pregunta = "Filas : ";
    const char *nombre = argc > 0 ? argv[0] : "";
    const char *resto = saludo + 1;
    int datos[4] = {3, 1, 4, 1};
    int *tercero = datos + 2;
    char letras[3] = {'a', 'b', 'c'};
    char tablero[2][2] = {{'x', 'o'}, {'o', 'x'}};
    saludo[0] = 'H';
    *tercero = 40;
    std::cout << saludo << pregunta << nombre << resto << *tercero << letras[0] << tablero[0][0]
              << "\n";
    return 0;
}
