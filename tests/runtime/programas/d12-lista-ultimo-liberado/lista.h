/*
 * Declares the node, the list with its two end pointers and the operations that take the list by
 * pointer.
 */
#ifndef LISTA_H
#define LISTA_H

struct Nodo {
    int valor;
    Nodo *siguiente;
};

struct Lista {
    Nodo *primero;
    Nodo *ultimo;
};

void agregar_al_final(Lista *lista, int valor);
void quitar_ultimo(Lista *lista);
void mostrar(const Lista *lista);
void liberar(Lista *lista);

#endif
