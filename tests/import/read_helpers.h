// What the importer's tests share: one whole pass of the importer over a
// file or over bytes written to a temporary file, with everything it gave.
#ifndef PELORAN_TESTS_IMPORT_READ_HELPERS_H_
#define PELORAN_TESTS_IMPORT_READ_HELPERS_H_

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/import/delimited.h"

namespace peloran_import {

// Everything one pass over a file gives.
struct FileRead {
  std::vector<ImportedAnalysis> analyses;
  std::vector<SkipKind> skipped;
  std::vector<DataError> errors;
  ImportCounts counts;
  std::vector<ColumnInfo> columns;
  int nameColumn = -1;
  char delimiter = 0;
  bool headerFailed = false;
  DataError headerError;

  // The column with this label.
  const ColumnInfo& Column(const std::string& label) const {
    for (const ColumnInfo& c : columns) {
      if (c.label == label) return c;
    }
    ADD_FAILURE() << "no column " << label;
    return columns.front();
  }
  const ImportedAnalysis& Named(const std::string& name) const {
    for (const ImportedAnalysis& a : analyses) {
      if (a.name == name) return a;
    }
    ADD_FAILURE() << "no analysis " << name;
    return analyses.front();
  }
};

inline FileRead ReadFile(const std::string& path,
                         const DelimitedSource::Options& options = {}) {
  FileRead read;
  DelimitedSource source(options);
  std::string error;
  EXPECT_TRUE(source.Open(path, error)) << error;
  ImportedAnalysis a;
  SkipKind kind;
  DataError dataError;
  for (;;) {
    const RowStatus status = source.Next(a, kind, dataError);
    if (status == RowStatus::kEnd) break;
    if (status == RowStatus::kDataError) {
      read.headerFailed = true;
      read.headerError = dataError;
      break;
    }
    if (status == RowStatus::kAnalysis) read.analyses.push_back(a);
    if (status == RowStatus::kSkipped) {
      read.skipped.push_back(kind);
      if (kind == SkipKind::kDataError) read.errors.push_back(dataError);
    }
  }
  read.counts = source.Counts();
  read.columns = source.Columns();
  read.nameColumn = source.NameColumn();
  read.delimiter = source.Delimiter();
  return read;
}

// A file in a fresh temporary folder, removed with the object.
class TempFile {
 public:
  explicit TempFile(const std::string& bytes) {
    char folder[] = "/tmp/peloran_import_XXXXXX";
    dir_ = mkdtemp(folder);
    path_ = dir_ + "/input.csv";
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  ~TempFile() { std::filesystem::remove_all(dir_); }
  const std::string& path() const { return path_; }

 private:
  std::string dir_;
  std::string path_;
};

inline FileRead ReadBytes(const std::string& bytes,
                          const DelimitedSource::Options& options = {}) {
  TempFile file(bytes);
  return ReadFile(file.path(), options);
}

}  // namespace peloran_import

#endif  // PELORAN_TESTS_IMPORT_READ_HELPERS_H_
