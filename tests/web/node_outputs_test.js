// The page's engine under node against the native program, byte for byte.
//
//   node node_outputs_test.js ENGINE_JS PROGRAM SOURCE_DIR
//
// Names files with the engine as the page's worker does (engine_calls.js:
// what the page shows, then the tables, in two runs)
// and with PROGRAM (`peloran name --format csv`, `peloran name -t H`,
// `peloran plot`) for the same options, and compares the CSV table, the H
// table, the diagram and the reports: generated analyses of the program's
// own format, the importer's fixtures, the example files (the GEOROC export
// and its conversion among them), a file with bad cells under --on-error
// stop and skip, under each iron rule, and with draws under analytical
// uncertainty.
'use strict';

const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [enginePath, programArgument, sourceDir] = process.argv.slice(2);
const program = path.resolve(programArgument);
const {NameFiles, kShownOutputs, kTableOutputs} =
    require(path.resolve(sourceDir, 'web', 'engine_calls.js'));

// Analyses of the generated file: enough for the density plot and for
// every block size of the tables.
const kGeneratedAnalyses = 20000;

// The labels of the generated file, and each value's range in wt %.
const kGeneratedColumns = [
  ['SiO2', 35, 78], ['TiO2', 0, 4], ['Al2O3', 8, 22], ['Fe2O3', 0, 6],
  ['FeO', 0, 12], ['MnO', 0, 0.4], ['MgO', 0, 20], ['CaO', 0, 15],
  ['Na2O', 0, 9], ['K2O', 0, 8], ['P2O5', 0, 1.5], ['H2O+', 0, 3],
  ['CO2', 0, 1],
];

// A fixed sequence of numbers in [0, 1), the same at every run.
function Random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 4294967296;
  };
}

// The program's own format: a header and kGeneratedAnalyses lines, some
// giving total iron only (empty FeO), some with values of many decimals.
function GeneratedFile() {
  const random = Random(20260214);
  const lines = ['Name\t' + kGeneratedColumns.map((c) => c[0]).join('\t')];
  for (let i = 0; i < kGeneratedAnalyses; ++i) {
    const cells = ['gen-' + i];
    for (const [label, low, high] of kGeneratedColumns) {
      const value = low + (high - low) * random();
      const decimals = i % 7 === 0 ? 6 : 2;
      cells.push(label === 'FeO' && i % 3 === 0 ? '' : value.toFixed(decimals));
    }
    lines.push(cells.join('\t'));
  }
  return lines.join('\n') + '\n';
}

// Lines with a letter in a value, a value above 100 wt % and a negative
// value among good lines.
const kBadFile = [
  'Name\tSiO2\tTiO2\tAl2O3\tFe2O3\tFeO\tMnO\tMgO\tCaO\tNa2O\tK2O',
  'good 1\t49.2\t1.8\t15.1\t2.5\t8.4\t0.17\t7.8\t10.9\t2.8\t0.6',
  'letter\t5o.1\t1.1\t16.0\t3.0\t6.0\t0.15\t5.0\t9.0\t3.5\t1.2',
  'good 2\t72.5\t0.3\t13.8\t0.9\t1.1\t0.05\t0.4\t1.3\t4.1\t4.4',
  'too much\t150\t1.1\t16.0\t3.0\t6.0\t0.15\t5.0\t9.0\t3.5\t1.2',
  'negative\t55.0\t-1.1\t16.0\t3.0\t6.0\t0.15\t5.0\t9.0\t3.5\t1.2',
  'good 3\t60.1\t0.9\t17.0\t2.0\t3.5\t0.1\t2.1\t5.2\t4.4\t2.3',
].join('\n') + '\n';

// The command line's outputs of one file in folder, named from inside it;
// --diagram goes to `peloran plot` alone.
function NativeOutputs(folder, name, options) {
  const diagram = options.indexOf('--diagram');
  const nameOptions = diagram < 0 ? options :
      [...options.slice(0, diagram), ...options.slice(diagram + 2)];
  const run = (command, ...args) => childProcess.spawnSync(
      program, [command, ...args, '--force',
        ...(command === 'plot' ? options : nameOptions), name], {cwd: folder});
  const stem = 'native-' + name.replace(/[^A-Za-z0-9]/g, '_');
  const csv = run('name', '--format', 'csv', '-o', stem + '.csv');
  run('name', '-t', 'H', '-o', stem + '.txt');
  run('plot', '-o', stem + '.svg');
  return {
    csv: fs.readFileSync(path.join(folder, stem + '.csv')),
    h: fs.readFileSync(path.join(folder, stem + '.txt')),
    svg: fs.readFileSync(path.join(folder, stem + '.svg')),
    reports: csv.stderr.toString(),
    status: csv.status,
  };
}

// The page's options for the command line's options ["--iron", "measured"].
function PageOptions(options) {
  const words = {};
  for (let i = 0; i < options.length; ++i) {
    // The page's select of the diagram is #diagram-kind: #diagram holds
    // the drawing.
    const word = options[i].replace(/^--/, '');
    const option = word === 'diagram' ? 'diagram-kind' : word;
    if (option === 'adjust-all-iron') {
      words[option] = 'on';
    } else {
      words[option] = options[++i];
    }
  }
  return words;
}

