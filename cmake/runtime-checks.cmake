# The runtime checks of the programs that the exercises' checks run: a learner's program that
# compiles and then writes outside an array, overflows an int or calls itself without end is
# stopped where it goes wrong, so that the checker can say where and why (ejercicios/README.md).
# The programs' sources are the same; only their build changes, and only in the builds that
# register the exercises' checks. What the compiler offers is tried at configure time, so that
# one without it still builds:
#
# - GCC and Clang: AddressSanitizer and UndefinedBehaviorSanitizer, stopping at the first
#   finding, with the frames and lines that their reports need;
# - MinGW's GCC, which has no sanitizer runtime: UndefinedBehaviorSanitizer's checks made
#   illegal instructions, whose address the Windows checker maps to a line;
# - MSVC: /fsanitize=address, tried by running a program built with it (its runtime is a DLL
#   that must be found when the checks run). Not tested here: no MSVC on the project's machines.
#
# RUNTIME_CHECKS chooses: auto (the compiler's checks, else Valgrind's memcheck when it is
# there), sanitizers, valgrind (the programs built plain, each case run under memcheck, which
# also sees a value used before it was given), or off. It sets, for the caller:
#   runtime_check_options  the compile and link options of the programs
#   runtime_check_kind     address, undefined-trap, msvc-address, valgrind or none
#   case_launcher          what runs a program in a case (Valgrind's memcheck), or nothing
#   case_environment       what a case's test needs in its environment (ENVIRONMENT), or nothing
#   case_path              a folder a case's program needs on its PATH (MSVC's runtime), or nothing
# and, for the tests that build a learner's mistakes as each compiler would (tests/runtime/):
#   runtime_sanitizer_options, runtime_trap_options  the options of GCC's and Clang's checks, and
#                          of those made illegal instructions (MinGW)
#   memcheck_launcher      Valgrind's memcheck as a case runs under it, or nothing
include(CheckCXXSourceCompiles)
include(CheckCXXSourceRuns)

set(RUNTIME_CHECKS auto CACHE STRING
  "How the exercises' checks see a program's faults: auto, sanitizers, valgrind or off")
set_property(CACHE RUNTIME_CHECKS PROPERTY STRINGS auto sanitizers valgrind off)

set(runtime_check_options)
set(runtime_check_kind none)
set(case_launcher)
set(case_environment)
set(case_path)

set(runtime_sanitizer_options
  -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
set(runtime_trap_options -fsanitize=undefined -fsanitize-undefined-trap-on-error -g)

# A program that a check's build must compile, link (and for MSVC, run) with the options: it
# indexes an array, so that the bounds checks are there.
set(runtime_check_probe "int main(int argc, char **) { int cells[2] = {0, 1}; return cells[argc & 1]; }")

# Whether the compiler builds the probe with the options (a list), which GCC and Clang also
# link with; the answer is kept in `result`.
function(runtime_checks_try result)
  string(JOIN " " CMAKE_REQUIRED_FLAGS ${ARGN})
  if(NOT MSVC)
    set(CMAKE_REQUIRED_LINK_OPTIONS ${ARGN})
  endif()
  set(CMAKE_REQUIRED_QUIET ON)
  if(MSVC)
    check_cxx_source_runs("${runtime_check_probe}" ${result})
  else()
    check_cxx_source_compiles("${runtime_check_probe}" ${result})
  endif()
  set(${result} ${${result}} PARENT_SCOPE)
endfunction()

if(NOT RUNTIME_CHECKS STREQUAL "off" AND NOT RUNTIME_CHECKS STREQUAL "valgrind" AND NOT WASI)
  if(MSVC)
    # AddressSanitizer refuses MSVC's own runtime checks (/RTC1, in CMake's Debug flags).
    string(REPLACE "/RTC1" "" CMAKE_CXX_FLAGS_DEBUG "${CMAKE_CXX_FLAGS_DEBUG}")
    runtime_checks_try(RUNTIME_CHECKS_MSVC_ADDRESS /fsanitize=address /Zi)
    if(RUNTIME_CHECKS_MSVC_ADDRESS)
      set(runtime_check_options /fsanitize=address /Zi)
      set(runtime_check_kind msvc-address)
      # Its runtime DLL sits beside the compiler, which is on the PATH of a developer's console
      # but may not be where the checks run.
      get_filename_component(case_path ${CMAKE_CXX_COMPILER} DIRECTORY)
    endif()
  elseif(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    runtime_checks_try(RUNTIME_CHECKS_SANITIZERS ${runtime_sanitizer_options})
    if(RUNTIME_CHECKS_SANITIZERS)
      set(runtime_check_options ${runtime_sanitizer_options})
      set(runtime_check_kind address)
    else()
      runtime_checks_try(RUNTIME_CHECKS_TRAPPING ${runtime_trap_options})
      if(RUNTIME_CHECKS_TRAPPING)
        set(runtime_check_options ${runtime_trap_options})
        set(runtime_check_kind undefined-trap)
      endif()
    endif()
  endif()
endif()

# Clang's sanitizers name a line only through llvm-symbolizer, which may not be on the PATH
# when the compiler is: the one beside the compiler is named to them.
if(runtime_check_kind STREQUAL "address" AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  get_filename_component(compiler_path ${CMAKE_CXX_COMPILER} REALPATH)
  get_filename_component(compiler_folder ${compiler_path} DIRECTORY)
  string(REGEX MATCH "^[0-9]+" compiler_major "${CMAKE_CXX_COMPILER_VERSION}")
  find_program(LLVM_SYMBOLIZER NAMES llvm-symbolizer llvm-symbolizer-${compiler_major}
    HINTS ${compiler_folder})
  if(LLVM_SYMBOLIZER)
    list(APPEND case_environment ASAN_SYMBOLIZER_PATH=${LLVM_SYMBOLIZER})
  endif()
endif()

# The Windows checker maps a fault's address to a line with the addr2line of MinGW's binutils,
# which CMake finds beside the compiler.
if(runtime_check_kind STREQUAL "undefined-trap" AND WIN32 AND CMAKE_ADDR2LINE)
  list(APPEND case_environment COMPROBADOR_ADDR2LINE=${CMAKE_ADDR2LINE})
endif()

# A plain build, on a machine that runs Valgrind: each case runs under memcheck, stopped at the
# first error, with the whole paths of the frames' files and where each value never given
# came from. Not --quiet, which leaves out the stack of a program ended by a signal.
set(memcheck_launcher)
if(NOT CMAKE_CROSSCOMPILING AND NOT WASI)
  find_program(VALGRIND valgrind)
  if(VALGRIND)
    set(memcheck_launcher ${VALGRIND} --tool=memcheck --track-origins=yes --fullpath-after=
      --exit-on-first-error=yes --error-exitcode=99 --leak-check=no)
  endif()
endif()
if(memcheck_launcher AND (RUNTIME_CHECKS STREQUAL "valgrind" OR
   (RUNTIME_CHECKS STREQUAL "auto" AND runtime_check_kind STREQUAL "none")))
  set(case_launcher ${memcheck_launcher})
  set(runtime_check_kind valgrind)
endif()

message(STATUS "The exercises' programs are checked as they run with: ${runtime_check_kind}")
