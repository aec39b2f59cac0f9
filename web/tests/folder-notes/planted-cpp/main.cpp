/*
 * Prints what report() returns, here "ok" because width("a") is 1.
 */
#include <iostream>

#include "report/report.h"

int main() { std::cout << report() << '\n'; }
