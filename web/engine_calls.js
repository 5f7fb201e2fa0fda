// The calls into the page's engine (page_engine.cpp), shared by the page's
// Web Worker and the tests under node: the files put into the engine's
// in-memory file system, named with the command line's option words, and
// every output copied out of the engine's memory.
'use strict';

// The folder of the input files in the engine's file system.  Each file's
// bytes are kept there under its number; its name is passed beside it as a
// label, which the reports then show as the command line shows the names
// it is given, and which is never opened: "-", "." or a name with a line
// end is a file's name like any other.
const kInputFolder = '/input';

// The kinds of output of one file, by the engine's numbers.
const kOutputKinds = {csv: 0, h: 1, reports: 2, rows: 3};

// Every output of a run, by the engine's words.
const kEveryOutput = 'csv h rows diagram';
// The page names a file twice: first into what it shows at once (the
// summary, the diagram and the rows of its table), then into the tables it
// offers for download, which take the longer to write.
const kShownOutputs = 'diagram rows';
const kTableOutputs = 'csv h';

// Calls the engine's function with each text as its UTF-8 bytes and their
// length, in the engine's memory while the call lasts.
function CallWithTexts(engine, functionName, texts) {
  const encoder = new TextEncoder();
  const starts = [];
  const args = [];
  try {
    for (const text of texts) {
      const bytes = encoder.encode(text);
      const start = engine._malloc(Math.max(bytes.length, 1));
      starts.push(start);
      engine.HEAPU8.set(bytes, start);
      args.push(start, bytes.length);
    }
    return engine['_' + functionName](...args);
  } finally {
    for (const start of starts) engine._free(start);
  }
}

// The bytes of one output of the last run, copied out of the engine.
function CopiedBytes(view) {
  return view.slice();
}

// One output of the last run, kept by take from a view of the engine's
// memory, which the next run overwrites.
function OutputOf(engine, file, kind, take, kindName) {
  const start = engine._peloran_output(file, kind);
  const size = engine._peloran_output_size(file, kind);
  return take(engine.HEAPU8.subarray(start, start + size), kindName);
}

// Removes the input files of an earlier run, so that their memory goes.
function ClearInputs(engine) {
  const fs = engine.FS;
  if (!fs.analyzePath(kInputFolder).exists) {
    fs.mkdir(kInputFolder);
    return;
  }
  for (const entry of fs.readdir(kInputFolder)) {
    if (entry !== '.' && entry !== '..') fs.unlink(kInputFolder + '/' + entry);
  }
}

// Puts files ({name, bytes}) into the input folder.  Returns each file's
// place there and its label: its name, that of a second file of the same
// name with its number before it ("2/lavas.txt"); a slash or a zero byte of
// a name becomes "_", so that a label of a number is always such a second
// file.
function PutInputs(engine, files) {
  ClearInputs(engine);
  const inputs = [];
  const taken = new Set();
  files.forEach((file, index) => {
    const base = String(file.name).replace(/[\/\0]/g, '_') || 'file';
    const label = taken.has(base) ? String(index + 1) + '/' + base : base;
    taken.add(label);
    const path = kInputFolder + '/' + String(index + 1);
    // The file system keeps the bytes as they are, without a copy: they
    // are only read.
    engine.FS.writeFile(path, file.bytes, {canOwn: true});
    inputs.push({path, label});
  });
  return inputs;
}

// Puts the request to the engine: the outputs, each option and each file,
// one call each.
function PutRequest(engine, options, outputs, inputs) {
  engine._peloran_new_request();
  CallWithTexts(engine, 'peloran_request_option', ['outputs', outputs]);
  for (const [option, word] of Object.entries(options)) {
    CallWithTexts(engine, 'peloran_request_option', [option, String(word)]);
  }
  for (const input of inputs) {
    CallWithTexts(engine, 'peloran_request_file', [input.path, input.label]);
  }
}

// Names files with options (the command line's option names without their
// dashes, each with its word) into the outputs named (kEveryOutput by
// default; those not asked for are empty); returns the exit status, the
// refusal of a word (empty when none), the diagram and each file's outputs,
// each as take keeps it from a view of the engine's memory and the output's
// kind ("svg", "csv", "h", "reports" or "rows"): by default its bytes.
function NameFiles(engine, files, options, outputs = kEveryOutput,
                   take = CopiedBytes) {
  const inputs = PutInputs(engine, files);
  PutRequest(engine, options, outputs, inputs);
  const status = engine._peloran_name();
  const result = {
    status,
    optionReport: engine.UTF8ToString(engine._peloran_option_report()),
    svg: OutputOf(engine, -1, 0, take, 'svg'),
    files: [],
  };
  inputs.forEach((input, index) => {
    const outputs = {
      name: input.label,
      status: engine._peloran_file_status(index),
    };
    for (const [kind, number] of Object.entries(kOutputKinds)) {
      outputs[kind] = OutputOf(engine, index, number, take, kind);
    }
    result.files.push(outputs);
  });
  ClearInputs(engine);
  return result;
}

// The options of the page as the engine gives them: id, words, default.
function OptionWords(engine) {
  return JSON.parse(engine.UTF8ToString(engine._peloran_option_words()));
}

if (typeof module !== 'undefined') {
  module.exports = {NameFiles, OptionWords, kShownOutputs, kTableOutputs};
}
