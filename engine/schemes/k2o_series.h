// The K2O-SiO2 series of Peccerillo and Taylor (1976, Contributions to
// Mineralogy and Petrology 58: 63-81, Fig. 2): the tholeiite,
// calc-alkaline, high-K calc-alkaline and shoshonite series of subduction
// volcanic suites, by K2O against SiO2, weight % of the recalculated
// analysis.
//
// The lines as data, read by the series and by the diagram alike: their
// points as Rickwood (1989, Lithos 22: 247-263) tabulates them, checked
// against a second digitisation (the peers' plot of the original,
// non-extrapolated boundaries, which reads 1.5 % K2O at 52 % SiO2 on the
// calc-alkaline/high-K line where the original figure misprints 1.3).
// Peccerillo and Taylor draw the two lower lines from 48 to 70 % SiO2 and
// the shoshonite line only to 63 %; it is carried on along its last
// segment to 70 % (4.8 % K2O), as both peers' extended plots carry it, so
// that every analysis of 48 to 70 % SiO2 has a series and no other has one.
#ifndef PELORAN_ENGINE_SCHEMES_K2O_SERIES_H_
#define PELORAN_ENGINE_SCHEMES_K2O_SERIES_H_

#include "engine/peloran.h"
#include "engine/schemes/plot_lines.h"

namespace k2o_series {

// The SiO2 range of the lines, weight %.
inline constexpr double kMinSiO2 = 48;
inline constexpr double kMaxSiO2 = 70;

// The lines, (SiO2, K2O) in weight %, from the lowest up.
inline constexpr SPlotPoint kTholeiiteLine[] = {
    {48, 0.3}, {52, 0.5}, {56, 0.7}, {63, 1.0}, {70, 1.3}};
inline constexpr SPlotPoint kHighKLine[] = {
    {48, 1.2}, {52, 1.5}, {56, 1.8}, {63, 2.4}, {70, 3.0}};
inline constexpr SPlotPoint kShoshoniteLine[] = {
    {48, 1.6},
    {52, 2.4},
    {56, 3.2},
    {63, 4.0},
    {70, 4.8}};  // the last segment extended from 63 % SiO2

// The series, from the lowest K2O up: a point on a line goes to the series
// below it.
inline constexpr const char* kSeries[] = {
    "tholeiite series", "calc-alkaline series", "high-K calc-alkaline series",
    "shoshonite series"};

// The lines in the order that parts the series.
inline constexpr std::span<const SPlotPoint> kLines[] = {
    kTholeiiteLine, kHighKLine, kShoshoniteLine};

// The series of an analysis; "" outside 48 to 70 % SiO2.
const char* SeriesOf(const SOxidepc& oxide);

}  // namespace k2o_series

#endif  // PELORAN_ENGINE_SCHEMES_K2O_SERIES_H_
