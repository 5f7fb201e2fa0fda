// The rows that spreadsheets add below a table of analyses: totals, means
// and spreads of the columns above them.  They hold numbers, but no rock.
#ifndef PELORAN_ENGINE_IMPORT_SUMMARY_ROWS_H_
#define PELORAN_ENGINE_IMPORT_SUMMARY_ROWS_H_

#include <string>
#include <string_view>

namespace peloran_import {

// True when name, the specimen name of a row, is the label of a summary
// row: Total, Sum, Average, Mean, Median, Std. dev., SD, Min, Max, Count
// (and their usual spellings), in any case, with any punctuation and
// spaces around or within it.
bool IsSummaryRowName(std::string_view name);

// The label of a summary row as reports write it: the name with the space
// around it taken off.
std::string SummaryRowLabel(std::string_view name);

}  // namespace peloran_import

#endif  // PELORAN_ENGINE_IMPORT_SUMMARY_ROWS_H_