// The first place where two outputs differ, for the failure's message.
function FirstDifference(a, b) {
  const length = Math.min(a.length, b.length);
  let i = 0;
  while (i < length && a[i] === b[i]) ++i;
  const around = (bytes) => Buffer.from(bytes.slice(Math.max(0, i - 60), i + 60))
      .toString();
  return 'byte ' + i + ':\n  page: ' + around(a) + '\n  peloran: ' + around(b);
}

// Names a file as the page does, in its two runs (what it shows, then the
// tables), and compares each output with the command line's.
function CheckCase(engine, folder, name, options) {
  const files = [{name, bytes: fs.readFileSync(path.join(folder, name))}];
  const page = NameFiles(engine, files, PageOptions(options), kShownOutputs);
  const tables = NameFiles(engine, files, PageOptions(options),
                           kTableOutputs).files[0];
  const native = NativeOutputs(folder, name, options);
  const outputs = page.files[0];
  const label = name + ' ' + options.join(' ');
  for (const kind of ['csv', 'h']) {
    assert.ok(Buffer.from(tables[kind]).equals(native[kind]),
              label + ': the ' + kind + ' table differs at ' +
              FirstDifference(tables[kind], native[kind]));
  }
  assert.ok(Buffer.from(page.svg).equals(native.svg),
            label + ': the diagram differs at ' +
            FirstDifference(page.svg, native.svg));
  // The reports but the name of the table written.
  const expected = native.reports.split('\n')
      .filter((line) => !line.includes(': wrote ')).join('\n');
  assert.strictEqual(Buffer.from(outputs.reports).toString(), expected,
                     label + ': the reports differ');
  assert.strictEqual(outputs.status, native.status, label + ': exit status');
}

async function Main() {
  if (!fs.existsSync(enginePath)) {
    console.log(enginePath + ' is not there: build the page with make web.');
    process.exit(77);
  }
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'peloran-web-'));
  const put = (name, text) => fs.writeFileSync(path.join(folder, name), text);
  put('generated.txt', GeneratedFile());
  put('bad.txt', kBadFile);
  // A file with nothing to name: the H table names its columns all the same.
  put('empty.txt', '');
  put('header.txt', kBadFile.split('\n')[0] + '\n');
  for (const name of ['lavas.txt', 'TestTAS']) {
    fs.copyFileSync(path.join(sourceDir, 'examples', name),
                    path.join(folder, name));
  }
  const fixtures = path.join(sourceDir, 'tests', 'import', 'fixtures');
  const fixtureNames = fs.readdirSync(fixtures)
      .filter((n) => /\.(csv|tsv|txt)$/.test(n)).sort();
  for (const name of fixtureNames) {
    fs.copyFileSync(path.join(fixtures, name), path.join(folder, name));
  }
  const georocNames = ['georoc-zimbabwe.csv', 'georoc-zimbabwe.tsv'];
  for (const name of georocNames) {
    fs.copyFileSync(path.join(sourceDir, 'examples', name),
                    path.join(folder, name));
  }

  const engine = await require(path.resolve(enginePath))({});
  const ironRules = [[], ['--iron', 'measured'],
    ['--iron', 'le-maitre-plutonic'], ['--iron', 'middlemost'],
    ['--iron', 'fe3-fraction=0.25', '--adjust-all-iron']];
  const cases = [];
  for (const rule of ironRules) {
    for (const name of ['generated.txt', 'lavas.txt', 'TestTAS',
      ...fixtureNames, ...georocNames]) {
      cases.push([name, rule]);
    }
  }
  cases.push(['generated.txt', ['--recalc', 'hydrous', '--co2', 'other']]);
  cases.push(['generated.txt', ['--recalc', 'none', '--co2', 'na-carbonate']]);
  cases.push(['bad.txt', []], ['bad.txt', ['--on-error', 'skip']]);
  cases.push(['empty.txt', []], ['header.txt', []]);
  cases.push(['semicolon.csv', ['--input-format', 'delimited']]);
  for (const name of ['lavas.txt', 'earthchem.txt', ...georocNames]) {
    cases.push([name, ['--rock-type', 'plutonic']]);
    cases.push([name, ['--rock-type', 'volcanic']]);
  }
  // The diagrams of the trace elements, and the normaliser of the CSV
  // table's ratios and of the patterns.
  for (const diagram of ['pearce1996', 'winchester-floyd', 'ree', 'spider']) {
    cases.push(['georoc-zimbabwe.csv', ['--diagram', diagram]]);
  }
  cases.push(['georoc-zimbabwe.csv', ['--diagram', 'spider', '--normalise',
    'primitive-mantle-sun-mcdonough-1989']]);
  // The draws under analytical uncertainty: the same bytes in WebAssembly
  // as in the native program, their columns, flags, summary and diagram.
  cases.push(['generated.txt', ['--draws', '12', '--seed', '5']]);
  for (const name of ['lavas.txt', ...georocNames]) {
    cases.push([name, ['--draws', '60']]);
  }
  for (const [name, options] of cases) {
    CheckCase(engine, folder, name, options);
  }
  fs.rmSync(folder, {recursive: true, force: true});
  console.log(cases.length + ' files and options: the page\'s outputs are ' +
              'the command line\'s.');
}

Main().catch((error) => {
  console.error(error.message || error);
  process.exit(1);
});
