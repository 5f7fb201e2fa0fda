// The page's Web Worker: it holds the engine, names the files the page
// sends it, reports progress, hands back the downloads and keeps the rows
// of the analyses, of which it sends the page one sorted and filtered page
// at a time, so that the page stays responsive on a million analyses.
// The engine (PeloranEngine) and engine_calls.js come before this script.
'use strict';

// Rows of the analyses' table sent to the page at a time.
const kRowsShown = 500;

// The columns of the engine's rows (page_engine.cpp, ResultRows), after
// which comes the index of the file.
const kRowColumns = [
  {id: 'line', title: 'Line', number: true},
  {id: 'specimen', title: 'Specimen'},
  {id: 'root', title: 'Root name'},
  {id: 'field', title: 'Field'},
  {id: 'qualifier', title: 'Qualifier'},
  {id: 'scheme', title: 'Names'},
  {id: 'flags', title: 'Flags'},
  {id: 'SiO2', title: 'SiO2', number: true},
  {id: 'TAlk', title: 'Na2O+K2O', number: true},
  {id: 'MgO', title: 'MgO', number: true},
  {id: 'Q', title: 'Q', number: true},
  {id: 'ne', title: 'ne', number: true},
  {id: 'ol', title: 'ol', number: true},
  {id: 'MgRatio', title: 'Mg#', number: true},
  {id: 'qapf', title: 'Normative name'},
  {id: 'alumina', title: 'Alumina'},
  {id: 'frost', title: 'Granite type'},
  {id: 'k2o_series', title: 'K2O series'},
];
// The columns of a run with draws, after those: the shares of the draws
// that keep each name (two decimals, which sort as text), the most
// frequent other root name and the root names under each iron rule.
const kDrawColumns = [
  {id: 'p_root', title: 'p root'},
  {id: 'p_qualifier', title: 'p qualifier'},
  {id: 'alt_root', title: 'Other root'},
  {id: 'p_jensen', title: 'p Jensen'},
  {id: 'p_afm', title: 'p AFM'},
  {id: 'iron_roots', title: 'Roots by iron rule'},
];
// The columns of the rows of the last run.
let rowColumns = kRowColumns;

let engine = null;
// The rows of the last run as the engine wrote them: per file, lines of
// tab-separated cells.  The first page of a run is read from its first
// lines alone; every row is parsed only once a page is asked for in
// another order or filtered.
let rowTexts = [];
// The analyses of the last run once parsed (null before): one entry per
// analysis, its cells by column, the index of its file last.
let parsedRows = null;
// How many analyses the last run has rows of.
let rowCount = 0;

// The epoch ms of now, which the page and the worker share (each has a
// clock of its own from its own start).
function Now() {
  return performance.timeOrigin + performance.now();
}

// When the worker started, from which the engine's start is measured.
const workerStart = Now();

const started = PeloranEngine({
  onProgress(file, bytesRead, inputBytes, named) {
    postMessage({type: 'progress', file, bytesRead, inputBytes, named});
  },
}).then((loaded) => {
  engine = loaded;
  postMessage({
    type: 'options',
    options: OptionWords(engine),
    phases: [{name: 'peloran-engine-start', start: workerStart, end: Now()}],
  });
});

// The cells of the rows of one file's text, its index after them.
function ParseText(text, index, into) {
  for (const line of text.split('\n')) {
    if (line === '') continue;
    const cells = line.split('\t');
    rowColumns.forEach((column, i) => {
      if (column.number) cells[i] = Number(cells[i]);
    });
    cells.push(index);
    into.push(cells);
  }
  return into;
}

// Every row of the last run, parsed at the first call.
function AllRows() {
  if (parsedRows === null) {
    const decoder = new TextDecoder();
    parsedRows = [];
    rowTexts.forEach((bytes, index) => {
      ParseText(decoder.decode(bytes), index, parsedRows);
    });
  }
  return parsedRows;
}

// The first count rows of the last run, read from the first lines of its
// files.
function FirstRows(count) {
  const decoder = new TextDecoder();
  const first = [];
  rowTexts.forEach((bytes, index) => {
    let end = 0;
    for (let n = first.length; n < count && end < bytes.length; ++n) {
      const lineEnd = bytes.indexOf(10, end);
      end = lineEnd < 0 ? bytes.length : lineEnd + 1;
    }
    ParseText(decoder.decode(bytes.subarray(0, end)), index, first);
  });
  return first;
}

// The number of lines of rows' texts.
function LineCount(texts) {
  let count = 0;
  for (const bytes of texts) {
    for (let at = bytes.indexOf(10); at >= 0; at = bytes.indexOf(10, at + 1)) {
      ++count;
    }
  }
  return count;
}

