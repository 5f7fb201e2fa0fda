// The page: the options of `peloran name` as selects built from the
// engine's own words and defaults, the files chosen or dropped, sent to
// the Web Worker that names them, and what it hands back shown: progress,
// the summary, the downloads, the TAS diagram and the table of analyses.
'use strict';

// The label of each option on the page, by the command line's name; an
// option of the engine not here is labelled with its name.
const kOptionTitles = {
  'recalc': 'Recalculation',
  'co2': 'CO2 in the norm',
  'iron': 'Iron',
  'rock-type': 'Rock type',
  'on-error': 'A bad cell',
  'input-format': 'Reader',
  'below-detection': 'Below detection',
  'merge-rows': 'Rows of one sample',
  'labels': 'Field labels',
  'density': 'Density plot',
};

// The word of the iron option that carries a number, and the number the
// page offers first (Fe3+/Fe by atoms).
const kFe3FractionWord = 'fe3-fraction=X';
const kDefaultFe3Fraction = '0.2';

const filesInput = document.getElementById('files');
const optionsForm = document.getElementById('options');
const statusLine = document.getElementById('status');
const progressBar = document.getElementById('progress');
const results = document.getElementById('results');
const summary = document.getElementById('summary');
const diagram = document.getElementById('diagram');
const tableFile = document.getElementById('table-file');
const filterRoot = document.getElementById('filter-root');
const filterFlag = document.getElementById('filter-flag');

const worker = new Worker(URL.createObjectURL(new Blob(
    [document.getElementById('worker-source').textContent],
    {type: 'text/javascript'})));

let optionIds = [];
let lastResult = null;
let downloadUrls = [];
let columns = [];
let sort = {column: '', descending: false};
let runsStarted = 0;
// When the last run was asked for (performance.now(), ms).
let runStart = 0;

function SetStatus(state, text) {
  statusLine.dataset.state = state;
  statusLine.textContent = text;
}

// A select of the option's words with its default chosen, in a label.
function AddSelect(option) {
  const label = document.createElement('label');
  label.append((kOptionTitles[option.id] || option.id) + ' ');
  const select = document.createElement('select');
  select.id = option.id;
  select.name = option.id;
  for (const word of option.words) {
    const entry = document.createElement('option');
    entry.value = word;
    entry.textContent = word;
    entry.selected = word === option.default;
    select.append(entry);
  }
  label.append(select);
  optionsForm.append(label);
  return select;
}

// The iron's number (for fe3-fraction=X) and --adjust-all-iron beside the
// iron select.
function AddIronExtras(ironSelect) {
  const fraction = document.createElement('input');
  fraction.id = 'fe3-fraction';
  fraction.type = 'number';
  fraction.min = '0';
  fraction.max = '1';
  fraction.step = '0.01';
  fraction.value = kDefaultFe3Fraction;
  fraction.title = 'Fe3+/Fe by atoms';
  const showFraction = () => {
    fraction.hidden = ironSelect.value !== kFe3FractionWord;
  };
  ironSelect.addEventListener('change', showFraction);
  showFraction();
  ironSelect.parentElement.append(' ', fraction);
  const adjust = document.createElement('label');
  const box = document.createElement('input');
  box.type = 'checkbox';
  box.id = 'adjust-all-iron';
  adjust.append(box, ' adjust all iron');
  optionsForm.append(adjust);
}

// The draws of each analysis under its analytical uncertainty (peloran
// name --draws): 0, off, by default.
function AddDraws() {
  const label = document.createElement('label');
  const draws = document.createElement('input');
  draws.id = 'draws';
  draws.type = 'number';
  draws.min = '0';
  draws.max = '100000';
  draws.step = '1';
  draws.value = '0';
  draws.title = 'Also name each analysis this many times under its ' +
      'analytical uncertainty (0: off); see peloran help uncertainty';
  label.append('Draws ', draws);
  optionsForm.append(label);
}

function BuildOptions(options) {
  optionsForm.textContent = '';
  optionIds = options.map((option) => option.id);
  for (const option of options) {
    const select = AddSelect(option);
    if (option.id === 'iron') AddIronExtras(select);
  }
  AddDraws();
}

