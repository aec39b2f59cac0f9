// Estructuras y clases pasadas y devueltas por valor y por referencia, anidadas, en arreglos.
#include <iostream>

struct Punto {
    int x;
    int y;
    char nombre;
};

struct Segmento {
    Punto inicio;
    Punto fin;
};

class Cuenta {
  public:
    int numero = 0;
    double saldo = 0;
};

class Ahorro : public Cuenta {
  public:
    double tasa = 0;
};

double largoCuadrado(Segmento s) {
    int dx = s.fin.x - s.inicio.x;
    int dy = s.fin.y - s.inicio.y;
    return dx * dx + dy * dy;
}

int positivo(Punto p) {
    return p.x > 0 ? 1 : 0;
}

Punto medio(const Segmento &s) {
    Punto p{(s.inicio.x + s.fin.x) / 2, (s.inicio.y + s.fin.y) / 2, 'M'};
    return p;
}

void mover(Punto &p, int dx) {
    p.x += dx;
}

double interes(Ahorro a) {
    double ganado = a.saldo * a.tasa;
    return ganado;
}

void depositar(Ahorro &a, double monto) {
    a.saldo += monto;
}

int main() {
    Segmento s{{2, 3, 'A'}, {5, 7, 'B'}};
    double largo = largoCuadrado(s);
    int uno = positivo(s.fin);
    Punto m = medio(s);
    mover(m, 10);
    Punto puntos[3] = {{1, 1, 'a'}, {2, 4, 'b'}, {3, 9, 'c'}};
    for (int i = 0; i < 3; i++) {
        mover(puntos[i], i);
    }
    Ahorro cuenta;
    cuenta.numero = 7;
    cuenta.saldo = 100;
    cuenta.tasa = 0.5;
    depositar(cuenta, 20);
    double ganado = interes(cuenta);
    std::cout << largo << " " << uno << " " << m.x << " " << puntos[2].x << " " << ganado << "\n";
    return 0;
}