// The different words of one column among the rows (of the flags: each
// flag), sorted.
function WordsOf(column, split) {
  const words = new Set();
  for (const row of AllRows()) {
    if (split) {
      for (const word of row[column].split(' ')) if (word) words.add(word);
    } else {
      words.add(row[column]);
    }
  }
  return [...words].sort();
}

// One page of the rows: those of the root name and flag asked for (all
// when empty), sorted by a column, up or down.
function RowsPage(query) {
  if (query.root === '' && query.flag === '' && query.sort === '') {
    return {type: 'rows', total: rowCount, matching: rowCount,
            rows: FirstRows(kRowsShown)};
  }
  const root = rowColumns.findIndex((c) => c.id === 'root');
  const flags = rowColumns.findIndex((c) => c.id === 'flags');
  let chosen = AllRows().filter((row) =>
    (query.root === '' || row[root] === query.root) &&
    (query.flag === '' || row[flags].split(' ').includes(query.flag)));
  const sortColumn = rowColumns.findIndex((c) => c.id === query.sort);
  if (sortColumn >= 0) {
    const number = rowColumns[sortColumn].number;
    const sign = query.descending ? -1 : 1;
    const last = rowColumns.length;  // the file, then the line keep order
    chosen = chosen.slice().sort((a, b) => {
      const x = a[sortColumn];
      const y = b[sortColumn];
      const order = number ? x - y : x < y ? -1 : x > y ? 1 : 0;
      return sign * order || a[last] - b[last] || a[0] - b[0];
    });
  }
  return {
    type: 'rows',
    total: rowCount,
    matching: chosen.length,
    rows: chosen.slice(0, kRowsShown),
  };
}

// Keeps an output of the engine: a table to download as a Blob (its one
// copy out of the engine's memory, handed to the page by reference), any
// other as its bytes.
function KeptOutput(view, kind) {
  return kind === 'csv' || kind === 'h' ? new Blob([view]) : view.slice();
}

// Names the files ({name, file}: a File or bytes) with the options, and
// sends the page what it shows at once: the summary, the diagram and the
// first page of the table of analyses; then, from a run of their own, the
// CSV and H tables to download, and the words of the table's filters.
async function Name(request, run) {
  const asked = Now();
  await started;
  const readStart = Now();
  // The rows of the last run go before this one: their memory is freed
  // while the engine runs.
  rowTexts = [];
  parsedRows = null;
  rowCount = 0;
  rowColumns = Number(request.options.draws || 0) > 0 ?
      kRowColumns.concat(kDrawColumns) : kRowColumns;
  const files = [];
  for (const entry of request.files) {
    const bytes = entry.bytes ||
        new Uint8Array(await entry.file.arrayBuffer());
    files.push({name: entry.name, bytes});
  }
  const runStart = Now();
  const result = NameFiles(engine, files, request.options, kShownOutputs,
                           KeptOutput);
  const runEnd = Now();
  rowTexts = result.files.map((file) => file.rows);
  rowCount = LineCount(rowTexts);
  const table = {
    columns: rowColumns,
    fileNames: result.files.map((file) => file.name),
    page: RowsPage({root: '', flag: '', sort: request.sort || '',
                    descending: Boolean(request.descending)}),
  };
  const transfers = [result.svg.buffer];
  for (const file of result.files) {
    delete file.rows;
    delete file.csv;
    delete file.h;
    transfers.push(file.reports.buffer);
  }
  const phases = [
    {name: 'peloran-engine-wait', start: asked, end: readStart},
    {name: 'peloran-read', start: readStart, end: runStart},
    {name: 'peloran-engine-run', start: runStart, end: runEnd},
    {name: 'peloran-first-rows', start: runEnd, end: Now()},
  ];
  postMessage({type: 'done', result, table, phases}, transfers);
  run.resultsSent = true;
  const tables =
      NameFiles(engine, files, request.options, kTableOutputs, KeptOutput)
          .files.map((file) => ({csv: file.csv, h: file.h}));
  postMessage({type: 'tables', tables});
  // The filters of the table, from every row.
  postMessage({
    type: 'table',
    roots: WordsOf(rowColumns.findIndex((c) => c.id === 'root'), false),
    flags: WordsOf(rowColumns.findIndex((c) => c.id === 'flags'), true),
  });
}

onmessage = (event) => {
  const message = event.data;
  if (message.type === 'name') {
    // Whether the run's results were sent before a failure: the page then
    // counts the run as ended already.
    const run = {resultsSent: false};
    Name(message, run).catch((error) => {
      postMessage({type: 'failed', resultsSent: run.resultsSent,
                   text: String(error && error.stack || error)});
    });
  } else if (message.type === 'rows') {
    postMessage(RowsPage(message));
  }
};
