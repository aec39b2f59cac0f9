// Espera de una tecla al final de filsum: en Windows la da el comando PAUSE del interprete
// de comandos; en los demas sistemas la hace el propio programa sobre la terminal. En
// WebAssembly (WASI) no hay terminal que controlar.
#include "espera.h"

#ifdef _WIN32
#include <cstdlib>
#elif !defined(__wasi__)
#include <cerrno>
#include <iostream>
#include <termios.h>
#include <unistd.h>
#endif

void EsperarTecla() {
#ifdef _WIN32
    // El comando PAUSE del interprete escribe su aviso y espera; su resultado no importa.
    (void)std::system("PAUSE"); // NOLINT(cert-env33-c): la espera es la del interprete
#elif defined(__wasi__)
    // En la pagina web no hay ventana que mantener abierta: se termina sin esperar, como
    // cuando la entrada no es una terminal.
#else
    // Sin consola no hay nadie que presione una tecla: se termina sin esperar.
    if (isatty(STDIN_FILENO) == 0) {
        return;
    }
    termios original;
    if (tcgetattr(STDIN_FILENO, &original) != 0) {
        return;
    }
    std::cout << "Presione una tecla para continuar . . . " << std::flush;

    // Una tecla basta, sin Enter ni eco. Sin ISIG, Ctrl-C tambien es solo una tecla,
    // asi que ninguna forma de acabar la espera deja la terminal cambiada.
    termios tecla = original;
    tecla.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
    tecla.c_cc[VMIN] = 1;
    tecla.c_cc[VTIME] = 0;
    // TCSAFLUSH descarta lo escrito antes: solo cuenta una tecla presionada ahora. El
    // salto de linea de la ultima respuesta esta en el bufer de std::cin, que read no ve.
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &tecla) == 0) {
        char pulsada;
        while (read(STDIN_FILENO, &pulsada, 1) < 0 && errno == EINTR) {
        }
        // Vaciar lo que quede de la tecla (una flecha manda varios bytes) al restaurar.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &original);
    }
    std::cout << std::endl;
#endif
}
