#!/bin/sh
# Captures what the runtime checks write about each fault of fallos.cpp, as the checker runs a
# learner's program (the options of ejercicios/comprobador/check_mode.cpp and of Valgrind's
# memcheck in cmake/runtime-checks.cmake): GCC's and Clang's AddressSanitizer with
# UndefinedBehaviorSanitizer, AddressSanitizer alone, MemorySanitizer, and memcheck on a plain
# build. A program stopped in an endless loop is sent SIGABRT after a second, as the checker
# does. Run from anywhere; the programs are built in /tmp/fallos, which the frames then name.
# And lineas.cpp built as a Windows program with the line tables of DWARF 5 and 4, for the
# reader of line tables, in /tmp/lineas.
#   sh capture.sh
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=/tmp/fallos
mkdir -p $work
cp "$here/fallos.cpp" $work/
cd $work
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=0:detect_leaks=0:handle_abort=1:handle_sigill=1:detect_stack_use_after_return=1:allow_addr2line=1:print_legend=0:color=never:exitcode=99
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:color=never:exitcode=99
export MSAN_OPTIONS=halt_on_error=1:handle_abort=1:color=never:exitcode=99
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
memcheck="valgrind --tool=memcheck --track-origins=yes --fullpath-after= --exit-on-first-error=yes --error-exitcode=99 --leak-check=no"

# Runs a mode, its standard error kept; `bucle` reads "abc", fails and is stopped.
run() {
  if [ "$2" = bucle ]; then
    echo abc | $1 bucle >/dev/null 2>&1 2>stderr.txt &
    pid=$!
    sleep 1
    kill -ABRT $pid
    wait $pid 2>/dev/null || true
    cat stderr.txt
    rm stderr.txt
  else
    # Through a pipe, so that the shell does not add its own words for a signal.
    $1 $2 </dev/null 2>&1 >/dev/null | cat
  fi
}

for compiler in g++ clang++; do
  name=gcc
  [ $compiler = clang++ ] && name=clang
  $compiler -std=c++17 -g $sanitizers fallos.cpp -o $name-sanitizers
  $compiler -std=c++17 -g -fsanitize=address -fno-omit-frame-pointer fallos.cpp -o $name-address
  for mode in pila global monton liberada dos-veces no-pedida retorno bloque recursion bucle \
              suma division indice puntero-nulo bool desplazamiento; do
    run ./$name-sanitizers $mode
  done >"$here/$name-sanitizers.txt"
  run ./$name-address nulo >"$here/$name-address.txt"
done
clang++ -std=c++17 -g -fsanitize=memory -fsanitize-memory-track-origins -fno-omit-frame-pointer \
  fallos.cpp -o clang-memory
for mode in sin-valor sin-valor-monton; do run ./clang-memory $mode; done >"$here/clang-memory.txt"
g++ -std=c++17 -g fallos.cpp -o plain
for mode in sin-valor sin-valor-monton monton liberada dos-veces nulo recursion bucle; do
  run "$memcheck ./plain" $mode
done >"$here/memcheck.txt"

mkdir -p /tmp/lineas
cp "$here/lineas.cpp" /tmp/lineas/
cd /tmp/lineas
x86_64-w64-mingw32-g++ -std=c++17 -g -O0 lineas.cpp -o "$here/lineas.exe"
x86_64-w64-mingw32-g++ -std=c++17 -gdwarf-4 -O0 lineas.cpp -o "$here/lineas-dwarf4.exe"
