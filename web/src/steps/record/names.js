// How the step view names what a program's DWARF describes, as the learner reads the code: a
// function or a global as code names it from outside ("tienda::ventas", "Cuadrado::calcular"), a
// lambda as "lambda", what has no name as "(anónimo)", a class template without the library's
// inner namespace and the arguments left to their defaults ("std::vector<int>", "std::string"),
// and a function's type as "función".
import { describeType } from "../../wasm/dwarf-types.js";

// A class without a name is a lambda's closure, or anonymous.
const recordLabel = ({ name, closure }) => name ?? (closure ? "lambda" : "(anónimo)");

/**
 * A class template's name as code writes it, without the library's inner namespace and the
 * arguments left to their defaults: "vector<int, std::__2::allocator<int> >" as "vector<int>".
 */
export function plainName(name) {
  const open = name.indexOf("<");
  if (open < 0 || !name.endsWith(">")) return name.replace(/std::__\d+::/g, "std::");
  const args = [];
  let depth = 0;
  let start = open + 1;
  for (let i = start; i < name.length - 1; i++) {
    if (name[i] === "<") depth++;
    else if (name[i] === ">") depth--;
    else if (name[i] === "," && !depth) {
      args.push(name.slice(start, i).trim());
      start = i + 1;
    }
  }
  args.push(name.slice(start, -1).trim());
  const kept = args.map(plainName).filter((a) => !/^std::(allocator|char_traits|less|equal_to|hash)</.test(a));
  const plain = `${name.slice(0, open).replace(/std::__\d+::/g, "std::")}<${kept.join(", ")}>`;
  return /^(std::)?basic_string<char>$/.test(plain) ? "std::string" : plain;
}

const TYPE_NAMES = { record: (record) => plainName(recordLabel(record)), functionType: "función" };

/** The type at `offset` among `types`, described (see describeType) and named for the learner. */
export const learnerType = (types, offset, cache) => describeType(types, offset, { cache, names: TYPE_NAMES });

/**
 * A function's or a global's name as code names it from outside, from its own `name` and the
 * `scope` it stands in (see readProgram). A lambda's body is its closure's operator(): the
 * learner wrote no such name.
 */
export function qualifiedName({ name, scope }) {
  const parts = [...scope.map((p) => (p.kind === "namespace" ? (p.name ?? "(anónimo)") : recordLabel(p))), name];
  if (parts.length > 1 && parts[parts.length - 1] === "operator()" && parts[parts.length - 2] === "lambda") {
    parts.splice(-2, 2, "lambda");
  }
  return parts.join("::");
}
