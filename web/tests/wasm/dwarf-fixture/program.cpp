// The program that dwarf-test.mjs reads the DWARF of: a little of each thing that the reader must
// find, with no library, so that its module is small. Made with Debian's clang-14 and wasm-ld-14:
//
//   clang++-14 --target=wasm32-wasi -O0 -g -gdwarf-4 -fdebug-prefix-map=$PWD=/ -fno-exceptions \
//     -fno-rtti -nostdlib -Wl,--no-entry -Wl,--export=main -o program.wasm program.cpp
//
// in this folder: its path in the DWARF is then /program.cpp, as a learner's file is in the page.
// The test finds each line by the text on it: a change here needs the module made again.

namespace tienda {
int ventas = 3;
}

namespace {
int oculto = 7;
int doble(int x) {
    return 2 * x;
}
} // namespace

// A namespace of the library's kind, which the step view leaves out.
namespace __interno {
int escondido = 2;
int ayuda() {
    return escondido;
}
} // namespace __interno

struct Base {
    int peso;
    virtual int total() { return peso; }
};

struct Moto : Base {
    unsigned ruedas : 3;
    unsigned motor : 5;
    char letra;
    int total() override { return peso + static_cast<int>(ruedas); }
};

enum Color { ROJO, VERDE = 5 };
typedef double Medida;

struct Contador {
    static int cuenta;
    int sumar(int n);
};
int Contador::cuenta = 0;

int Contador::sumar(int n) {
    static int llamadas = 0;
    llamadas++;
    cuenta += n;
    return cuenta;
}

int matriz[2][3] = {{1, 2, 3}, {4, 5, 6}};
const char *saludo = "hola";

struct Nodo {
    int valor;
    Nodo *siguiente;
};
Nodo lista = {9, nullptr};

int suma(const int (&fila)[3], int &total) {
    for (int i = 0; i < 3; i++) {
        int celda = fila[i];
        total += celda;
    }
    return total;
}

int main() {
    Moto moto;
    moto.peso = 80;
    moto.ruedas = 2;
    moto.motor = 17;
    moto.letra = 'm';
    Medida largo = 1.5;
    Color color = VERDE;
    bool listo = true;
    int total = 0;
    int *puntero = &total;
    struct {
        int x;
    } punto = {4};
    auto cuadrado = [](int v) { return v * v; };
    int (*operacion)(int) = doble;
    total = suma(matriz[1], total) + operacion(oculto) + cuadrado(3) + Contador().sumar(2) +
            __interno::ayuda() + moto.total();
    return total + tienda::ventas + (listo ? 1 : 0) + color + static_cast<int>(largo) + *puntero +
           punto.x + saludo[0] + lista.valor;
}
