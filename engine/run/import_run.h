// What the importer and the iron options add to the reports of a run of a
// file (file_run.h): the warnings of a delimited file's header, the notes
// of its summary, the iron and the other classifications of each analysis
// for check, and the listing of a delimited file's columns.
#ifndef PELORAN_ENGINE_RUN_IMPORT_RUN_H_
#define PELORAN_ENGINE_RUN_IMPORT_RUN_H_

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/import/analysis_source.h"
#include "engine/import/delimited.h"
#include "engine/run/analysis_run.h"
#include "engine/run/reports.h"
#include "engine/schemes/rock_schemes.h"

// Warns, at displayName's header line, of each header label of source that
// looks like a field's with a digit zero for the letter O ("Si02"), whose
// column is not used, and of each rock-type column beside the one that
// --rock-type auto reads (EarthChem's TYPE beside GEOROC's ROCK TYPE), whose
// cells may say otherwise and are not read.
void WarnOfImportedHeader(const peloran_import::DelimitedSource& source,
                          const std::string& displayName, Reporter& reporter);

// The lines of the summary that the importer (importer, null for the
// program's own format) and the iron options add to summary: rows skipped
// by kind, the iron, the flags, the values of other forms and the footer.
std::vector<std::string> RunNotes(
    const peloran_import::DelimitedSource* importer, const FileSummary& summary,
    const ReadOptions& options);

// What the iron of one analysis was and became ("FeOT, split by ...").
std::string DescribeIron(const peloran_import::IronResult& iron,
                         const peloran_import::IronOptions& options);

// The classifications of one analysis beside TAS, for its line of check
// --verbose: "; qapf: tonalite; alumina: peraluminous (A/CNK 1.294, A/NK
// 1.647); frost: ...; k2o_series: ...", each left out where it is empty.
std::string DescribeRockSchemes(const RockSchemes& schemes);

// Lists the columns of a delimited file as `check` shows them: those used,
// with the field each fills, and those not used.
void ListImportedColumns(const peloran_import::DelimitedSource& source,
                         const std::string& fileName, std::ostream& out);

// "(column 2, did you mean SiO2?)": the place of an ignored column, with
// the field its label was likely meant to name.
std::string IgnoredColumnPlace(std::size_t column, std::string_view label);

#endif  // PELORAN_ENGINE_RUN_IMPORT_RUN_H_
