// The step: what passes from recording (record/decoder.js) to showing (view.js, session.js),
// the one format that both sides know. A step is a plain object, sent as it is from the step
// view's Worker to the page:
//
//   { index, file, line, function, output, stack, globals, changes }
//
// - index: the step's number, from 0; file, line, function: where the program is, before that
//   line runs;
// - output: how many bytes the program had written before it;
// - stack: the frames, outermost first, each { function, file, line, entered, locals, statics }:
//   entered when the frame was not on the stack at the step before; locals, the parameters and
//   the locals in scope, [{ name, type, value, written }]; statics, the function's static
//   locals, [{ name, type, value }];
// - globals: [{ name, type, value }], which start as zeros, which are values;
// - changes: the places whose value differs from the step before ("main: matriz[1][2]",
//   "calcular1.radio"), and the variables that came into scope, in the frames there before.
//
// A value is a string as C++ source writes it ("96.5", "'s'", "true"), a list (an array; a
// matrix is a list of lists), { pointer } or { reference, value } (named by what they point to:
// "main: matriz", "nullptr"), or an object { type, bases, fields }. `written` is true, false, or
// the same shape as the value with true or false in each part: false where the program has not
// written yet, what the memory held from before.

/** What a screen reader says of `step`: where the program is; `last` when it is the program's last. */
export function stepSentence(step, { last = false, terminalAhead = false } = {}) {
  let sentence = `Paso ${step.index + 1}: línea ${step.line} de ${step.file}, en ${step.function}.`;
  if (last) sentence += " Es el último: el programa terminó.";
  // Walking back does not take back what the terminal shows.
  if (terminalAhead) sentence += " La terminal muestra lo que el programa escribió después de este paso.";
  return sentence;
}
