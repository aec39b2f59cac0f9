/*
 * Works on a singly linked list of integers: a helper appends at the tail, and main follows the
 * links to print the values.
 */
#include <iostream>
using namespace std;

struct Nodo {
    int dato;
    Nodo *siguiente;
};

// Walks from the head to find the tail, so an append takes longer as the list grows. cabeza must
// point to a node.
Nodo *agregar_al_final(Nodo *cabeza, int dato) {
    Nodo *nuevo = new Nodo;
    nuevo->dato = dato;
    // The null link marks the new tail, where this walk and the printing loop stop.
    nuevo->siguiente = nullptr;
    Nodo *actual = cabeza;
    while (actual->siguiente != nullptr) {
        actual = actual->siguiente;
    }
    actual->siguiente = nuevo;
    return cabeza;
}

int main() {
    Nodo *lista = nullptr;
    int x;
    while (cin >> x) {
        lista = agregar_al_final(lista, x);
    }
    for (Nodo *p = lista; p != nullptr; p = p->siguiente) {
        cout << p->dato << " ";
    }
    cout << "\n";
    return 0;
}
