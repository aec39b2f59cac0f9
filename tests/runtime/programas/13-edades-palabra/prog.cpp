/*
 * Reads ages until a 0 is entered and counts those of 18 or more.
 */
#include <cstdio>

int main() {
    // Starts nonzero so that the loop runs at least once.
    int edad = 1;
    int mayores = 0;
    std::printf("Edades (0 para terminar):\n");
    while (edad != 0) {
        std::scanf("%d", &edad);
        if (edad >= 18) {
            mayores++;
        }
    }
    std::printf("Mayores de edad: %d\n", mayores);
    return 0;
}
