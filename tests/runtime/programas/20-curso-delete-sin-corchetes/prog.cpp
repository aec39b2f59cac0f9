/*
 * Reads a course name, a count and that many grades, then prints the average. The grade array is
 * allocated in abrir and reached through the struct from then on.
 */
#include <iostream>
#include <string>
using namespace std;

// notas is a raw pointer, so copying a Curso shares the array instead of duplicating it.
struct Curso {
    string nombre;
    double *notas;
    size_t cantidad;
};

Curso abrir(const string &nombre, size_t cantidad) {
    Curso c;
    c.nombre = nombre;
    c.cantidad = cantidad;
    // The new elements are uninitialised, so they have to be filled before promedio reads them.
    c.notas = new double[cantidad];
    return c;
}

double promedio(const Curso &c) {
    double suma = 0;
    for (size_t i = 0; i < c.cantidad; i++) {
        suma += c.notas[i];
    }
    return suma / static_cast<double>(c.cantidad);
}

void cerrar(Curso &c) {
    delete c.notas;
}

int main() {
    string nombre;
    size_t cantidad;
    cin >> nombre >> cantidad;
    Curso curso = abrir(nombre, cantidad);
    for (size_t i = 0; i < curso.cantidad; i++) {
        cin >> curso.notas[i];
    }
    cout << "Promedio de " << curso.nombre << ": " << promedio(curso) << "\n";
    cerrar(curso);
    return 0;
}
