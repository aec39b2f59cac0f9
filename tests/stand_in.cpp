// A stand-in for a learner's faulty program, for the checker's tests: it writes a file's text
// and then misbehaves as its first argument says, on POSIX and on Windows alike.
//   stand_in MODE FILE
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>

int main(int argc, char **argv) {
    if (argc != 3) {
        return 64;
    }
    const std::string mode = argv[1];
    std::ifstream file(argv[2], std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::cout << text << std::flush;
    if (mode == "crash") {
        // A write through a null pointer: SIGSEGV on POSIX, an access violation on Windows.
        volatile int *nowhere = nullptr;
        *nowhere = 1;
    } else if (mode == "abort") {
        std::abort();
    } else if (mode == "loop") {
        for (;;) {
            std::cout << "INTRODUZCA EL RADIO DE LA CIRCUNFERENCIA\n" << std::flush;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    } else if (mode == "flood") {
        const std::string block(4096, 'x');
        for (;;) {
            std::cout << block;
        }
    } else if (mode == "stderr") {
        std::cerr << "roto";
        return 2;
    } else if (mode == "tools") {
        // A line of its own, then what a runtime check writes when it stops a program, and the
        // status it ends it with.
        std::cerr << "aviso propio\n"
                  << "radimet.cpp:39:25: runtime error: division by zero\n"
                  << "    #0 0x55d in calcular::entradaDatos() /no/existe/radimet.cpp:39\n"
                  << std::flush;
        return 99;
    } else if (mode == "pause") {
#ifdef _WIN32
        // What filsum does at its end on Windows: the command interpreter's PAUSE.
        (void)std::system("PAUSE");
#endif
    }
    return 0;
}
