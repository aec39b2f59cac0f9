// Un bucle vacio que no termina: cada vuelta es un paso, y el limite de pasos lo detiene.
int main() {
    int vueltas = 0;
    while (true) {
    }
    return vueltas;
}
