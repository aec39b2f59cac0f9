// The checks built into every program that the page compiles: each read and write of memory is
// checked against the objects that the program may touch, each value that the learner's own code
// reads against the bytes that the program has written, and the arithmetic that the compiler's
// checks of undefined behaviour guard. On a fault the run stops at once: the fault's record goes
// to the page (checks.fault), which says what it was and where (report.js).
//
// The page compiles this file with the numbers of layout.js, which says how memory is shared
// between these checks and the program; instrument.js sends every read and write of the program
// through the functions exported here.
#include <stddef.h>
#include <stdint.h>

#ifndef SHADOW
#error "compiled with the numbers of layout.js (RUNTIME_OPTIONS)"
#endif
#define WRITTEN (SHADOW + (MAX_MEMORY >> 3))
#define PROGRAM (WRITTEN + (MAX_MEMORY >> 3))

// What a shadow byte says of memory that may not be used, as the compiler writes it and as this
// runtime does.
enum {
    STACK_LEFT = 0xf1,
    STACK_MID = 0xf2,
    STACK_RIGHT = 0xf3,
    STACK_RETURNED = 0xf5,
    STACK_SCOPE = 0xf8,
    GLOBAL_REDZONE = 0xf9,
    HEAP_REDZONE = 0xfa,
    HEAP_FREED = 0xfd,
    CONTAINER_OVERFLOW = 0xfc,
};

// The kinds of fault, as the page names them (faults/report.js).
enum {
    FAULT_ACCESS = 1,       // memory that the program may not use
    FAULT_UNWRITTEN = 2,    // a value read before the program wrote it
    FAULT_NULL = 3,         // a null pointer, or one near it
    FAULT_DOUBLE_FREE = 4,  // memory given back twice
    FAULT_BAD_FREE = 5,     // memory given back that was never given
    FAULT_STACK = 6,        // the stack used up: a call without end
    FAULT_LOOP = 7,         // a loop that goes on past the time limit
    FAULT_UNDEFINED = 8,    // an operation that the language leaves undefined
    FAULT_OUT_OF_MEMORY = 9, // more memory than the program may have
    FAULT_MISMATCH = 11      // memory given back otherwise than it was asked for
};

#define STACK_DEPTH 64
#define REGISTERED 16

// The one fault of a run, as the page reads it: 32-bit words (report.js names each by its place).
struct fault {
    uint32_t kind;
    uint32_t site;      // where: a place of the learner's code that instrument.js numbered
    uint32_t address;   // the memory, for a fault of memory
    uint32_t size;      // how many bytes
    uint32_t write;     // 1 for a write, 0 for a read
    uint32_t shadow;    // what the shadow byte said
    uint32_t check;     // for FAULT_UNDEFINED: which check (UNDEFINED_*); for FAULT_MISMATCH,
                        // how the memory was given back (WAY_*)
    uint32_t data;      // for FAULT_UNDEFINED: the compiler's description of the place and types
    uint32_t values[2]; // for FAULT_UNDEFINED: the operands as the compiler passes them
    uint32_t stack_now; // the stack pointer, and the stack's bounds
    uint32_t stack_low;
    uint32_t stack_high;
    uint32_t heap_base; // the heap given out so far
    uint32_t heap_top;
    uint32_t globals;   // the globals' descriptions: `registered` pairs of (address, count)
    uint32_t registered;
    uint32_t depth;     // how many of the learner's calls were running
    // The innermost STACK_DEPTH of them, the call of depth d at d % STACK_DEPTH: the function,
    // the place in it of the call that runs, and the stack pointer when it started, below which
    // its frame stands.
    uint32_t functions[STACK_DEPTH];
    uint32_t calls[STACK_DEPTH];
    uint32_t tops[STACK_DEPTH];
};

// Static functions are named checks_*: instrument.js leaves the runtime's own functions alone,
// by their names.
static struct fault record;

__attribute__((import_module("checks"), import_name("fault"))) _Noreturn void page_fault(
    struct fault *record);
__attribute__((import_module("checks"), import_name("late"))) int page_late(void);

// The place of the learner's code that runs: its last call, or the access being checked.
static uint32_t current_site;

