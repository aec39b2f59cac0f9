/*
 * Reads seven rainfall values and counts how many are exactly 0.
 */
#include <stdio.h>

// Sizes the array and bounds both loops, so the three stay in step if it changes.
#define DIAS 7

int main() {
    int lluvia[DIAS];
    printf("Lluvia de cada día de la semana:\n");
    for (int i = 0; i < DIAS; i++) {
        scanf("%d", &lluvia[i]);
    }
    int dias_secos = 0;
    for (int i = 0; i < DIAS; i++) {
        if (lluvia[i] == 0) {
            dias_secos++;
        }
    }
    printf("Días sin lluvia: %d\n", dias_secos);
    return 0;
}
