# The WebAssembly System Interface as a target system: programs are .wasm modules.
set(WASI 1)
set(CMAKE_EXECUTABLE_SUFFIX ".wasm")
