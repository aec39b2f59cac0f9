/*
 * Reads pairs of a name and a phone number, passes each to a global contact book and lists its
 * entries.
 */
#include <cstdio>
#include <cstring>

struct Contacto {
    char nombre[30];
    int telefono;
};

struct Agenda {
    Contacto *contactos;
    int cantidad;
};

// Shared by agregar and mostrar without being passed. As a global, its cantidad starts at 0.
Agenda agenda;

void agregar(const char *nombre, int telefono) {
    Contacto *nuevo = &agenda.contactos[agenda.cantidad];
    std::strcpy(nuevo->nombre, nombre);
    nuevo->telefono = telefono;
    // cantidad is also the index of the next entry, so it goes up only after the fields are
    // written.
    agenda.cantidad++;
}

void mostrar() {
    for (int i = 0; i < agenda.cantidad; i++) {
        std::printf("%s: %d\n", agenda.contactos[i].nombre, agenda.contactos[i].telefono);
    }
}

int main() {
    char nombre[30];
    int telefono;
    // Both conversions must succeed, so a name without a number ends the reading.
    while (std::scanf("%29s %d", nombre, &telefono) == 2) {
        agregar(nombre, telefono);
    }
    mostrar();
    return 0;
}
