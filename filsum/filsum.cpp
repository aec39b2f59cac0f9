// Suma de las filas de una matriz: ejemplo de un arreglo fijo pasado a funciones libres.
// Pide el tamano (hasta 10 x 10), lee las celdas una a una y escribe la suma de cada fila.
#include <iostream>
#include <limits>

#include "espera.h"

const int FILA = 10;
const int COLUMNA = 10;

// Lo que puede traer una respuesta de la consola.
enum Respuesta { ENTERO, NO_ENTERO, FIN_ENTRADA };

Respuesta LeerEntero(int &valor);
bool PedirEntero(const char *pregunta, int &valor);
void CargarMatrix(int (*matriz)[COLUMNA], int filas, int columnas);
void SumarMatrix(int (*matriz)[COLUMNA], int filas, int columnas);

int main() {
    int matriz[FILA][COLUMNA];
    int filas = 0;
    int columnas = 0;

    // Se pregunta de nuevo hasta que la matriz cabe en el arreglo y tiene al menos 2 filas.
    do {
        if (!PedirEntero("Filas : ", filas) || !PedirEntero("Columnas : ", columnas)) {
            std::cout << std::endl;
            return 0;
        }
    } while (filas < 2 || filas > FILA || columnas > COLUMNA);
    std::cout << std::endl;

    CargarMatrix(matriz, filas, columnas);
    // Sin todas las celdas no hay sumas que dar.
    if (std::cin.fail()) {
        std::cout << std::endl;
        return 0;
    }
    std::cout << std::endl;

    SumarMatrix(matriz, filas, columnas);
    EsperarTecla();
    return 0;
}

Respuesta LeerEntero(int &valor) {
    if (std::cin >> valor) {
        return ENTERO;
    }
    if (std::cin.eof()) {
        return FIN_ENTRADA;
    }
    // No es un entero de int: se descarta con el resto de su linea para volver a preguntar.
    std::cin.clear();
    std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    return NO_ENTERO;
}

// Escribe la pregunta hasta que la respuesta es un entero; false si se acaba la entrada.
bool PedirEntero(const char *pregunta, int &valor) {
    Respuesta respuesta;
    do {
        std::cout << pregunta;
        respuesta = LeerEntero(valor);
    } while (respuesta == NO_ENTERO);
    return respuesta == ENTERO;
}

// Si se acaba la entrada deja de preguntar; main lo sabe por el estado de std::cin.
void CargarMatrix(int (*matriz)[COLUMNA], int filas, int columnas) {
    for (int i = 0; i < filas; i++) {
        for (int j = 0; j < columnas; j++) {
            Respuesta respuesta;
            do {
                std::cout << "matriz[" << i << "][" << j << "] = ";
                respuesta = LeerEntero(matriz[i][j]);
            } while (respuesta == NO_ENTERO);
            if (respuesta == FIN_ENTRADA) {
                return;
            }
        }
    }
}

void SumarMatrix(int (*matriz)[COLUMNA], int filas, int columnas) {
    for (int i = 0; i < filas; i++) {
        // En 64 bits la suma de una fila es exacta: no da la vuelta al pasar de int.
        long long suma = 0;
        for (int j = 0; j < columnas; j++) {
            suma += matriz[i][j];
        }
        std::cout << "Suma Fila [" << i << "] = " << suma << std::endl;
    }
}
