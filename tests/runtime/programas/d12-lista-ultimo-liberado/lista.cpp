/*
 * Implements a singly linked list that keeps a head and a tail pointer. Appending goes through the
 * tail and needs no walk, while removal walks from the head because nodes have no back link. A
 * null primero means the list is empty.
 */
#include "lista.h"
#include <cstdio>
#include <cstdlib>

void agregar_al_final(Lista *lista, int valor) {
    Nodo *nuevo = static_cast<Nodo *>(std::malloc(sizeof(Nodo)));
    nuevo->valor = valor;
    nuevo->siguiente = NULL;
    // An empty list has no last node to link from, so the new node becomes the head.
    if (lista->primero == NULL) {
        lista->primero = nuevo;
    } else {
        lista->ultimo->siguiente = nuevo;
    }
    lista->ultimo = nuevo;
}

void quitar_ultimo(Lista *lista) {
    if (lista->primero == NULL) {
        return;
    }
    // A single node has no predecessor, so it is handled apart and both pointers go back to null.
    if (lista->primero->siguiente == NULL) {
        std::free(lista->primero);
        lista->primero = NULL;
        lista->ultimo = NULL;
        return;
    }
    Nodo *actual = lista->primero;
    // Stops at the second-to-last node, which in 4, 5, 6 is 5. Looking two links ahead works
    // because at least two nodes exist here.
    while (actual->siguiente->siguiente != NULL) {
        actual = actual->siguiente;
    }
    std::free(actual->siguiente);
    actual->siguiente = NULL;
}

void mostrar(const Lista *lista) {
    for (const Nodo *p = lista->primero; p != NULL; p = p->siguiente) {
        std::printf("%d ", p->valor);
    }
    std::printf("\n");
}

void liberar(Lista *lista) {
    Nodo *p = lista->primero;
    while (p != NULL) {
        // Saved before the free, since the node's link cannot be read afterwards.
        Nodo *siguiente = p->siguiente;
        std::free(p);
        p = siguiente;
    }
    lista->primero = NULL;
    lista->ultimo = NULL;
}