// The options as the engine reads them: the command line's names and
// words.
function ChosenOptions() {
  const chosen = {};
  for (const id of optionIds) {
    let word = document.getElementById(id).value;
    if (id === 'iron' && word === kFe3FractionWord) {
      word = 'fe3-fraction=' + document.getElementById('fe3-fraction').value;
    }
    chosen[id] = word;
  }
  chosen['adjust-all-iron'] =
      document.getElementById('adjust-all-iron').checked ? 'on' : 'off';
  const draws = Math.max(0, Math.floor(
      Number(document.getElementById('draws').value) || 0));
  if (draws > 0) chosen['draws'] = String(draws);
  return chosen;
}

function StartRun() {
  const files = [...filesInput.files];
  if (files.length === 0 || optionIds.length === 0) return;
  ++runsStarted;
  runStart = performance.now();
  results.hidden = true;
  progressBar.value = 0;
  SetStatus('running', 'Naming ' + files.map((f) => f.name).join(', ') +
            ' ...');
  worker.postMessage({
    type: 'name',
    files: files.map((file) => ({name: file.name, file})),
    options: ChosenOptions(),
  });
}

// "lavas.txt" -> ["lavas", ".txt"]: the name and its extension, as the
// command line names the tables after the input.
function SplitExtension(name) {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? [name.slice(0, dot), name.slice(dot)] : [name, ''];
}

function Download(link, bytes, name, type) {
  const url = URL.createObjectURL(new Blob([bytes], {type}));
  downloadUrls.push(url);
  link.href = url;
  link.download = name;
}

// Points the table downloads at the tables of the file chosen.
function ShowDownloadsOf(index) {
  const file = lastResult.files[index];
  const [stem, extension] = SplitExtension(file.name.split('/').pop());
  Download(document.getElementById('download-csv'), file.csv,
           stem + '_H.csv', 'text/csv');
  const link = document.getElementById('download-h');
  if (!file.h) {
    // The H tables are still being written.
    link.removeAttribute('href');
    link.dataset.ready = 'false';
    return;
  }
  Download(link, file.h, stem + '_H' + (extension && extension !== '.csv' ?
                                        extension : '.txt'), 'text/plain');
  link.dataset.ready = 'true';
}

function ShowResult(result) {
  for (const url of downloadUrls) URL.revokeObjectURL(url);
  downloadUrls = [];
  lastResult = result;
  for (const file of result.files) file.h = null;
  const decoder = new TextDecoder();
  const reports = result.files.map((file) => decoder.decode(file.reports));
  if (result.optionReport) reports.unshift('peloran name: ' +
                                           result.optionReport + '\n');
  summary.textContent = reports.join('');
  tableFile.textContent = '';
  result.files.forEach((file, index) => {
    const entry = document.createElement('option');
    entry.value = String(index);
    entry.textContent = file.name;
    tableFile.append(entry);
  });
  document.getElementById('table-file-choice').hidden =
      result.files.length < 2;
  if (result.files.length > 0) ShowDownloadsOf(0);
  const names = result.files.map((file) => file.name);
  Download(document.getElementById('download-svg'), result.svg,
           names.length === 1 ? SplitExtension(names[0])[0] + '_TAS.svg' :
                                'peloran_TAS.svg', 'image/svg+xml');
  const svg = new DOMParser().parseFromString(decoder.decode(result.svg),
                                              'image/svg+xml');
  diagram.textContent = '';
  diagram.append(document.importNode(svg.documentElement, true));
  results.hidden = false;
  // From the choice of the files to the diagram shown, as a user waits.
  const seconds = (performance.now() - runStart) / 1000;
  statusLine.dataset.status = String(result.status);
  statusLine.dataset.seconds = seconds.toFixed(3);
  SetStatus('done', 'Done in ' + seconds.toFixed(2) +
            ' s: exit status ' + result.status + ' of peloran name' +
            (result.status === 0 ? ' (all named)' :
             result.status === 1 ? ' (data errors: see the summary)' :
                                   ' (a file could not be read)'));
}

