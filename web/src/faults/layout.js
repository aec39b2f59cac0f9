// Where a program compiled in the page keeps what its checks need, and how it is compiled and
// linked for them: the one place that names the numbers that runtime.c, the compiler's options
// and the page's reading of a fault share.
//
// Memory, from address 0:
//   [0, NULL_END)               no object: a null pointer, or one near it
//   [SHADOW, WRITTEN)           what each 8 bytes of memory may be used for, as the compiler's
//                               address checks write it: 0 all, 1 to 7 the first bytes, a
//                               negative value none (why, by its value)
//   [WRITTEN, PROGRAM)          one bit a byte: whether the program has written it
//   [PROGRAM, MAX_MEMORY)       the program: its data, its stack, its heap

/** The memory that a program may have, at most. */
export const MAX_MEMORY = 128 * 1024 * 1024;
export const NULL_END = 4096;
// Not a power of two: the compiler would then join it to an address with an "or", which is an
// addition only for some addresses.
export const SHADOW = 69632;
export const WRITTEN = SHADOW + MAX_MEMORY / 8;
export const PROGRAM = WRITTEN + MAX_MEMORY / 8;
export const STACK_SIZE = 1024 * 1024;

/** The checks' runtime (runtime.c) as the site's compiler compiles it, linked into every program. */
export const CHECKS_OBJECT = "checks.o";
/** The module of the runtime's imports, which the page provides (imports.js). */
export const CHECKS_MODULE = "checks";

// The undefined behaviour that the compiler checks, with runtime.c's handlers. Not "null": a
// null pointer is seen as it is used, by the checks of reads and writes, and the compiler's own
// check of `this` comes before a method has put its parameters where its debugging information
// says they are.
const UNDEFINED = [
  "signed-integer-overflow",
  "integer-divide-by-zero",
  "shift",
  "array-bounds",
  "return",
  "unreachable",
  "vla-bound",
  "bool",
  "enum",
  "float-cast-overflow",
];

/**
 * The options that compile a learner's source with its checks: the compiler's address checks,
 * which lay out each stack frame and each global with redzones around its objects and write the
 * shadow of them, but leave every read and write to the page's own checks (instrument.js); the
 * checks of undefined behaviour; no red zone below the stack pointer, so that every frame the
 * learner's code takes is seen; and the line tables, by which a fault is placed.
 */
export const CHECK_OPTIONS = [
  "-gline-tables-only",
  `-fsanitize=${UNDEFINED.join(",")}`,
  "-Xclang",
  "-fsanitize=address",
  "-mllvm",
  `-asan-mapping-offset=${SHADOW}`,
  "-mllvm",
  "-asan-instrument-reads=0",
  "-mllvm",
  "-asan-instrument-writes=0",
  // Nor the atomic operations (a std::shared_ptr's count), whose checks would call the
  // sanitizer's own report functions, which the page's runtime does not have.
  "-mllvm",
  "-asan-instrument-atomics=0",
  "-mllvm",
  "-asan-use-after-return=never",
  "-Xclang",
  "-disable-red-zone",
];

/**
 * What the step-by-step view's compile changes of these: each frame laid out as without the
 * checks, as its debugging information describes it, with no redzones between its objects. A
 * read or write past a local array is seen there only where the compiler knows the array's
 * bounds; the terminal's run and the checks see it anyway.
 */
export const STEP_CHECK_OPTIONS = ["-mllvm", "-asan-stack=0"];

/** The options of the link: the program's memory above the checks', its stack after its data. */
export const CHECK_LINK_OPTIONS = [
  "-Wl,--no-stack-first",
  `-Wl,-z,stack-size=${STACK_SIZE}`,
  `-Wl,--global-base=${PROGRAM}`,
  `-Wl,--initial-memory=${Math.ceil((PROGRAM + 8 * 1024 * 1024) / 65536) * 65536}`,
  `-Wl,--max-memory=${MAX_MEMORY}`,
];

/** The runtime's own compile: its numbers from here. */
export const RUNTIME_OPTIONS = [
  "-x",
  "c",
  "-O2",
  `-DNULL_END=${NULL_END}u`,
  `-DMAX_MEMORY=${MAX_MEMORY}u`,
  `-DSHADOW=${SHADOW}u`,
  `-DSTACK_SIZE=${STACK_SIZE}u`,
];
