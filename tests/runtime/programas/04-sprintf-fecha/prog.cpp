/*
 * Reads day, month and year as three integers and formats them with slashes before printing.
 */
#include <stdio.h>

int main(void) {
    int dia, mes, anio;
    char fecha[8];
    printf("Día, mes y año: ");
    if (scanf("%d %d %d", &dia, &mes, &anio) != 3) {
        return 1;
    }
    sprintf(fecha, "%d/%d/%d", dia, mes, anio);
    printf("Hoy es %s\n", fecha);
    return 0;
}
