/*
 * Reads integers until the input ends or fails to parse, keeps them in a singly linked list and
 * prints their sum.
 */
#include <stdio.h>
#include <stdlib.h>

struct Nodo {
    int valor;
    struct Nodo *siguiente;
};

// Puts the new node in front and returns it as the head, so the caller must store the result.
// Adding 1, 2, 3 gives the order 3, 2, 1.
struct Nodo *agregar(struct Nodo *lista, int valor) {
    struct Nodo *nuevo = static_cast<struct Nodo *>(malloc(sizeof(struct Nodo)));
    nuevo->valor = valor;
    nuevo->siguiente = lista;
    return nuevo;
}

void liberar(struct Nodo *lista) {
    while (lista != NULL) {
        // The link is saved first because the node cannot be read once freed.
        struct Nodo *sig = lista->siguiente;
        free(lista);
        lista = sig;
    }
}

int main() {
    struct Nodo *lista = NULL;
    int x;
    while (scanf("%d", &x) == 1) {
        lista = agregar(lista, x);
    }
    int suma = 0;
    for (struct Nodo *p = lista; p != NULL; p = p->siguiente) {
        suma += p->valor;
    }
    printf("Suma: %d\n", suma);
    liberar(lista);
    free(lista);
    return 0;
}
