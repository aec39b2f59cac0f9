/*
 * Declares a stack of integers kept in a fixed array.
 */
#ifndef PILA_H
#define PILA_H

class Pila {
public:
    Pila();
    void apilar(int valor);
    int desapilar();
    bool vacia() const;

private:
    /* Number of values held, and also the index where the next one goes. */
    int tope;
    int datos[8];
};

#endif
