// Faults a learner's program makes as it runs, one for each mode given as the first argument,
// to capture what the runtime checks write about them (README.md says how).
#include <climits>
#include <cstring>
#include <iostream>
#include <string>

// Runs one small branch of main, chosen by the first argument; with no argument or an unknown mode
// it returns 0 having done nothing. The indices, sizes and operands of most branches come from n,
// which main derives from argc, so the worked numbers hold for a run with the mode alone.
// runtime_test.cpp expects exact lines and columns, so a line added or moved here changes what a
// new capture must match.
const int FILA = 3;
const int COLUMNA = 4;

int tabla[5];

struct punto {
    int x;
};

// Hands the pointer back unchanged, so the caller's expression no longer names the variable it
// points to.
int *mismo(int *p) {
    return p;
}

int *DarLocal() {
    int valor = 7;
    return mismo(&valor);
}

// From 0 the argument climbs away from the n < 0 exit, and each level waits for the inner result
// to add 1.
int Contar(int n) {
    if (n < 0) {
        return 0;
    }
    return Contar(n + 1) + 1;
}

void Leer(int &valor) {
    std::cin >> valor;
}

int main(int argc, char **argv) {
    const std::string modo = argc > 1 ? argv[1] : "";
    int n = argc + 1; // 3 with one argument
    int matriz[FILA][COLUMNA] = {};
    if (modo == "pila") {
        int(*filas)[COLUMNA] = matriz;
        // With n at 3 this is byte 48 from the start of matriz, whose three rows of four ints take
        // 48.
        std::cout << filas[n][0] << "\n";
    } else if (modo == "global") {
        int *p = mismo(tabla);
        p[n + 2] = 1;
    } else if (modo == "monton") {
        int *datos = new int[n];
        datos[n] = 1;
        delete[] datos;
    } else if (modo == "liberada") {
        int *datos = new int[n];
        delete[] datos;
        datos[1] = 2;
    } else if (modo == "dos-veces") {
        int *datos = new int[n];
        delete[] datos;
        delete[] datos;
    } else if (modo == "no-pedida") {
        int *p = mismo(&matriz[0][0]);
        delete[] p;
    } else if (modo == "retorno") {
        int *p = DarLocal();
        std::cout << *p << "\n";
    } else if (modo == "bloque") {
        int *p = nullptr;
        {
            int dentro = 5;
            p = mismo(&dentro);
        }
        std::cout << *p << "\n";
    } else if (modo == "nulo") {
        int *celda = argc > 5 ? &n : nullptr;
        *celda = 1;
    } else if (modo == "recursion") {
        std::cout << Contar(0) << "\n";
    } else if (modo == "bucle") {
        int x = 0;
        // Only a 5 ends the loop; once the input has run out, x no longer changes.
        while (x != 5) {
            Leer(x);
        }
    } else if (modo == "suma") {
        int suma = INT_MAX - 3 + n - 3;
        // With n at 3 suma starts at INT_MAX - 3, so suma + n is exactly INT_MAX before the 1 is
        // added.
        suma = suma + n + 1;
        std::cout << suma << "\n";
    } else if (modo == "division") {
        int columnas = n - 3;
        std::cout << 10 / columnas << "\n";
    } else if (modo == "indice") {
        std::cout << matriz[0][n + 1] << "\n";
    } else if (modo == "puntero-nulo") {
        punto *p = argc > 5 ? new punto : nullptr;
        std::cout << p->x << "\n";
    } else if (modo == "bool") {
        bool hay;
        char crudo = static_cast<char>(n + 4);
        std::memcpy(&hay, &crudo, 1);
        if (hay) {
            std::cout << "hay\n";
        }
    } else if (modo == "desplazamiento") {
        int lugares = n + 29;
        std::cout << (1 << lugares) << "\n";
    } else if (modo == "sin-valor") {
        int suma;
        // Not taken with n at 3, so suma is given a value only when there are more arguments.
        if (n > 3) {
            suma = 0;
        }
        if (suma > 10) {
            std::cout << "grande\n";
        }
    } else if (modo == "sin-valor-monton") {
        int *datos = new int[n];
        if (datos[1] > 10) {
            std::cout << "grande\n";
        }
        delete[] datos;
    }
    return 0;
}
