/*
 * Adds up one integer per line until the word fin or the end of the input, then prints the total.
 */
#include <iostream>
#include <string>
using namespace std;

int main() {
    string linea;
    int total = 0;
    cout << "Escribe cantidades, una por línea (fin para terminar):\n";
    // getline is tested first, so linea is compared only after a successful read.
    while (getline(cin, linea) && linea != "fin") {
        total += stoi(linea);
    }
    cout << "Total: " << total << "\n";
    return 0;
}
