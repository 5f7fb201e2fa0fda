// The boundaries of the total alkali-silica (TAS) diagram as data: the
// sloping lines with the corner points between which the fields use them,
// the potassium lines, and the SiO2 and total-alkali limits of the fields.
// The naming rules and the diagram both read them from here, so a point is
// drawn in the field whose name it carries.  x is SiO2 and y Na2O + K2O, in
// weight % of the recalculated analysis.
#ifndef PELORAN_ENGINE_TAS_LINES_H_
#define PELORAN_ENGINE_TAS_LINES_H_

#include "engine/peloran.h"

// A point of the diagram, in weight %.
struct STASPoint {
  double x;  // SiO2
  double y;  // Na2O + K2O (or K2O for the potassium lines)
};

// A sloping boundary: the line the rules test against, and the two corners
// of the fields between which it bounds them.  Two rules use their line
// beyond these corners as well (see the comments below); the diagram finds
// every segment from the rules themselves.
struct STASBoundary {
  SLine line;
  STASPoint from;
  STASPoint to;
};

// Number of sloping TAS boundaries and of potassium lines.
inline constexpr int numTASLines = 10;
inline constexpr int numKLines = 2;

// The sloping boundaries.  The lines are the constants of the
// classification as published to six decimals, not recomputed from the
// corner points, so that points on or next to a boundary always fall on the
// same side; a line passes within 0.0005 wt % of its corners.
inline constexpr STASBoundary TASBoundary[numTASLines] = {
    {{0.176471, -4.176471}, {52, 5}, {69, 8}},        // top of O1, O2, O3
    {{-1.0, 77.0}, {69, 8}, {77, 0}},                 // R above
    {{0.531746, -18.928571}, {45, 5}, {57.6, 11.7}},  // top of S1-S3, T;
    // beyond (57.6, 11.7) the same line parts T from Ph.
    {{-0.87037, 61.833317}, {57.6, 11.7}, {63, 7}},      // T above S3
    {{-0.85, 54.350002}, {53, 9.3}, {57, 5.9}},          // S3 above S2
    {{-0.884616, 51.000031}, {49.4, 7.3}, {52, 5}},      // S2 above S1
    {{0.608696, -17.95652}, {41, 7}, {52.5, 14}},        // F above U1-U3
    {{-0.450981, 37.676479}, {52.5, 14}, {57.6, 11.7}},  // Ph above U3;
    // below SiO2 52.5 the same line parts F from Ph.
    {{-0.478261, 34.647835}, {48.4, 11.5}, {53, 9.3}},  // U3 above U2
    {{-0.477272, 30.877258}, {45, 9.4}, {49.4, 7.3}},   // U2, U3 above U1
};

// The lines of the sloping boundaries, in the order of TASBoundary, as the
// rules test against them.
struct STASLines {
  SLine line[numTASLines];
  constexpr const SLine& operator[](int i) const { return line[i]; }
};
inline constexpr STASLines TASLine = [] {
  STASLines lines{};
  for (int i = 0; i < numTASLines; ++i) lines.line[i] = TASBoundary[i].line;
  return lines;
}();

// The potassium lines, x = SiO2 and y = K2O in weight %, with their ends.
inline constexpr STASBoundary KBoundary[numKLines] = {
    {{0.085, -2.88}, {48, 1.2}, {68, 2.9}},  // high-K above
    {{0.045, -1.86}, {48, 0.3}, {68, 1.2}},  // medium-K above, low-K below
};
inline constexpr SLine KLine[numKLines] = {KBoundary[0].line,
                                           KBoundary[1].line};

// SiO2 limits of the fields (weight %): the rules compare SiO2 with them,
// and the diagram draws them as vertical boundaries.
inline constexpr double kFoiditeMaxSiO2 = 41;           // F at or below
inline constexpr double kBasaltMinSiO2 = 45;            // B, S1 and T above
inline constexpr double kBasaltMaxSiO2 = 52;            // B at or below
inline constexpr double kBasalticAndesiteMaxSiO2 = 57;  // O1 at or below
inline constexpr double kAndesiteMaxSiO2 = 63;          // O2 at or below
inline constexpr double kRhyoliteMinSiO2 = 69;          // R above

// Total-alkali limits of the fields (weight %).
inline constexpr double kBasaltMaxTAlk = 5;       // B at or below
inline constexpr double kPicrobasaltMaxTAlk = 3;  // Pc at or below

#endif  // PELORAN_ENGINE_TAS_LINES_H_
