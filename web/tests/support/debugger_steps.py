"""Steps through a native program with gdb, line by line, and writes what each stop shows.

Run inside gdb (Debian's, which embeds Python):

    gdb -batch -nx -x debugger_steps.py --args PROGRAM

with STEPS_FILES (the learner's source files, separated by commas), STEPS_INPUT (the file
that standard input comes from) and STEPS_OUTPUT (where the JSON goes) in the environment.
Each stop in the learner's files is { file, line, stack, globals }, stack outermost first, each
frame { function, variables: { name: value }, parameters } holding its arguments (named again
in parameters) and the locals of the blocks around the stop; globals holds the globals and the
static locals ("contar: veces"). A value is JSON as the step view's test compares it: a
number, { "char": c }, a bool, a string (std::string, an enumerator), a list (an array, a
std::vector), an object of fields (base classes' fields first, merged), or { "pointer":
"main: datos[2]" } named as the step view names it (null for nullptr, "?" where it points at
nothing that it names).
"""

import itertools
import json
import os

import gdb

FILES = set(os.environ["STEPS_FILES"].split(","))
MAX_ITEMS = 100
MAX_CHARACTERS = 1000
MAX_STOPS = 5000


def learner(frame):
    sal = frame.find_sal()
    return sal.symtab is not None and os.path.basename(sal.symtab.filename) in FILES


def function_name(frame):
    name = frame.name() or "?"
    return name.split("(")[0]


class Places:
    """The variables that a pointer may name: (address, size, name, element size or 0)."""

    def __init__(self):
        self.places = []

    def add(self, name, value):
        try:
            address = int(value.address)
        except (gdb.error, TypeError):
            return
        kind = value.type.strip_typedefs()
        element = kind.target().sizeof if kind.code == gdb.TYPE_CODE_ARRAY else 0
        self.places.append((address, kind.sizeof, name, element))

    def name(self, address):
        for start, size, name, element in self.places:
            if address == start:
                return name
            if element and start < address < start + size and (address - start) % element == 0:
                return f"{name}[{(address - start) // element}]"
        return "?"


def canonical(value, places, depth=0):
    try:
        return readable(value, places, depth)
    except gdb.error:
        return None  # memory that cannot be read: a reference not bound yet


def readable(value, places, depth):
    kind = value.type.strip_typedefs()
    code = kind.code
    if code == gdb.TYPE_CODE_REF or code == gdb.TYPE_CODE_RVALUE_REF:
        return canonical(value.referenced_value(), places, depth)
    if code == gdb.TYPE_CODE_BOOL:
        return bool(value)
    characters = ("char", "signed char", "unsigned char")
    if code == gdb.TYPE_CODE_CHAR or (code == gdb.TYPE_CODE_INT and kind.name in characters):
        return {"char": chr(int(value) & 0xFF)}
    if code == gdb.TYPE_CODE_INT:
        return int(value)
    if code == gdb.TYPE_CODE_FLT:
        return float(value)
    if code == gdb.TYPE_CODE_ENUM:
        return str(value).split("::")[-1]
    if code == gdb.TYPE_CODE_PTR:
        address = int(value)
        return {"pointer": None if address == 0 else places.name(address)}
    if code == gdb.TYPE_CODE_ARRAY:
        low, high = kind.range()
        last = min(high, low + MAX_ITEMS - 1)
        return [canonical(value[i], places, depth + 1) for i in range(low, last + 1)]
    if code == gdb.TYPE_CODE_STRUCT:
        name = kind.name or ""
        if name.startswith("std::"):
            printer = gdb.default_visualizer(value)
            # Before its constructor has run, an object holds what the stack held: a length or
            # a size that may be any number. Only so much of it is read.
            if printer is not None and "basic_string" in name:
                text = printer.to_string()
                if not hasattr(text, "string"):
                    return str(text)[:MAX_CHARACTERS]
                if text.length < 0:
                    return text.string()
                return text.string(length=min(text.length, MAX_CHARACTERS))
            if printer is not None and "vector" in name:
                children = itertools.islice(printer.children(), MAX_ITEMS)
                return [canonical(child, places, depth + 1) for _, child in children]
            return None
        fields = {}
        for field in kind.fields():
            if field.is_base_class:
                fields.update(canonical(value.cast(field.type), places, depth + 1) or {})
            elif not field.artificial and field.name:
                fields[field.name] = canonical(value[field.name], places, depth + 1)
        return fields
    return None


