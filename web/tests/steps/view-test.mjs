// The step-by-step view (src/steps/view.js) in Chromium, on steps written here by hand in the
// format of src/steps/step.js, without a compiler: each case draws one step into the view's own
// markup and checks what a learner reads there, through the view's data-* contract.
//
//     node web/tests/steps/view-test.mjs --src web/src
import { parseArgs } from "node:util";
import { stepsMarkup } from "../../src/steps/markup.mjs";
import { finish, launchChromium, serveSite } from "../support/site-browser.mjs";

const { values } = parseArgs({ options: { src: { type: "string" } } });

const frame = (name, locals, { line = 10, statics = [] } = {}) => ({
  function: name,
  file: "prueba.cpp",
  line,
  entered: false,
  locals,
  statics,
});
const step = (stack, { globals = [], changes = [], index = 0 } = {}) => {
  const top = stack[stack.length - 1];
  return { index, file: top.file, line: top.line, function: top.function, output: 0, stack, globals, changes };
};
const local = (name, type, value, written = true) => ({ name, type, value, written });

const vehiculo = { type: "vehiculo", bases: [], fields: { peso: "96.5", ruedas: "2" } };
const CASES = [
  {
    name: "a matrix is a table, its cells never filled set apart and explained",
    step: step([
      frame("main", [
        local(
          "matriz",
          "int[10][10]",
          [
            ["1", "2", "7"],
            ["0", "0", "0"],
          ],
          [
            [true, true, false],
            [false, false, false],
          ],
        ),
        local("filas", "int", "2"),
      ]),
    ]),
    expect: {
      paso: "1",
      linea: "10",
      archivo: "prueba.cpp",
      frames: ["main"],
      rows: { matriz: [3, 3] },
      leftovers: 4,
      note: true,
      globals: false,
      texts: { filas: "2" },
      focusable: ["matriz"],
    },
  },
  {
    name: "a call stack outermost first, an object holding its base's part, a pointer named by its target",
    step: step(
      [
        frame(
          "main",
          [local("ciclomotor", "motocicleta", { type: "motocicleta", bases: [vehiculo], fields: { pasajeros: "1" } })],
          { line: 8 },
        ),
        frame("iniciar", [local("this", "motocicleta *", { pointer: "main: ciclomotor" })], { line: 21 }),
      ],
      { index: 4 },
    ),
    expect: {
      paso: "5",
      linea: "21",
      archivo: "prueba.cpp",
      frames: ["main", "iniciar"],
      rows: {},
      leftovers: 0,
      note: false,
      globals: false,
      texts: {
        this: "→ main: ciclomotor",
        ciclomotor: "motocicleta { vehiculo { peso = 96.5, ruedas = 2 }, pasajeros = 1 }",
      },
      nestedObjects: ["ciclomotor"],
      focusable: [],
    },
  },
  {
    name: "C strings as their text, where they are only when in a variable; a pointer into an array with its element",
    step: step([
      frame("PedirEntero", [
        local("pregunta", "const char *", { pointer: "0x2011040", text: "Filas : " }),
        local("resto", "const char *", { pointer: "main: saludo[1]", text: "ola" }),
        local("largo", "const char *", { pointer: "0x2011080", text: "Cuántas…" }),
        local("saludo", "char[8]", '"hola"'),
        local("tercero", "int *", { pointer: "main: datos[2]", value: "40" }),
      ]),
    ]),
    expect: {
      paso: "1",
      linea: "10",
      archivo: "prueba.cpp",
      frames: ["PedirEntero"],
      rows: {},
      leftovers: 0,
      note: false,
      globals: false,
      texts: {
        pregunta: '"Filas : "',
        resto: '"ola" (→ main: saludo[1])',
        largo: '"Cuántas"…',
        saludo: '"hola"',
        tercero: "→ main: datos[2] (vale 40)",
      },
      focusable: [],
    },
  },
  {
    name: "globals and static locals apart from the stack, and what changed marked",
    step: step([frame("main", [], { statics: [{ name: "veces", type: "int", value: "2" }] })], {
      globals: [
        { name: "calcular1", type: "calcular", value: { type: "calcular", bases: [], fields: { radio: "3" } } },
      ],
      changes: ["calcular1.radio"],
    }),
    expect: {
      paso: "1",
      linea: "10",
      archivo: "prueba.cpp",
      frames: ["main"],
      rows: {},
      leftovers: 0,
      note: false,
      globals: true,
      inGlobals: ["calcular1", "veces"],
      texts: { veces: "2", calcular1: "calcular { radio = 3 }" },
      changed: 1,
      focusable: [],
    },
  },
];

// What the view drew, as the learner reads it.
function drawn(names) {
  const root = document.querySelector("[data-paso]");
  const variable = (name) => root.querySelector(`[data-variable="${name}"]`);
  const text = (node) => node.textContent.replace(/\s+/g, " ").trim();
  return {
    paso: root.dataset.paso,
    linea: root.dataset.linea,
    archivo: root.dataset.archivoActual,
    frames: [...root.querySelectorAll("[data-pila] > [data-funcion]")].map((item) => item.dataset.funcion),
    rows: Object.fromEntries(
      [...root.querySelectorAll("[data-variable]")]
        .filter((node) => node.querySelector("table"))
        .map((node) => [
          node.dataset.variable,
          [...node.querySelectorAll("tr")].map((row) => row.querySelectorAll("td").length),
        ]),
    ),
    leftovers: root.querySelectorAll(".unfilled").length,
    note: !root.querySelector(".step-unwritten").hidden,
    globals: !root.querySelector("[data-globales]").hidden,
    inGlobals: [...root.querySelectorAll("[data-globales] [data-variable]")].map((node) => node.dataset.variable),
    texts: Object.fromEntries(names.map((name) => [name, variable(name) ? text(variable(name)) : null])),
    nestedObjects: [...root.querySelectorAll("[data-variable]")]
      .filter((node) => node.querySelector(".object .object"))
      .map((node) => node.dataset.variable),
    changed: root.querySelectorAll(".changed").length,
    focusable: [...root.querySelectorAll("[data-variable]")]
      .filter((node) => node.tabIndex === 0)
      .map((node) => node.dataset.variable),
  };
}

const problems = [];
const served = await serveSite(values.src);
const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await page.goto(`${served.origin}/site-paths.js`);
  for (const c of CASES) {
    await page.setContent(`<!doctype html><html lang="es"><body>${stepsMarkup("prueba")}</body></html>`);
    await page.evaluate(async (shown) => {
      const { StepView } = await import("/steps/view.js");
      const root = document.querySelector("[data-paso]");
      root.hidden = false;
      new StepView(root).show(shown);
    }, c.step);
    const got = await page.evaluate(`(${drawn})(${JSON.stringify(Object.keys(c.expect.texts))})`);
    for (const [key, expected] of Object.entries(c.expect)) {
      const seen = JSON.stringify(got[key]);
      if (seen !== JSON.stringify(expected))
        problems.push(`${c.name}: ${key} is ${seen}, not ${JSON.stringify(expected)}`);
    }
  }
} finally {
  await browser.close();
  served.stop();
}
finish(problems, `${CASES.length} steps drawn as the learner reads them`);