static void checks_describe_memory(void);

static _Noreturn void checks_fail(uint32_t kind, uint32_t site) {
    record.kind = kind;
    record.site = site != 0 ? site : current_site;
    checks_describe_memory();
    page_fault(&record);
}

static int checks_in_red_zone(uint32_t address);

static inline uint8_t *checks_shadow_of(uint32_t address) {
    return (uint8_t *)(uintptr_t)((address >> 3) + SHADOW);
}
static inline uint8_t *checks_written_of(uint32_t address) {
    return (uint8_t *)(uintptr_t)((address >> 3) + WRITTEN);
}

static void checks_poison(uint32_t begin, uint32_t end, uint8_t value) {
    // Whole granules only: a partial one at the start keeps what it says.
    for (uint32_t at = (begin + 7) & ~7u; at + 8 <= end; at += 8) {
        *checks_shadow_of(at) = value;
    }
}

static void checks_unpoison(uint32_t begin, uint32_t end) {
    for (uint32_t at = begin & ~7u; at < end; at += 8) {
        *checks_shadow_of(at) = end - at >= 8 ? 0 : (uint8_t)(end - at);
    }
}

static void checks_set_written(uint32_t begin, uint32_t end, int written) {
    for (uint32_t at = begin; at < end;) {
        uint8_t *bits = checks_written_of(at);
        if ((at & 7) == 0 && end - at >= 8) {
            *bits = written ? 0xff : 0;
            at += 8;
        } else {
            const uint8_t bit = (uint8_t)(1u << (at & 7));
            *bits = written ? (uint8_t)(*bits | bit) : (uint8_t)(*bits & ~bit);
            at++;
        }
    }
}

static int checks_all_written(uint32_t begin, uint32_t size) {
    for (uint32_t at = begin; at < begin + size; at++) {
        if (!(*checks_written_of(at) & (1u << (at & 7)))) {
            return 0;
        }
    }
    return 1;
}

// Whether any byte of [begin, begin + size) was written. A read that finds some of its bytes
// written is no read of a value never given: the compiler copies an object so, its padding too.
static int checks_any_written(uint32_t begin, uint32_t size) {
    for (uint32_t at = begin; at < begin + size; at++) {
        if (*checks_written_of(at) & (1u << (at & 7))) {
            return 1;
        }
    }
    return 0;
}

// Whether memory [address, address + size) may be used; if not, the fault.
static void checks_check(uint32_t address, uint32_t size, uint32_t write, uint32_t site) {
    record.address = address;
    record.size = size;
    record.write = write;
    // Just below a null pointer, as the last element of an empty std::vector is, wraps round
    // to the top of the address space.
    if (address < NULL_END || address >= 0u - NULL_END) {
        checks_fail(FAULT_NULL, site);
    }
    if (address < PROGRAM) {
        // The compiler's own checks write the shadow: nothing else may touch this memory.
        if (write && address >= SHADOW && address + size <= WRITTEN) {
            return;
        }
        record.shadow = 0;
        checks_fail(FAULT_ACCESS, site);
    }
    const uint32_t end = address + size;
    for (uint32_t granule = address & ~7u; granule < end; granule += 8) {
        const int8_t said = (int8_t)*checks_shadow_of(granule);
        if (said == 0) {
            continue;
        }
        const uint32_t first = granule > address ? granule : address;
        const uint32_t last = (granule + 8 < end ? granule + 8 : end) - 1;
        if ((uint8_t)said == STACK_RETURNED && site == 0 && checks_in_red_zone(first)) {
            continue;
        }
        if (said < 0 || (int8_t)(last & 7) >= said) {
            record.address = said < 0 ? first : granule + (uint32_t)said;
            if (record.address < address) {
                record.address = address;
            }
            record.shadow = (uint8_t)said;
            checks_fail(FAULT_ACCESS, site);
        }
    }
}

