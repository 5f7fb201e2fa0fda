// The words of the importer's options, which every face takes from here:
// what a value below detection becomes, and which rows of one sample are
// merged.
#ifndef PELORAN_ENGINE_IMPORT_IMPORT_WORDS_H_
#define PELORAN_ENGINE_IMPORT_IMPORT_WORDS_H_

#include <string_view>

#include "engine/import/delimited.h"
#include "engine/option_words.h"

namespace peloran_import {

// --below-detection.
inline constexpr OptionWord<BelowDetection> kBelowDetectionWords[] = {
    {"zero", BelowDetection::kZero},
    {"half", BelowDetection::kHalf},
    {"sqrt2", BelowDetection::kSqrt2},
    {"missing", BelowDetection::kMissing}};
inline constexpr std::string_view kDefaultBelowDetection = "zero";

// What a policy made of the values below detection, as a summary says it.
constexpr std::string_view BelowDetectionEffect(BelowDetection policy) {
  switch (policy) {
    case BelowDetection::kHalf:
      return "replaced by half the limit";
    case BelowDetection::kSqrt2:
      return "replaced by the limit over the square root of 2";
    case BelowDetection::kMissing:
      return "left out";
    case BelowDetection::kZero:
      break;
  }
  return "taken as 0";
}

// --merge-rows.
inline constexpr OptionWord<MergeRows> kMergeRowsWords[] = {
    {"consecutive", MergeRows::kConsecutive},
    {"any", MergeRows::kAny},
    {"none", MergeRows::kNone}};
inline constexpr std::string_view kDefaultMergeRows = "consecutive";

}  // namespace peloran_import

#endif  // PELORAN_ENGINE_IMPORT_IMPORT_WORDS_H_
