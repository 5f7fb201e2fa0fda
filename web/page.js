// The page: the options of `peloran name` and `peloran plot` as controls
// built from the engine's own words and defaults, each with its label,
// help text and command-line word (option_help.js), the files chosen or
// dropped, sent to the Web Worker that names them, and what it hands back
// shown: progress, the status in words, the data errors and warnings, the
// summary, the downloads, the diagram and the table of analyses.
'use strict';

// What the name of the diagram's download puts after the file's name, by
// the diagram chosen, as `peloran plot` names it.
const kDiagramSuffixes = {
  'tas': '_TAS', 'jensen': '_Jensen', 'afm': '_AFM', 'qapf': '_QAPF',
  'shand': '_Shand', 'frost': '_Frost', 'k2o': '_K2O',
  'pearce1996': '_Pearce1996', 'winchester-floyd': '_WinchesterFloyd',
  'ree': '_REE', 'spider': '_spider',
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
const errorList = document.getElementById('errors');

// Rows of the table of analyses built at once: more than its box (70 % of
// the window's height) shows in a window 1,600 px high.
const kRowsAtOnce = 60;

// The PNG of the diagram has this many pixels per px of the drawing.
const kPngScale = 2;

// Below this width of the diagram's box (CSS px) the page draws the
// diagram at the box's width, its legend below the plot; from it on, at
// the command line's default size.
const kDefaultDiagramWidth = 900;
// The height of a narrow drawing per px of its width.
const kNarrowHeightShare = 1.25;

const worker = new Worker(URL.createObjectURL(new Blob(
    [document.getElementById('worker-source').textContent],
    {type: 'text/javascript'})));

let optionIds = [];
let lastResult = null;
let downloadUrls = [];
let columns = [];
let sort = {column: '', descending: false};
let runsStarted = 0;
// The pages of rows shown so far: the rest of a page overtaken by a newer
// one is not added.
let rowPagesShown = 0;
// When the files or options of the last run were chosen
// (performance.now(), ms): the status tells the time from there to the
// results shown, as a user waits.
let runStart = 0;

function SetStatus(state, text) {
  statusLine.dataset.state = state;
  statusLine.textContent = text;
}

// A block of the form for option id: its plain label with the command
// line's word beside it, the control, and the help text (with the
// default) that the control's aria-describedby points at.
function AddOption(id, control, defaultWord) {
  const help = kOptionHelp[id] || {label: id, help: '', reference: ''};
  const block = document.createElement('div');
  block.className = 'option';
  control.id = id;
  control.name = id;
  control.dataset.option = help.word || id;
  const label = document.createElement('label');
  label.htmlFor = control.id;
  const word = document.createElement('span');
  word.className = 'word';
  word.textContent = '--' + (help.word || id);
  label.append(help.label + ' ', word);
  const text = document.createElement('p');
  text.className = 'help';
  text.id = control.id + '-help';
  text.textContent = help.help + ' Default: ' +
      (help.default || defaultWord) + '.' +
      (help.reference ? ' Reference: ' + help.reference + '.' : '');
  control.setAttribute('aria-describedby', text.id);
  block.append(label, control, text);
  optionsForm.append(block);
  return block;
}

// A select of the option's words with its default chosen.
function AddSelect(option) {
  const select = document.createElement('select');
  for (const word of option.words) {
    const entry = document.createElement('option');
    entry.value = word;
    entry.textContent = word;
    entry.selected = word === option.default;
    select.append(entry);
  }
  AddOption(option.id, select, option.default);
  return select;
}

// The iron's number (for fe3-fraction=X) and --adjust-all-iron after the
// iron select.
function AddIronExtras(ironSelect) {
  const fraction = document.createElement('input');
  fraction.type = 'number';
  fraction.min = '0';
  fraction.max = '1';
  fraction.step = '0.01';
  fraction.value = kDefaultFe3Fraction;
  const block = AddOption('fe3-fraction', fraction, kDefaultFe3Fraction);
  const showFraction = () => {
    block.hidden = ironSelect.value !== kFe3FractionWord;
  };
  ironSelect.addEventListener('change', showFraction);
  showFraction();
  const box = document.createElement('input');
  box.type = 'checkbox';
  AddOption('adjust-all-iron', box, 'off');
}

// The draws of each analysis under its analytical uncertainty (peloran
// name --draws): 0, off, by default.
function AddDraws() {
  const draws = document.createElement('input');
  draws.type = 'number';
  draws.min = '0';
  draws.max = '100000';
  draws.step = '1';
  draws.value = '0';
  AddOption('draws', draws, '0');
}

// The columns of the first file to colour by (--group-by), none first.
function AddGroupBy() {
  const select = document.createElement('select');
  const none = document.createElement('option');
  none.value = '';
  none.textContent = 'none';
  select.append(none);
  AddOption('group-by', select, 'none');
}

// The labels of the first line of a delimited file: tab, semicolon or
// comma, whichever the line holds most of.
function HeaderColumns(firstLine) {
  const line = firstLine.replace(/^\uFEFF/, '').replace(/\r$/, '');
  let separator = ',';
  let most = 0;
  for (const candidate of ['\t', ';', ',']) {
    const count = line.split(candidate).length;
    if (count > most) {
      most = count;
      separator = candidate;
    }
  }
  return line.split(separator)
      .map((label) => label.trim().replace(/^"(.*)"$/, '$1'))
      .filter((label) => label !== '');
}

// Fills the choice of --group-by with the columns of the first file,
// keeping the column chosen when it is still there.
async function FillGroupBy(file) {
  const select = document.getElementById('group-by');
  if (!select) return;
  const chosen = select.value;
  select.length = 1;
  if (!file) return;
  const head = await file.slice(0, 1 << 16).text();
  for (const label of HeaderColumns(head.split('\n')[0])) {
    const entry = document.createElement('option');
    entry.value = label;
    entry.textContent = label;
    entry.selected = label === chosen;
    select.append(entry);
  }
}

function BuildOptions(options) {
  optionsForm.textContent = '';
  optionIds = options.map((option) => option.id);
  for (const option of options) {
    const select = AddSelect(option);
    if (option.id === 'iron') AddIronExtras(select);
    if (option.id === 'merge-rows') AddDraws();
    if (option.id === 'diagram-kind') AddGroupBy();
  }
  if (!document.getElementById('draws')) AddDraws();
  if (!document.getElementById('group-by')) AddGroupBy();
}

// The size of the drawing for the diagram's box: the command line's
// default on a wide screen, else the box's width with the legend below.
function DrawingSize(chosen) {
  // The width of the page's column, which the diagram's box fills: the
  // run's section is shown while the results are hidden.
  const width = Math.floor(document.getElementById('run').clientWidth);
  if (width >= kDefaultDiagramWidth || width <= 0) return;
  const across = Math.max(240, width);
  chosen['width'] = String(across);
  chosen['height'] = String(Math.round(across * kNarrowHeightShare));
  chosen['legend'] = 'below';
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
  const groupBy = document.getElementById('group-by').value;
  if (groupBy) chosen['group-by'] = groupBy;
  DrawingSize(chosen);
  return chosen;
}

// Notes the moment of a choice of files or options, from which the run's
// time counts.
function NoteChoice() {
  runStart = performance.now();
  performance.mark('peloran-choice');
}

function StartRun() {
  const files = [...filesInput.files];
  if (files.length === 0 || optionIds.length === 0) return;
  ++runsStarted;
  results.hidden = true;
  progressBar.value = 0;
  SetStatus('running', 'Naming ' + files.map((f) => f.name).join(', ') +
            ' ...');
  worker.postMessage({
    type: 'name',
    files: files.map((file) => ({name: file.name, file})),
    options: ChosenOptions(),
    sort: sort.column, descending: sort.descending,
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

// Points a table's link at its bytes, or, while the table is still being
// written (bytes null), at nothing.
function DownloadTable(link, bytes, name, type) {
  if (bytes === null) {
    link.removeAttribute('href');
    link.dataset.ready = 'false';
    return;
  }
  Download(link, bytes, name, type);
  link.dataset.ready = 'true';
}

// Points the table downloads at the tables of the file chosen.
function ShowDownloadsOf(index) {
  const file = lastResult.files[index];
  const [stem, extension] = SplitExtension(file.name.split('/').pop());
  DownloadTable(document.getElementById('download-csv'), file.csv,
                stem + '_H.csv', 'text/csv');
  DownloadTable(document.getElementById('download-h'), file.h,
                stem + '_H' + (extension && extension !== '.csv' ?
                               extension : '.txt'), 'text/plain');
}

// Shows a run's results at once: the summary, the downloads, the diagram
// and the first page of the table of analyses; then tells in the status
// how long the user waited.
function ShowResult(result, table) {
  const received = performance.now();
  for (const url of downloadUrls) URL.revokeObjectURL(url);
  downloadUrls = [];
  lastResult = result;
  // The tables follow the results shown.
  for (const file of result.files) {
    file.csv = null;
    file.h = null;
  }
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
  const kind = document.getElementById('diagram-kind');
  const suffix = kDiagramSuffixes[kind ? kind.value : 'tas'] || '_TAS';
  const stem = names.length === 1 ? SplitExtension(names[0])[0] : 'peloran';
  Download(document.getElementById('download-svg'), result.svg,
           stem + suffix + '.svg', 'image/svg+xml');
  const svg = new DOMParser().parseFromString(decoder.decode(result.svg),
                                              'image/svg+xml');
  diagram.textContent = '';
  diagram.append(document.importNode(svg.documentElement, true));
  document.getElementById('diagram-title').textContent =
      svg.documentElement.querySelector('title').textContent;
  ShowTable(table);
  results.hidden = false;
  // From the choice to the results shown, as a user waits.
  const shown = performance.now();
  performance.measure('peloran-show', {start: received, end: shown});
  performance.measure('peloran-results-shown', {start: runStart, end: shown});
  const seconds = (shown - runStart) / 1000;
  statusLine.dataset.status = String(result.status);
  statusLine.dataset.seconds = seconds.toFixed(3);
  const problems = ShowErrors(reports);
  statusLine.dataset.errors = String(problems.errors);
  SetStatus('done', StatusText(reports, seconds, problems, result.status));
  DownloadPng(result.svg, stem + suffix + '.png');
}

// The diagram as a PNG at twice its px, drawn by the browser from the SVG
// into a canvas, for the link beside the SVG's.
function DownloadPng(svgBytes, name) {
  const link = document.getElementById('download-png');
  link.removeAttribute('href');
  link.dataset.ready = 'false';
  const image = new Image();
  image.onload = () => {
    const canvas = document.createElement('canvas');
    canvas.width = image.naturalWidth * kPngScale;
    canvas.height = image.naturalHeight * kPngScale;
    const context = canvas.getContext('2d');
    context.fillStyle = '#fff';
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.drawImage(image, 0, 0, canvas.width, canvas.height);
    canvas.toBlob((blob) => {
      const url = URL.createObjectURL(blob);
      downloadUrls.push(url);
      link.href = url;
      link.download = name;
      link.dataset.ready = 'true';
    }, 'image/png');
  };
  // The drawing as a data: URL, which leaves the canvas readable where a
  // page opened from file:// has no origin of its own.
  const reader = new FileReader();
  reader.onload = () => {
    image.src = reader.result;
  };
  reader.readAsDataURL(new Blob([svgBytes], {type: 'image/svg+xml'}));
}

// The data errors ("file:line:column: text") and warnings ("file:
// warning: text") of the reports, one item each of the error list, marked
// and named as well as coloured; returns how many of each.
function ShowErrors(reports) {
  errorList.textContent = '';
  const counts = {errors: 0, warnings: 0};
  for (const line of reports.join('').split('\n')) {
    const error = /^(.*):(\d+):(\d+): (.*)$/.exec(line);
    const warning = /^(.*?): warning: (.*)$/.exec(line);
    if (!error && !warning) continue;
    const item = document.createElement('li');
    const kind = document.createElement('span');
    kind.className = 'kind';
    if (error) {
      item.className = 'error';
      kind.textContent = 'Error: ';
      item.append(kind, error[1] + ', line ' + error[2] + ', column ' +
                  error[3] + ': ' + error[4]);
      ++counts.errors;
    } else {
      item.className = 'warning';
      kind.textContent = 'Warning: ';
      item.append(kind, warning[1] + ': ' + warning[2]);
      ++counts.warnings;
    }
    errorList.append(item);
  }
  errorList.hidden = errorList.children.length === 0;
  return counts;
}

// The status in words: "303 analyses named in 0.09 s", and the bad cells
// and warnings below it.
function StatusText(reports, seconds, problems, status) {
  let named = 0;
  for (const report of reports) {
    for (const match of report.matchAll(/: ([\d,]+) analys[ie]s named/g)) {
      named += Number(match[1].replace(/,/g, ''));
    }
  }
  let text = named.toLocaleString('en') + (named === 1 ? ' analysis' :
                                           ' analyses') +
      ' named in ' + seconds.toFixed(2) + ' s';
  if (problems.errors > 0) {
    text += '; ' + problems.errors +
        (problems.errors === 1 ? ' bad cell' : ' bad cells') + ': see below';
  }
  if (problems.warnings > 0) {
    text += '; ' + problems.warnings +
        (problems.warnings === 1 ? ' warning' : ' warnings') + ' below';
  }
  if (status === 2) text += '; a file could not be read: see the summary';
  return text;
}

// The worker's phases ({name, start, end} in ms since the epoch) as
// performance measures of the page, for the browser's tools and the
// benchmark.
function MeasurePhases(phases) {
  for (const phase of phases || []) {
    performance.measure(phase.name, {
      start: phase.start - performance.timeOrigin,
      end: phase.end - performance.timeOrigin,
    });
  }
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

// The head of the table of analyses and its first page of rows, in the
// order chosen last; the filters start at all, and are filled when the
// worker has gone through every row.
function ShowTable(table) {
  columns = table.columns;
  filterRoot.length = 1;
  filterFlag.length = 1;
  const files = table.fileNames;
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
  ShowRows(table.page);
}

// The rows of the table of analyses as elements.
function RowElements(rows) {
  const fragment = document.createDocumentFragment();
  const several = lastResult && lastResult.files.length > 1;
  for (const row of rows) {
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
  return fragment;
}

// Shows a page of rows: those that fill the table's box at once, the rest
// kRowsAtOnce at a time once these are on the screen, each in a task of
// its own, so that the page answers in between (a browser lays out the
// rows of a table together, and a page of them takes several frames).
function ShowRows(message) {
  const body = document.querySelector('#analyses tbody');
  const page = ++rowPagesShown;
  body.textContent = '';
  const AddRows = (from) => {
    if (page !== rowPagesShown) return;
    body.append(RowElements(message.rows.slice(from, from + kRowsAtOnce)));
    if (from + kRowsAtOnce < message.rows.length) {
      setTimeout(() => AddRows(from + kRowsAtOnce), 0);
    }
  };
  body.append(RowElements(message.rows.slice(0, kRowsAtOnce)));
  if (message.rows.length > kRowsAtOnce) {
    requestAnimationFrame(() => setTimeout(() => AddRows(kRowsAtOnce), 0));
  }
  document.getElementById('shown').textContent =
      message.rows.length + ' of ' + message.matching + ' shown (' +
      message.total + ' analyses)';
}

worker.onmessage = (event) => {
  const message = event.data;
  if (message.type === 'options') {
    MeasurePhases(message.phases);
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
    if (runsStarted === 0) {
      MeasurePhases(message.phases);
      ShowResult(message.result, message.table);
    }
  } else if (message.type === 'tables') {
    if (runsStarted === 0) {
      message.tables.forEach((tables, i) => {
        lastResult.files[i].csv = tables.csv;
        lastResult.files[i].h = tables.h;
      });
      ShowDownloadsOf(Number(tableFile.value));
    }
  } else if (message.type === 'table') {
    if (runsStarted === 0) {
      FillFilter(filterRoot, message.roots);
      FillFilter(filterFlag, message.flags);
    }
  } else if (message.type === 'rows') {
    if (runsStarted === 0) ShowRows(message);
  } else if (message.type === 'failed') {
    // A failure after the results were shown ends no run of its own.
    if (!message.resultsSent) --runsStarted;
    SetStatus('failed', 'The engine failed: ' + message.text);
  }
};

worker.onerror = (event) => {
  SetStatus('failed', 'The engine could not start: ' + event.message);
};

filesInput.addEventListener('change', async () => {
  NoteChoice();
  await FillGroupBy(filesInput.files[0]);
  StartRun();
});
optionsForm.addEventListener('change', () => {
  NoteChoice();
  StartRun();
});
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
  NoteChoice();
  FillGroupBy(filesInput.files[0]).then(StartRun);
});
SetStatus('loading', 'Starting the engine ...');
