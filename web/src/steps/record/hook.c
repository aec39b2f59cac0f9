/* The step hook of the step-by-step view, linked into a program compiled for that view as
   compilador/step-hook.o (written by tools/cut-compiler.mjs). The instrumented program calls the
   import steps.hook(site, frameBase) where each of the learner's functions starts and before
   each of its statements, and before that steps.address(slot, address) for each variable whose
   address a WebAssembly local holds, an object passed by value (instrument.js). This file only
   declares the imports and keeps them in the linked module, through an exported function that
   calls them and never runs: the instrumenter then adds calls to imports that are already there,
   and no function index has to change. */
__attribute__((import_module("steps"), import_name("hook"))) void __step_hook(int site, int frame_base);
__attribute__((import_module("steps"), import_name("address"))) void __step_address(int slot, int address);

__attribute__((export_name("__step_hook_anchor"))) void __step_hook_anchor(void) {
  __step_hook(-1, 0);
  __step_address(-1, 0);
}
