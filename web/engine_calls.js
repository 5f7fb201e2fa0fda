// The calls into the page's engine (page_engine.cpp), shared by the page's
// Web Worker and the tests under node: the files put into the engine's
// in-memory file system, named with the command line's option words, and
// every output copied out of the engine's memory.
'use strict';

// The folder of the input files in the engine's file system; the run reads
// them from there by their own names, which the reports then show as the
// command line shows the names it is given.
const kInputFolder = '/input';

// The kinds of output of one file, by the engine's numbers.
const kOutputKinds = {csv: 0, h: 1, reports: 2, rows: 3};

// Every output of a run, by the engine's words.
const kEveryOutput = 'csv h rows diagram';

// The request text: one "option=word" a line, the outputs to make, then one
// "file=NAME" per file.
function RequestText(options, outputs, names) {
  const lines = ['outputs=' + outputs];
  for (const [option, word] of Object.entries(options)) {
    lines.push(option + '=' + word);
  }
  for (const name of names) lines.push('file=' + name);
  return lines.join('\n');
}

// The bytes of one output of the last run, copied out of the engine.
function OutputBytes(engine, file, kind) {
  const start = engine._peloran_output(file, kind);
  const size = engine._peloran_output_size(file, kind);
  return engine.HEAPU8.slice(start, start + size);
}

// Removes the input files of an earlier run, so that their memory goes.
function ClearInputs(engine) {
  const fs = engine.FS;
  if (!fs.analyzePath(kInputFolder).exists) {
    fs.mkdir(kInputFolder);
    return;
  }
  const remove = (folder) => {
    for (const entry of fs.readdir(folder)) {
      if (entry === '.' || entry === '..') continue;
      const path = folder + '/' + entry;
      if (fs.isDir(fs.stat(path).mode)) {
        remove(path);
        fs.rmdir(path);
      } else {
        fs.unlink(path);
      }
    }
  };
  remove(kInputFolder);
}

// Puts files ({name, bytes}) into the input folder; a second file of the
// same name goes into a folder of its number ("2/lavas.txt").  Returns the
// names the run is given.
function PutInputs(engine, files) {
  ClearInputs(engine);
  const fs = engine.FS;
  const names = [];
  const taken = new Set();
  files.forEach((file, index) => {
    const base = file.name.replace(/[\/\0]/g, '_') || 'file';
    let name = base;
    if (taken.has(name)) {
      name = String(index + 1) + '/' + base;
      fs.mkdir(kInputFolder + '/' + String(index + 1));
    }
    taken.add(name);
    fs.writeFile(kInputFolder + '/' + name, file.bytes);
    names.push(name);
  });
  fs.chdir(kInputFolder);
  return names;
}

// Names files with options (the command line's option names without their
// dashes, each with its word) into the outputs named (kEveryOutput by
// default; those not asked for are empty); returns the exit status, the
// refusal of a word (empty when none), the diagram and each file's outputs
// as bytes.
function NameFiles(engine, files, options, outputs = kEveryOutput) {
  const names = PutInputs(engine, files);
  const status = engine.ccall('peloran_name', 'number', ['string'],
                              [RequestText(options, outputs, names)]);
  const result = {
    status,
    optionReport: engine.UTF8ToString(engine._peloran_option_report()),
    svg: OutputBytes(engine, -1, 0),
    files: [],
  };
  names.forEach((name, index) => {
    const outputs = {name, status: engine._peloran_file_status(index)};
    for (const [kind, number] of Object.entries(kOutputKinds)) {
      outputs[kind] = OutputBytes(engine, index, number);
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

if (typeof module !== 'undefined') module.exports = {NameFiles, OptionWords};
