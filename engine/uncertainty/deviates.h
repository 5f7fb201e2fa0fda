// Standard normal deviates for the draws of an analysis under its
// analytical uncertainty.  Each deviate is a function of four counters
// alone: the seed of the run, the line of the analysis in its file, the
// number of the draw and the field drawn.  No state passes from one
// analysis to the next, so the draws are the same on any number of
// threads, in every face and on every platform: the counters are mixed by
// integer arithmetic, and the uniform numbers become normal ones by
// Box-Muller with a logarithm, square root and cosine of this file's own
// (the square root is exact by IEEE 754; the libraries' logarithms and
// cosines may differ in the last place from one platform to another).
#ifndef PELORAN_ENGINE_UNCERTAINTY_DEVIATES_H_
#define PELORAN_ENGINE_UNCERTAINTY_DEVIATES_H_

#include <cstdint>

namespace uncertainty {

// The standard normal deviate z of field (0 to 27: the 26 analysed fields,
// then total iron as FeO and as Fe2O3) in draw draw (from 0) of the
// analysis at line line (from 1), for the seed of the run.  Fields 2k and
// 2k + 1 share one Box-Muller pair, the cosine and the sine of its angle.
double NormalDeviate(std::uint64_t seed, long line, long draw, int field);

// The key of draw draw of the analysis at line line for the seed: what
// the deviates of every field of the draw are made from.
std::uint64_t DrawKey(std::uint64_t seed, long line, long draw);

// Both deviates of the pair of fields 2 pair and 2 pair + 1 of the draw
// of drawKey at once: the same values as NormalDeviate gives each, for
// half the work.
void NormalPair(std::uint64_t drawKey, int pair, double& first, double& second);

// The deviates of the pairs pairs[0 .. count - 1] of the draw of drawKey,
// as NormalPair gives them, into z[2 pair] and z[2 pair + 1]: the pairs of
// one draw at once, so that their work overlaps.
void NormalPairs(std::uint64_t drawKey, const int* pairs, int count, double* z);

// The natural logarithm of a normal number x > 0, to within 2 units in the
// last place, by plain arithmetic: the same bits on every IEEE 754
// machine.
double PortableLog(double x);

// The cosine and sine of 2 pi t for t in [0, 1), to within a few units in
// the last place, by plain arithmetic.
void PortableCosSinOfTurn(double t, double& cosine, double& sine);

}  // namespace uncertainty

#endif  // PELORAN_ENGINE_UNCERTAINTY_DEVIATES_H_
