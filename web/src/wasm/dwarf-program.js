// A program's code as its DWARF (dwarf.js) tells it: the functions that have code, with their
// lines, frame bases, scopes and variables; the variables of namespace scope and the classes'
// static members; and the line table. Every function and variable is given with what encloses
// it, for whoever names it or chooses among them.
import { AT, isTombstone, readDebugInfo, readLocation, TAG } from "./dwarf.js";
import { isClosure } from "./dwarf-types.js";

const RECORDS = new Set([TAG.class, TAG.structure, TAG.union]);

/**
 * Reads the code of `module` (its bytes) from its DWARF. Returns { functions, globals, rows,
 * types }:
 *   functions: those with code, in the order of their entries, [{ name, scope, namespaces, file,
 *     line, low, high, frameBase, body }]. A function compiled in more than one unit (an inline
 *     one) is there once per unit. `name` is the function's own ("calcular", "operator()"),
 *     `scope` the namespaces and classes that its declaration stands in, outermost first, [{ kind:
 *     "namespace" | "record", name, closure }] (name undefined for an anonymous one, closure
 *     for a lambda's class), `namespaces` the names of the namespaces that its definition stands
 *     in; file is its declaration's path ("/filsum.cpp"), frameBase { local } or { global };
 *     body() its scopes: { ranges, vars, blocks, statics }, blocks ({ ranges, vars, blocks })
 *     the nested scopes, statics its static locals;
 *   a variable: { name, type, location, line, param, artificial }, location as readLocation
 *     gives it or { constValue }, type the offset of its type's entry (see describeType);
 *   globals: variables with storage of namespace scope and the classes' static members, each
 *     with its `scope`, `namespaces` and `file`, as a function has them;
 *   rows: the line table's rows of every file, by address;
 *   types: every entry by offset, for describeType.
 */
export function readProgram(module) {
  const { entries, units } = readDebugInfo(module);
  const follow = (entry, name) => entries.get(entry.at[name]?.ref);
  // The entry that declares this one (a method defined outside its class, a static member).
  const declarationOf = (entry) => follow(entry, AT.declaredBy) ?? follow(entry, AT.abstractOrigin) ?? entry;
  const nameOf = (entry) =>
    entry.at[AT.name] ?? (declarationOf(entry) !== entry ? nameOf(declarationOf(entry)) : undefined);
  const scopeOf = (entry) => {
    const scope = [];
    for (let p = declarationOf(entry).parent; p && p.tag !== TAG.compileUnit; p = p.parent) {
      if (p.tag === TAG.namespace) scope.unshift({ kind: "namespace", name: p.at[AT.name], closure: false });
      else if (RECORDS.has(p.tag)) scope.unshift({ kind: "record", name: p.at[AT.name], closure: isClosure(p) });
    }
    return scope;
  };

  const functions = [];
  const globals = [];
  const rows = [];
  for (const { entry: unit, lines, ranges } of units) {
    const fileOf = (entry) => lines.files[declarationOf(entry).at[AT.declFile]] ?? null;
    const variable = (entry) => {
      const constant = entry.at[AT.constValue] ?? declarationOf(entry).at[AT.constValue];
      const location = readLocation(entry.at[AT.location]);
      return {
        name: nameOf(entry),
        type: entry.at[AT.type]?.ref ?? declarationOf(entry).at[AT.type]?.ref,
        // A constant's value, where the linker left out a variable's storage, is still its value.
        location: constant !== undefined && (!location || location.removed) ? { constValue: constant } : location,
        line: declarationOf(entry).at[AT.declLine] ?? 0,
        param: entry.tag === TAG.formalParameter,
        artificial: Boolean(entry.at[AT.artificial]),
      };
    };
    const scope = (entry, statics) => {
      const found = { ranges: ranges(entry), vars: [], blocks: [] };
      for (const child of entry.children) {
        if (child.tag === TAG.variable || child.tag === TAG.formalParameter) {
          const v = variable(child);
          if (v.location?.addr !== undefined || v.location?.removed) statics.push(v);
          else found.vars.push(v);
        } else if (child.tag === TAG.lexicalBlock) {
          found.blocks.push(scope(child, statics));
        }
      }
      return found;
    };
    // What a namespace holds, and the namespaces in it; `namespaces` those it stands in.
    const visit = (entry, namespaces) => {
      for (const child of entry.children) {
        if (child.tag === TAG.namespace) {
          visit(child, [...namespaces, child.at[AT.name]]);
        } else if (child.tag === TAG.subprogram && child.at[AT.lowPc] !== undefined) {
          const [[low, high]] = ranges(child);
          if (isTombstone(low)) continue;
          functions.push({
            name: nameOf(child),
            scope: scopeOf(child),
            namespaces,
            file: fileOf(child),
            line: declarationOf(child).at[AT.declLine] ?? 0,
            low,
            high,
            frameBase: readLocation(child.at[AT.frameBase]),
            body: () => {
              const statics = [];
              return { ...scope(child, statics), statics };
            },
          });
        } else if (child.tag === TAG.variable && nameOf(child) && !child.at[AT.declaration]) {
          // A static member's declaration inside its class has no storage: its definition does.
          globals.push({ ...variable(child), scope: scopeOf(child), namespaces, file: fileOf(child) });
        }
      }
    };
    visit(unit, []);
    for (const row of lines.rows) rows.push(row);
  }
  rows.sort((a, b) => a.address - b.address);
  return { functions, globals, rows, types: entries };
}
