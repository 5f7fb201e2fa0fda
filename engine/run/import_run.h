// What `check` shows of the columns of a delimited file, beside the run of
// the file (file_run.h), whose notes of the importer's counts and the iron
// are written in import_run.cpp.
#ifndef PELORAN_ENGINE_RUN_IMPORT_RUN_H_
#define PELORAN_ENGINE_RUN_IMPORT_RUN_H_

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/import/analysis_source.h"
#include "engine/import/delimited.h"
#include "engine/run/file_run.h"

// Lists the columns of a delimited file as `check` shows them: those used,
// with the field each fills, and those not used.
void ListImportedColumns(const peloran_import::DelimitedSource& source,
                         const std::string& fileName, std::ostream& out);

// "(column 2, did you mean SiO2?)": the place of an ignored column, with
// the field its label was likely meant to name.
std::string IgnoredColumnPlace(std::size_t column, std::string_view label);

#endif  // PELORAN_ENGINE_RUN_IMPORT_RUN_H_
