// The page's request under node: a file's name is a label and nothing else.
//
//   node node_request_test.js ENGINE_JS SOURCE_DIR
//
// Names lavas.txt beside a copy of it under a hostile name, as the page's
// worker does (engine_calls.js): a name that holds a line end and an
// option, one that holds a line end and another file, "-", ".", "..", a
// path out of the folder and a name with a zero byte.  Each copy must be
// named as lavas.txt is in a request of its own (the same tables, the same
// reports but for the name), under its own name, and must not change the
// options of the other file; no name is read as standard input or as a
// folder.  Then option words that hold a line end or a zero byte, and an
// option that does not exist, must refuse the request as the command line
// refuses them.
'use strict';

const assert = require('assert');
const fs = require('fs');
const path = require('path');

const [enginePath, sourceDir] = process.argv.slice(2);
const {NameFiles} = require(path.resolve(sourceDir, 'web', 'engine_calls.js'));

// The exit status of `peloran name` at a refused option.
const kExitUsage = 2;

// Names that would break a request of lines, or be taken for a path.
const kHostileNames = [
  'b.txt\nrecalc=none',
  'b.txt\r\nco2=other\niron=measured',
  'c.txt\nfile=lavas.txt',
  'outputs=h',
  '-',
  '.',
  '..',
  '../../lavas.txt',
  'zero\0byte.txt',
];

// The label that the reports show for a name: a slash or a zero byte, which
// no file's name in a folder holds, becomes "_".
function LabelOf(name) {
  return name.replace(/[/\0]/g, '_');
}

// A label as the reports show it: a line end, a tab or another control
// character written as its C escape, so that it cannot split a report.
function ShownInReports(label) {
  const escapes = {'\n': '\\n', '\t': '\\t', '\r': '\\r'};
  return label.replace(/[\x00-\x1f\x7f]/g, (c) => escapes[c] ||
      '\\x' + c.charCodeAt(0).toString(16).padStart(2, '0'));
}

function Text(bytes) {
  return Buffer.from(bytes).toString();
}

function CheckHostileName(engine, lavas, alone, name) {
  const run = NameFiles(engine, [{name: 'lavas.txt', bytes: lavas},
    {name, bytes: lavas}], {});
  const label = LabelOf(name);
  const what = JSON.stringify(name);
  assert.strictEqual(run.optionReport, '', what + ': ' + run.optionReport);
  assert.strictEqual(run.status, alone.status, what + ': exit status');
  assert.strictEqual(run.files.length, 2, what + ': the files named');
  assert.strictEqual(run.files[1].name, label, what + ': its label');
  for (const [index, file] of run.files.entries()) {
    for (const kind of ['csv', 'h', 'rows']) {
      assert.ok(Buffer.from(file[kind]).equals(Buffer.from(alone.files[0][kind])),
                what + ': the ' + kind + ' of file ' + (index + 1) +
                ' is not that of lavas.txt named alone');
    }
    assert.strictEqual(file.status, alone.files[0].status, what + ': status');
  }
  assert.strictEqual(Text(run.files[0].reports), Text(alone.files[0].reports),
                     what + ': the reports of lavas.txt');
  assert.strictEqual(Text(run.files[1].reports),
                     Text(alone.files[0].reports).split('lavas.txt')
                         .join(ShownInReports(label)),
                     what + ': the reports of the copy');
}

function CheckRefusedOption(engine, lavas, option, word, refusal) {
  const run = NameFiles(engine, [{name: 'lavas.txt', bytes: lavas}],
                        {[option]: word});
  const what = JSON.stringify(option) + '=' + JSON.stringify(word);
  assert.strictEqual(run.status, kExitUsage, what + ': exit status');
  assert.strictEqual(run.optionReport, refusal, what + ': the refusal');
}

async function Main() {
  if (!fs.existsSync(enginePath)) {
    console.log(enginePath + ' is not there: build the page with make web.');
    process.exit(77);
  }
  const engine = await require(path.resolve(enginePath))({});
  const lavas = fs.readFileSync(path.join(sourceDir, 'examples', 'lavas.txt'));
  const alone = NameFiles(engine, [{name: 'lavas.txt', bytes: lavas}], {});
  assert.strictEqual(alone.status, 0, Text(alone.files[0].reports));
  for (const name of kHostileNames) {
    CheckHostileName(engine, lavas, alone, name);
  }
  // Words that a request of lines would have read as two options, or cut
  // at the zero byte, and an option that the command line lacks.
  const refused = [
    ['recalc', 'anhydrous\nrecalc=none',
      '--recalc: "anhydrous\\nrecalc=none" is not one of its words'],
    ['recalc', 'none\0', '--recalc: "none\\x00" is not one of its words'],
    ['adjust-all-iron', 'on\nrecalc=none',
      '--adjust-all-iron: "on\\nrecalc=none" is not one of its words'],
    ['file', 'lavas.txt', '--file: "lavas.txt" is not one of its words'],
  ];
  for (const [option, word, refusal] of refused) {
    CheckRefusedOption(engine, lavas, option, word, refusal);
  }
  // The request after a refused one starts afresh.
  const again = NameFiles(engine, [{name: 'lavas.txt', bytes: lavas}], {});
  assert.ok(Buffer.from(again.files[0].csv).equals(
      Buffer.from(alone.files[0].csv)), 'the run after a refusal');
  console.log(kHostileNames.length + ' hostile names and ' + refused.length +
              ' hostile words: each name is a label, each word refused.');
}

Main().catch((error) => {
  console.error(error.message || error);
  process.exit(1);
});
