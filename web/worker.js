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
// The analyses of the last run: one entry per analysis, its cells by
// column, the index of its file last.
let rows = [];

const started = PeloranEngine({
  onProgress(file, bytesRead, inputBytes, named) {
    postMessage({type: 'progress', file, bytesRead, inputBytes, named});
  },
}).then((loaded) => {
  engine = loaded;
  postMessage({type: 'options', options: OptionWords(engine)});
});

// The rows of every file, parsed from the engine's tab-separated text.
function ParseRows(texts) {
  const decoder = new TextDecoder();
  const parsed = [];
  texts.forEach((bytes, index) => {
    const text = decoder.decode(bytes);
    for (const line of text.split('\n')) {
      if (line === '') continue;
      const cells = line.split('\t');
      rowColumns.forEach((column, i) => {
        if (column.number) cells[i] = Number(cells[i]);
      });
      cells.push(index);
      parsed.push(cells);
    }
  });
  return parsed;
}

// The different words of one column among the rows (of the flags: each
// flag), sorted.
function WordsOf(column, split) {
  const words = new Set();
  for (const row of rows) {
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
  const root = rowColumns.findIndex((c) => c.id === 'root');
  const flags = rowColumns.findIndex((c) => c.id === 'flags');
  let chosen = rows.filter((row) =>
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
    total: rows.length,
    matching: chosen.length,
    rows: chosen.slice(0, kRowsShown),
  };
}

// Names the files ({name, file}: a File or bytes) with the options, and
// sends the page the outputs, their buffers handed over rather than copied.
async function Name(request) {
  await started;
  // The rows of the last run go before this one: the collector would
  // otherwise go through them again and again while the engine runs.
  rows = [];
  rowColumns = Number(request.options.draws || 0) > 0 ?
      kRowColumns.concat(kDrawColumns) : kRowColumns;
  const files = [];
  for (const entry of request.files) {
    const bytes = entry.bytes ||
        new Uint8Array(await entry.file.arrayBuffer());
    files.push({name: entry.name, bytes});
  }
  // What the page shows first; the H tables and the rows of the table of
  // analyses follow in a run of their own.
  const result = NameFiles(engine, files, request.options, 'csv diagram');
  const transfers = [result.svg.buffer];
  for (const file of result.files) {
    transfers.push(file.csv.buffer, file.reports.buffer);
  }
  postMessage({type: 'done', result}, transfers);
  const later = NameFiles(engine, files, request.options, 'h rows').files;
  const tables = later.map((file) => file.h);
  postMessage({type: 'h-tables', tables}, tables.map((t) => t.buffer));
  // The table of the analyses follows the downloads.
  rows = ParseRows(later.map((file) => file.rows));
  postMessage({
    type: 'table',
    columns: rowColumns,
    roots: WordsOf(rowColumns.findIndex((c) => c.id === 'root'), false),
    flags: WordsOf(rowColumns.findIndex((c) => c.id === 'flags'), true),
    fileNames: result.files.map((file) => file.name),
  });
}

onmessage = (event) => {
  const message = event.data;
  if (message.type === 'name') {
    Name(message).catch((error) => {
      postMessage({type: 'failed', text: String(error && error.stack || error)});
    });
  } else if (message.type === 'rows') {
    postMessage(RowsPage(message));
  }
};
