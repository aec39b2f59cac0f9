/*
 * Declares the string-copy helper, whose returned pointer the caller must release with free.
 */
#ifndef CADENAS_H
#define CADENAS_H

char *duplicar(const char *texto);

#endif