function FillFilter(select, words) {
  select.length = 1;
  for (const word of words) {
    const entry = document.createElement('option');
    entry.value = word;
    entry.textContent = word === '' ? '(no name)' : word;
    select.append(entry);
  }
}

function AskRows() {
  worker.postMessage({
    type: 'rows', root: filterRoot.value, flag: filterFlag.value,
    sort: sort.column, descending: sort.descending,
  });
}

function ShowTable(message) {
  columns = message.columns;
  const files = message.fileNames;
  const head = document.querySelector('#analyses thead tr');
  head.textContent = '';
  const titles = columns.map((c) => c.title);
  if (files.length > 1) titles.push('File');
  titles.forEach((title, i) => {
    const cell = document.createElement('th');
    cell.textContent = title;
    if (i < columns.length) {
      cell.dataset.column = columns[i].id;
      cell.addEventListener('click', () => {
        sort = {column: columns[i].id,
                descending: sort.column === columns[i].id && !sort.descending};
        AskRows();
      });
    }
    head.append(cell);
  });
  FillFilter(filterRoot, message.roots);
  FillFilter(filterFlag, message.flags);
  AskRows();
}

function ShowRows(message) {
  const body = document.querySelector('#analyses tbody');
  const fragment = document.createDocumentFragment();
  const several = lastResult && lastResult.files.length > 1;
  for (const row of message.rows) {
    const line = document.createElement('tr');
    columns.forEach((column, i) => {
      const cell = document.createElement('td');
      cell.textContent = column.number && column.id !== 'line' ?
          row[i].toFixed(2) : String(row[i]);
      if (column.number) cell.className = 'number';
      line.append(cell);
    });
    if (several) {
      const cell = document.createElement('td');
      cell.textContent = lastResult.files[row[columns.length]].name;
      line.append(cell);
    }
    fragment.append(line);
  }
  body.textContent = '';
  body.append(fragment);
  document.getElementById('shown').textContent =
      message.rows.length + ' of ' + message.matching + ' shown (' +
      message.total + ' analyses)';
}

worker.onmessage = (event) => {
  const message = event.data;
  if (message.type === 'options') {
    BuildOptions(message.options);
    SetStatus('idle', 'Choose files to name.');
    StartRun();
  } else if (message.type === 'progress') {
    // The H tables, written after a run has ended, show no progress.
    if (runsStarted === 0) return;
    if (message.inputBytes > 0) {
      progressBar.value = message.bytesRead / message.inputBytes;
    }
    SetStatus('running', 'Naming file ' + (message.file + 1) + ': ' +
              message.named.toLocaleString('en') + ' analyses named');
  } else if (message.type === 'done') {
    --runsStarted;
    // A run overtaken by a newer one shows nothing.
    if (runsStarted === 0) ShowResult(message.result);
  } else if (message.type === 'h-tables') {
    if (runsStarted === 0) {
      message.tables.forEach((table, i) => {
        lastResult.files[i].h = table;
      });
      ShowDownloadsOf(Number(tableFile.value));
    }
  } else if (message.type === 'table') {
    if (runsStarted === 0) ShowTable(message);
  } else if (message.type === 'rows') {
    if (runsStarted === 0) ShowRows(message);
  } else if (message.type === 'failed') {
    --runsStarted;
    SetStatus('failed', 'The engine failed: ' + message.text);
  }
};

worker.onerror = (event) => {
  SetStatus('failed', 'The engine could not start: ' + event.message);
};

filesInput.addEventListener('change', StartRun);
optionsForm.addEventListener('change', StartRun);
tableFile.addEventListener('change', () => ShowDownloadsOf(
    Number(tableFile.value)));
filterRoot.addEventListener('change', AskRows);
filterFlag.addEventListener('change', AskRows);

const dropZone = document.getElementById('drop-zone');
dropZone.addEventListener('dragover', (event) => {
  event.preventDefault();
  dropZone.classList.add('over');
});
dropZone.addEventListener('dragleave', () => dropZone.classList.remove('over'));
dropZone.addEventListener('drop', (event) => {
  event.preventDefault();
  dropZone.classList.remove('over');
  filesInput.files = event.dataTransfer.files;
  StartRun();
});
SetStatus('loading', 'Starting the engine ...');
