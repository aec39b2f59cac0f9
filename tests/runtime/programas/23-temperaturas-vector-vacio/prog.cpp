/*
 * Asks for a number of days, takes a temperature for each and works out an average.
 */
#include <iostream>
#include <vector>
using namespace std;

int main() {
    vector<double> temperaturas;
    size_t dias;
    cout << "¿Cuántos días? ";
    cin >> dias;
    for (size_t i = 0; i < dias; i++) {
        cin >> temperaturas[i];
    }
    double suma = 0;
    for (size_t i = 0; i < dias; i++) {
        suma += temperaturas[i];
    }
    // suma is a double, so the division keeps its fraction: 45 over 2 days would give 22.5.
    cout << "Promedio: " << suma / static_cast<double>(dias) << "\n";
    return 0;
}