def frame_variables(frame, places, statics, parameters):
    variables = {}
    try:
        block = frame.block()
    except RuntimeError:
        return variables
    owner = function_name(frame)
    while block is not None:
        for symbol in block:
            if not (symbol.is_variable or symbol.is_argument) or symbol.name in variables:
                continue
            value = symbol.value(frame)
            if symbol.addr_class == gdb.SYMBOL_LOC_STATIC:
                statics[f"{owner}: {symbol.name}"] = value
                continue
            variables[symbol.name] = value
            if symbol.is_argument:
                parameters.append(symbol.name)
            places.add(f"{owner}: {symbol.name}", value)
        if block.function is not None:
            break
        block = block.superblock
    return variables


def stop():
    frames = []
    frame = gdb.newest_frame()
    while frame is not None:
        if learner(frame):
            frames.append(frame)
        frame = frame.older()
    frames.reverse()
    places = Places()
    statics = {}
    raw = []
    for f in frames:
        parameters = []
        raw.append((f, frame_variables(f, places, statics, parameters), parameters))
    globals_ = {}
    for name in GLOBALS:
        try:
            value = gdb.parse_and_eval(f"'{name}'" if "::" in name else name)
        except gdb.error:
            continue
        globals_[name] = value
        places.add(name, value)
    for name, value in statics.items():
        globals_[name] = value
        places.add(name, value)
    sal = frames[-1].find_sal()
    return {
        "file": os.path.basename(sal.symtab.filename),
        "line": sal.line,
        "stack": [
            {
                "function": function_name(f),
                "variables": {n: canonical(v, places) for n, v in variables.items()},
                "parameters": parameters,
            }
            for f, variables, parameters in raw
        ],
        "globals": {n: canonical(v, places) for n, v in globals_.items()},
    }


gdb.execute("set pagination off")
gdb.execute("set confirm off")
gdb.execute("set print pretty off")
gdb.execute("skip -gfi /usr/*")
gdb.execute("break main")
gdb.execute(f"run < {os.environ['STEPS_INPUT']} > /dev/null")

# The learner's globals: those that gdb lists for the learner's files, as "LINE: DECLARATION;".
GLOBALS = []
current = None
for line in gdb.execute("info variables -n", to_string=True).splitlines():
    if line.startswith("File "):
        current = os.path.basename(line[len("File "):].rstrip(":"))
    elif current in FILES and ":" in line:
        declaration = line.split(":", 1)[1].strip().rstrip(";")
        GLOBALS.append(declaration.replace("*", " ").replace("&", " ").split("[")[0].split()[-1])


def back_in_learner_code():
    """After a step: True once the program stops in the learner's files again, finishing any
    function of the library that the step went into (one without line information); False when
    the program has left the learner's code for good (main returned) or ended."""
    for _ in range(20):
        try:
            frame = gdb.newest_frame()
        except gdb.error:
            return False
        if learner(frame):
            return True
        older = frame.older()
        while older is not None and not learner(older):
            older = older.older()
        if older is None:
            return False
        try:
            gdb.execute("finish", to_string=True)
        except gdb.error:
            return False
    return False


stops = []
while len(stops) < MAX_STOPS and back_in_learner_code():
    stops.append(stop())
    try:
        gdb.execute("step", to_string=True)
    except gdb.error:
        break

with open(os.environ["STEPS_OUTPUT"], "w", encoding="utf-8") as out:
    json.dump(stops, out)