// A read by the learner's own code (site not 0) must find the bytes written; a read of the
// library's may not, as a copy of a whole object copies its bytes not yet written too.
static inline uint32_t checks_checked_read(uint32_t address, uint32_t offset, uint32_t size, uint32_t site) {
    const uint32_t at = address + offset;
    // The library reads a text a word at a time (strlen, memchr), past its end within the word
    // that holds it: an aligned read of the library's whose first byte may be read is no fault.
    checks_check(at, site == 0 && (at & (size - 1)) == 0 ? 1 : size, 0, site);
    if (site != 0) {
        current_site = site;
        if (at >= PROGRAM && !checks_any_written(at, size)) {
            record.address = at;
            record.size = size;
            record.write = 0;
            checks_fail(FAULT_UNWRITTEN, site);
        }
    }
    return at;
}

static inline uint32_t checks_checked_write(uint32_t address, uint32_t offset, uint32_t size, uint32_t site) {
    const uint32_t at = address + offset;
    checks_check(at, size, 1, site);
    if (site != 0) {
        current_site = site;
    }
    if (at >= PROGRAM) {
        checks_set_written(at, at + size, 1);
    }
    return at;
}

#define READ(name, result, type)                                                                   \
    __attribute__((export_name("__checks_" #name))) result __checks_##name(                        \
        uint32_t address, uint32_t offset, uint32_t site) {                                        \
        return (result) * (const type *)(uintptr_t)checks_checked_read(address, offset, sizeof(type), site); \
    }
#define WRITE(name, value_type, type)                                                              \
    __attribute__((export_name("__checks_" #name))) void __checks_##name(                          \
        uint32_t address, value_type value, uint32_t offset, uint32_t site) {                      \
        *(type *)(uintptr_t)checks_checked_write(address, offset, sizeof(type), site) = (type)value;      \
    }

READ(i32_load, int32_t, int32_t)
READ(i64_load, int64_t, int64_t)
READ(f32_load, float, float)
READ(f64_load, double, double)
READ(i32_load8_s, int32_t, int8_t)
READ(i32_load8_u, int32_t, uint8_t)
READ(i32_load16_s, int32_t, int16_t)
READ(i32_load16_u, int32_t, uint16_t)
READ(i64_load8_s, int64_t, int8_t)
READ(i64_load8_u, int64_t, uint8_t)
READ(i64_load16_s, int64_t, int16_t)
READ(i64_load16_u, int64_t, uint16_t)
READ(i64_load32_s, int64_t, int32_t)
READ(i64_load32_u, int64_t, uint32_t)
WRITE(i32_store, int32_t, int32_t)
WRITE(i64_store, int64_t, int64_t)
WRITE(f32_store, float, float)
WRITE(f64_store, double, double)
WRITE(i32_store8, int32_t, uint8_t)
WRITE(i32_store16, int32_t, uint16_t)
WRITE(i64_store8, int64_t, uint8_t)
WRITE(i64_store16, int64_t, uint16_t)
WRITE(i64_store32, int64_t, uint32_t)

// memory.copy and memory.fill: each byte checked, what is copied keeps whether it was written.
__attribute__((export_name("__checks_copy"))) void __checks_copy(uint32_t to, uint32_t from, uint32_t size) {
    if (size == 0) {
        return;
    }
    checks_check(from, size, 0, 0);
    checks_check(to, size, 1, 0);
    if (to >= PROGRAM && from >= PROGRAM) {
        if (to <= from) {
            for (uint32_t i = 0; i < size; i++) {
                checks_set_written(to + i, to + i + 1, checks_all_written(from + i, 1));
            }
        } else {
            for (uint32_t i = size; i-- > 0;) {
                checks_set_written(to + i, to + i + 1, checks_all_written(from + i, 1));
            }
        }
    }
    __builtin_memmove((void *)(uintptr_t)to, (const void *)(uintptr_t)from, size);
}

__attribute__((export_name("__checks_fill"))) void __checks_fill(uint32_t to, uint32_t value, uint32_t size) {
    if (size == 0) {
        return;
    }
    checks_check(to, size, 1, 0);
    if (to >= PROGRAM) {
        checks_set_written(to, to + size, 1);
    }
    __builtin_memset((void *)(uintptr_t)to, (int)value, size);
}

// ---------------------------------------------------------------------------------------------
// The stack: a frame that a function takes may be used and holds nothing written yet; once the
// function returns, its frame may no longer be used. Below the stack's end, the stack is used up.

extern unsigned char __stack_low;
extern unsigned char __stack_high;
extern unsigned char __heap_base;

// The stack pointer as the program last set it. A function of the library that calls no other
// may use the 128 bytes below it without moving it: there, its reads and writes are no fault.
// The learner's code is compiled without that, so that each frame it takes is seen.
#define RED_ZONE 128u
static uint32_t stack_now = 0;

static int checks_in_red_zone(uint32_t address) {
    const uint32_t now = stack_now != 0 ? stack_now : (uint32_t)(uintptr_t)&__stack_high;
    return address < now && address + RED_ZONE >= now;
}

__attribute__((export_name("__checks_stack_moved"))) uint32_t __checks_stack_moved(uint32_t now, uint32_t before) {
    stack_now = now;
    if (now < before) {
        if (now < (uint32_t)(uintptr_t)&__stack_low + 4096) {
            checks_fail(FAULT_STACK, 0);
        }
        checks_unpoison(now, before);
        checks_set_written(now, before, 0);
    } else if (now > before) {
        checks_poison(before, now, STACK_RETURNED);
    }
    return now;
}

// The learner's calls, for the places of a fault: each function entered and left.
__attribute__((export_name("__checks_enter"))) void __checks_enter(uint32_t function) {
    if (record.depth > 0) {
        record.calls[(record.depth - 1) % STACK_DEPTH] = current_site;
    }
    record.functions[record.depth % STACK_DEPTH] = function;
    record.calls[record.depth % STACK_DEPTH] = 0;
    record.tops[record.depth % STACK_DEPTH] = stack_now;
    record.depth++;
}

__attribute__((export_name("__checks_leave"))) void __checks_leave(void) {
    if (record.depth > 0) {
        record.depth--;
        // The call that returned stays in its slot, with its last place, until the next call
        // takes it: a use of one of its locals right after it returned names it.
        record.calls[record.depth % STACK_DEPTH] = current_site;
    }
    // Back in the caller, its place is the call's.
    if (record.depth > 0) {
        current_site = record.calls[(record.depth - 1) % STACK_DEPTH];
    }
}

__attribute__((export_name("__checks_at"))) void __checks_at(uint32_t site) {
    current_site = site;
}

// A loop of the learner's, each time round: now and then, whether the run has gone on too long.
static uint32_t rounds;

__attribute__((export_name("__checks_round"))) void __checks_round(uint32_t site) {
    if ((++rounds & 0xffff) == 0 && page_late()) {
        checks_fail(FAULT_LOOP, site);
    }
}

// ---------------------------------------------------------------------------------------------
// The compiler's address checks: what they ask of the runtime once the stack's redzones are
// theirs to write.

struct global {
    uintptr_t begin;
    uintptr_t size;
    uintptr_t size_with_redzone;
    const char *name;
    const char *module_name;
    uintptr_t has_dynamic_init;
    void *location;
    uintptr_t odr_indicator;
};

static uint32_t heap_top, heap_end;

// Before the program's first constructor: the stack below its start may not be used yet, nor the
// memory past the heap's start, which malloc gives out; the program's data is all written.
void __asan_init(void) {
    static int done = 0;
    if (done) {
        return;
    }
    done = 1;
    const uint32_t low = (uint32_t)(uintptr_t)&__stack_low;
    const uint32_t high = (uint32_t)(uintptr_t)&__stack_high;
    const uint32_t heap = (uint32_t)(uintptr_t)&__heap_base;
    const uint32_t top = (uint32_t)__builtin_wasm_memory_size(0) * 65536u;
    // The frames running now, those of the program's start, are in use.
    checks_poison(low, (stack_now != 0 ? stack_now : high) - RED_ZONE, STACK_RETURNED);
    checks_poison(heap, top, HEAP_REDZONE);
    heap_top = heap;
    heap_end = top;
    checks_set_written(PROGRAM, low, 1);
    checks_set_written(high, heap, 1);
}
void __asan_version_mismatch_check_v8(void) {}
void __asan_handle_no_return(void) {}
// Around the constructors of a source's globals given a value as the program starts (a global
// made with new, a std::string): the order in which the sources' globals are made is not checked.
void __asan_before_dynamic_init(const char *module) {
    (void)module;
}
void __asan_after_dynamic_init(void) {}

// Each source's globals, as the compiler describes them, for naming the one a fault touches.
static uint32_t registered[REGISTERED][2];
static uint32_t registered_count;

void __asan_register_globals(struct global *globals, uintptr_t count) {
    if (registered_count < REGISTERED) {
        registered[registered_count][0] = (uint32_t)(uintptr_t)globals;
        registered[registered_count][1] = (uint32_t)count;
        registered_count++;
    }
    for (uintptr_t i = 0; i < count; i++) {
        const uint32_t begin = (uint32_t)globals[i].begin;
        checks_unpoison(begin, begin + (uint32_t)globals[i].size);
        checks_poison(begin + (uint32_t)globals[i].size, begin + (uint32_t)globals[i].size_with_redzone,
               GLOBAL_REDZONE);
    }
}

void __asan_unregister_globals(struct global *globals, uintptr_t count) {
    (void)globals;
    (void)count;
}

void *__asan_memcpy(void *to, const void *from, uintptr_t size) {
    __checks_copy((uint32_t)(uintptr_t)to, (uint32_t)(uintptr_t)from, (uint32_t)size);
    return to;
}
void *__asan_memmove(void *to, const void *from, uintptr_t size) {
    __checks_copy((uint32_t)(uintptr_t)to, (uint32_t)(uintptr_t)from, (uint32_t)size);
    return to;
}
void *__asan_memset(void *to, int value, uintptr_t size) {
    __checks_fill((uint32_t)(uintptr_t)to, (uint32_t)value, (uint32_t)size);
    return to;
}

// ---------------------------------------------------------------------------------------------
// The compiler's checks of undefined behaviour: each handler stops the run with the compiler's
// description of the place and the operands, which the page reads (faults/report.js).

enum {
    UNDEFINED_ADD = 1,
    UNDEFINED_SUB,
    UNDEFINED_MUL,
    UNDEFINED_NEGATE,
    UNDEFINED_DIVREM,
    UNDEFINED_SHIFT,
    UNDEFINED_BOUNDS,
    UNDEFINED_NULL,
    UNDEFINED_MISALIGNED,
    UNDEFINED_INVALID,
    UNDEFINED_RETURN,
    UNDEFINED_UNREACHABLE,
    UNDEFINED_VLA,
    UNDEFINED_FLOAT_CAST,
};

static _Noreturn void checks_undefined(uint32_t which, const void *data, uintptr_t a, uintptr_t b) {
    record.check = which;
    record.data = (uint32_t)(uintptr_t)data;
    record.values[0] = (uint32_t)a;
    record.values[1] = (uint32_t)b;
    checks_fail(FAULT_UNDEFINED, 0);
}

void __ubsan_handle_add_overflow(void *data, uintptr_t lhs, uintptr_t rhs) {
    checks_undefined(UNDEFINED_ADD, data, lhs, rhs);
}
void __ubsan_handle_sub_overflow(void *data, uintptr_t lhs, uintptr_t rhs) {
    checks_undefined(UNDEFINED_SUB, data, lhs, rhs);
}
void __ubsan_handle_mul_overflow(void *data, uintptr_t lhs, uintptr_t rhs) {
    checks_undefined(UNDEFINED_MUL, data, lhs, rhs);
}
void __ubsan_handle_negate_overflow(void *data, uintptr_t old) {
    checks_undefined(UNDEFINED_NEGATE, data, old, 0);
}
void __ubsan_handle_divrem_overflow(void *data, uintptr_t lhs, uintptr_t rhs) {
    checks_undefined(UNDEFINED_DIVREM, data, lhs, rhs);
}
void __ubsan_handle_shift_out_of_bounds(void *data, uintptr_t lhs, uintptr_t rhs) {
    checks_undefined(UNDEFINED_SHIFT, data, lhs, rhs);
}
void __ubsan_handle_out_of_bounds(void *data, uintptr_t index) {
    checks_undefined(UNDEFINED_BOUNDS, data, index, 0);
}

struct type_mismatch {
    struct {
        const char *file;
        uint32_t line;
        uint32_t column;
    } location;
    const void *type;
    unsigned char log_alignment;
    unsigned char kind;
};

void __ubsan_handle_type_mismatch_v1(struct type_mismatch *data, uintptr_t pointer) {
    if (pointer == 0) {
        checks_undefined(UNDEFINED_NULL, data, pointer, data->kind);
    }
    if (data->log_alignment != 0 && (pointer & ((1u << data->log_alignment) - 1)) != 0) {
        checks_undefined(UNDEFINED_MISALIGNED, data, pointer, data->kind);
    }
}
void __ubsan_handle_load_invalid_value(void *data, uintptr_t value) {
    checks_undefined(UNDEFINED_INVALID, data, value, 0);
}
void __ubsan_handle_missing_return(void *data) {
    checks_undefined(UNDEFINED_RETURN, data, 0, 0);
}
void __ubsan_handle_builtin_unreachable(void *data) {
    checks_undefined(UNDEFINED_UNREACHABLE, data, 0, 0);
}
void __ubsan_handle_vla_bound_not_positive(void *data, uintptr_t bound) {
    checks_undefined(UNDEFINED_VLA, data, bound, 0);
}
void __ubsan_handle_float_cast_overflow(void *data, uintptr_t from) {
    checks_undefined(UNDEFINED_FLOAT_CAST, data, from, 0);
}

// ---------------------------------------------------------------------------------------------
// The heap, in place of the C library's: each block that malloc gives has a redzone on each side
// that may not be used, and a block given back may not be used again; it is given out anew only
// once much more has been given back after it, so that a pointer to it kept by mistake still
// finds it given back.

#define HEADER 32u
#define BLOCK_MAGIC 0x426c6f63u
#define FREED_MAGIC 0x46726565u
#define QUARANTINE (16u << 20)

// How a block was asked for: malloc's, new's and new[]'s are each given back their own way.
enum { WAY_MALLOC = 0, WAY_NEW = 1, WAY_NEW_ARRAY = 2 };

struct block {
    uint32_t magic;    // BLOCK_MAGIC while given, FREED_MAGIC once given back
    uint32_t size;     // what was asked for
    uint32_t span;     // the whole block, header and redzones included
    uint32_t site;     // where it was given (the learner's last place)
    uint32_t freed_at; // where it was given back
    struct block *next; // in the quarantine, or among the blocks to give again
    uint32_t way;      // WAY_*
};

static struct block *quarantine_first, *quarantine_last, *reusable;
static uint32_t quarantined;

static uint32_t checks_round_up(uint32_t value, uint32_t to) {
    return (value + to - 1) & ~(to - 1);
}

static int checks_grow_to(uint32_t end) {
    if (end <= heap_end) {
        return 1;
    }
    if (end > MAX_MEMORY) {
        return 0;
    }
    const uint32_t pages = (checks_round_up(end, 65536u) - heap_end) / 65536u;
    if (__builtin_wasm_memory_grow(0, pages) == (size_t)-1) {
        return 0;
    }
    checks_poison(heap_end, heap_end + pages * 65536u, HEAP_REDZONE);
    heap_end += pages * 65536u;
    return 1;
}

static void *checks_give(uint32_t size, uint32_t alignment, int zeroed, uint32_t way) {
    if (heap_top == 0) {
        __asan_init();
    }
    // More than the program may have at all: as rounded below it would wrap round to a small
    // block (new int[n] with n read as -1 asks for SIZE_MAX bytes).
    if (size > MAX_MEMORY) {
        record.size = size;
        checks_fail(FAULT_OUT_OF_MEMORY, 0);
    }
    if (alignment < 16) {
        alignment = 16;
    }
    // The block: its header right before what is given, aligned, and a redzone after of at least
    // 16 bytes, to a multiple of 16.
    const uint32_t span_needed = HEADER + checks_round_up(size, 16) + 16 + (alignment - 16);
    struct block *block = 0;
    for (struct block **at = &reusable; *at != 0; at = &(*at)->next) {
        if ((*at)->span >= span_needed && (*at)->span <= span_needed * 2) {
            block = *at;
            *at = block->next;
            break;
        }
    }
    uint32_t start;
    uint32_t span;
    if (block != 0) {
        start = (uint32_t)(uintptr_t)block - 0;
        span = block->span;
    } else {
        start = heap_top;
        span = span_needed;
        if (start + span < start || !checks_grow_to(start + span)) {
            record.size = size;
            checks_fail(FAULT_OUT_OF_MEMORY, 0);
        }
        heap_top = start + span;
    }
    uint32_t user = checks_round_up(start + HEADER, alignment);
    struct block *header = (struct block *)(uintptr_t)(user - HEADER);
    // The header is written by the runtime alone: the program may not touch it.
    header->magic = BLOCK_MAGIC;
    header->size = size;
    header->span = span - (user - HEADER - start);
    header->site = current_site;
    header->freed_at = 0;
    header->next = 0;
    header->way = way;
    checks_poison(start, user, HEAP_REDZONE);
    checks_unpoison(user, user + size);
    checks_poison(checks_round_up(user + size, 8), start + span, HEAP_REDZONE);
    checks_set_written(user, user + size, zeroed);
    if (zeroed) {
        __builtin_memset((void *)(uintptr_t)user, 0, size);
    }
    return (void *)(uintptr_t)user;
}

static struct block *checks_block_of(void *pointer) {
    const uint32_t user = (uint32_t)(uintptr_t)pointer;
    if (user < (uint32_t)(uintptr_t)&__heap_base + HEADER || user >= heap_top || (user & 15) != 0) {
        return 0;
    }
    struct block *header = (struct block *)(uintptr_t)(user - HEADER);
    return header->magic == BLOCK_MAGIC || header->magic == FREED_MAGIC ? header : 0;
}

void *malloc(size_t size) {
    return checks_give((uint32_t)size, 16, 0, WAY_MALLOC);
}
void *calloc(size_t count, size_t size) {
    if (size != 0 && count > 0xffffffffu / size) {
        return 0;
    }
    return checks_give((uint32_t)(count * size), 16, 1, WAY_MALLOC);
}
void *aligned_alloc(size_t alignment, size_t size) {
    return checks_give((uint32_t)size, (uint32_t)alignment, 0, WAY_MALLOC);
}
int posix_memalign(void **out, size_t alignment, size_t size) {
    *out = checks_give((uint32_t)size, (uint32_t)alignment, 0, WAY_MALLOC);
    return 0;
}

static void checks_take_back(void *pointer, uint32_t way) {
    if (pointer == 0) {
        return;
    }
    struct block *block = checks_block_of(pointer);
    record.address = (uint32_t)(uintptr_t)pointer;
    if (block == 0) {
        checks_fail(FAULT_BAD_FREE, 0);
    }
    if (block->magic == FREED_MAGIC) {
        record.size = block->size;
        checks_fail(FAULT_DOUBLE_FREE, 0);
    }
    if (block->way != way) {
        record.size = block->size;
        record.check = way;
        checks_fail(FAULT_MISMATCH, 0);
    }
    block->magic = FREED_MAGIC;
    block->freed_at = current_site;
    checks_poison((uint32_t)(uintptr_t)pointer, (uint32_t)(uintptr_t)pointer + checks_round_up(block->size, 8),
           HEAP_FREED);
    block->next = 0;
    if (quarantine_last != 0) {
        quarantine_last->next = block;
    } else {
        quarantine_first = block;
    }
    quarantine_last = block;
    quarantined += block->span;
    while (quarantined > QUARANTINE && quarantine_first != 0) {
        struct block *oldest = quarantine_first;
        quarantine_first = oldest->next;
        if (quarantine_first == 0) {
            quarantine_last = 0;
        }
        quarantined -= oldest->span;
        oldest->magic = 0;
        oldest->next = reusable;
        reusable = oldest;
    }
}

void free(void *pointer) {
    checks_take_back(pointer, WAY_MALLOC);
}

// C++'s own, in place of the C++ library's (which it lets a program replace): they remember how
// the memory was asked for. The library's sized and aligned forms call these or malloc and free
// themselves; its nothrow forms would call malloc, so they are here too.
static void *checks_new(size_t size, uint32_t way) {
    return checks_give((uint32_t)size, 16, 0, way);
}
void *_Znwm(size_t size) {
    return checks_new(size, WAY_NEW);
}
void *_Znam(size_t size) {
    return checks_new(size, WAY_NEW_ARRAY);
}
void _ZdlPv(void *pointer) {
    checks_take_back(pointer, WAY_NEW);
}
void _ZdaPv(void *pointer) {
    checks_take_back(pointer, WAY_NEW_ARRAY);
}
void _ZdlPvm(void *pointer, size_t size) {
    (void)size;
    checks_take_back(pointer, WAY_NEW);
}
void _ZdaPvm(void *pointer, size_t size) {
    (void)size;
    checks_take_back(pointer, WAY_NEW_ARRAY);
}
void *_ZnwmRKSt9nothrow_t(size_t size, const void *nothrow) {
    (void)nothrow;
    return checks_new(size, WAY_NEW);
}
void *_ZnamRKSt9nothrow_t(size_t size, const void *nothrow) {
    (void)nothrow;
    return checks_new(size, WAY_NEW_ARRAY);
}
void _ZdlPvRKSt9nothrow_t(void *pointer, const void *nothrow) {
    (void)nothrow;
    checks_take_back(pointer, WAY_NEW);
}
void _ZdaPvRKSt9nothrow_t(void *pointer, const void *nothrow) {
    (void)nothrow;
    checks_take_back(pointer, WAY_NEW_ARRAY);
}

void *realloc(void *pointer, size_t size) {
    if (pointer == 0) {
        return malloc(size);
    }
    struct block *block = checks_block_of(pointer);
    record.address = (uint32_t)(uintptr_t)pointer;
    if (block == 0 || block->magic != BLOCK_MAGIC) {
        checks_fail(block == 0 ? FAULT_BAD_FREE : FAULT_DOUBLE_FREE, 0);
    }
    void *moved = malloc(size);
    __checks_copy((uint32_t)(uintptr_t)moved, (uint32_t)(uintptr_t)pointer,
                  (uint32_t)(block->size < size ? block->size : size));
    free(pointer);
    return moved;
}

size_t malloc_usable_size(void *pointer) {
    struct block *block = checks_block_of(pointer);
    return block != 0 ? block->size : 0;
}

// The C library's own names for them, which its other parts call.
void *__libc_malloc(size_t size) {
    return malloc(size);
}
void __libc_free(void *pointer) {
    free(pointer);
}
void *__libc_calloc(size_t count, size_t size) {
    return calloc(count, size);
}

static void checks_describe_memory(void) {
    record.stack_now = stack_now;
    record.stack_low = (uint32_t)(uintptr_t)&__stack_low;
    record.stack_high = (uint32_t)(uintptr_t)&__stack_high;
    record.heap_base = (uint32_t)(uintptr_t)&__heap_base;
    record.heap_top = heap_top;
    record.globals = (uint32_t)(uintptr_t)registered;
    record.registered = registered_count;
}

// Where the program is, for the page that stops it itself: for what it writes (a loop), or once
// the engine's own stack ran out (a call without end). Its record, with the learner's place and
// calls, as a fault of that kind has them.
__attribute__((export_name("__checks_where"))) struct fault *__checks_where(uint32_t kind) {
    record.kind = kind;
    record.site = current_site;
    checks_describe_memory();
    return &record;
}

// A std::vector's elements past its size, within what it holds in reserve, may not be used: the
// C++ library says where its size ends each time it changes.
void __sanitizer_annotate_contiguous_container(const void *begin, const void *end,
                                               const void *old_middle, const void *new_middle) {
    (void)old_middle;
    const uint32_t middle = (uint32_t)(uintptr_t)new_middle;
    checks_unpoison((uint32_t)(uintptr_t)begin, middle);
    checks_poison(checks_round_up(middle, 8), (uint32_t)(uintptr_t)end, CONTAINER_OVERFLOW);
}
