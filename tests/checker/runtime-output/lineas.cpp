// A small program for the test of the line table reader (reading/lines): its functions' lines
// are known, and so are the addresses that the line table gives them (see README.md).
int tabla[4];

int Sumar(int a, int b) {
    int suma = a + b;
    return suma;
}

int Leer(int i) {
    return tabla[i];
}

int main(int argc, char **) {
    int total = Sumar(argc, 2);
    total += Leer(argc);
    return total;
}
