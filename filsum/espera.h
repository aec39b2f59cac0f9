// La espera del final de filsum, la unica parte que depende del sistema.
#ifndef FILSUM_ESPERA_H
#define FILSUM_ESPERA_H

// Mantiene abierta la ventana de la consola hasta que se presione una tecla.
void EsperarTecla();

#endif
