// Un bucle que no termina sobre una matriz de 10 x 10: el paso a paso lo detiene en su limite.
int main() {
    int matriz[10][10];
    int vuelta = 0;
    while (true) {
        for (int i = 0; i < 10; i++) {
            for (int j = 0; j < 10; j++) {
                matriz[i][j] = vuelta + i * j;
            }
        }
        vuelta++;
    }
}
