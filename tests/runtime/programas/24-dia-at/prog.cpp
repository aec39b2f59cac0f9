/*
 * Holds the weekday names in a vector and prints the one picked by number.
 */
#include <iostream>
#include <string>
#include <vector>
using namespace std;

string nombre_dia(const vector<string> &dias, size_t numero) {
    // at() checks the index and throws std::out_of_range when it is not below the size, which is 7
    // here. The name is returned as a copy.
    return dias.at(numero);
}

int main() {
    vector<string> dias = {"lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo"};
    size_t numero;
    cout << "Número de día (1 a 7): ";
    cin >> numero;
    cout << "Es " << nombre_dia(dias, numero) << "\n";
    return 0;
}
