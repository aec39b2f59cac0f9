/*
 * Declares the score reader and the sum, which share their data as a vector.
 */
#ifndef ESTADISTICAS_H
#define ESTADISTICAS_H

#include <cstddef>
#include <vector>

std::vector<int> leer_puntajes(std::size_t cantidad);
int suma_puntajes(const std::vector<int> &puntajes);

#endif
