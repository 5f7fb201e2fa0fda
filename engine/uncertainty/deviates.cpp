// Counter-based normal deviates.

#include "engine/uncertainty/deviates.h"

#include <cmath>

namespace uncertainty {

namespace {

// The finaliser of SplitMix64 (Steele, Lea and Flood 2014): a bijection of
// 64-bit words whose every output bit depends on every input bit.
std::uint64_t Mix(std::uint64_t z) {
  z += 0x9E3779B97F4A7C15u;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

// A uniform number in (0, 1): the top 53 bits of word, offset by half a
// step so that neither end is reached (the logarithm needs u > 0).
double OpenUniform(std::uint64_t word) {
  constexpr double kStep = 1.0 / 9007199254740992.0;  // 2^-53
  return (static_cast<double>(word >> 11) + 0.5) * kStep;
}

constexpr double kLn2 = 0.693147180559945309417232121458;
constexpr double kTwoPi = 6.28318530717958647692528676656;

// 1/n! for n = 0 to 19, made by the compiler.
constexpr int kLastTerm = 19;
struct InverseFactorials {
  double value[kLastTerm + 1] = {};
  constexpr InverseFactorials() {
    double factorial = 1.0;
    for (int n = 0; n <= kLastTerm; ++n) {
      if (n > 0) factorial *= n;
      value[n] = 1.0 / factorial;
    }
  }
};
constexpr InverseFactorials kInverse;

// cos x and sin x for |x| <= pi/4, by their Taylor series to x^18 and
// x^19, summed from the top term down: the first term left out is below
// 2^-60 of the result.
void CosSinNearZero(double x, double& cosine, double& sine) {
  const double x2 = x * x;
  double c = kInverse.value[kLastTerm - 1];
  double s = kInverse.value[kLastTerm];
  for (int n = kLastTerm - 3; n >= 0; n -= 2) {
    c = kInverse.value[n] - x2 * c;
    s = kInverse.value[n + 1] - x2 * s;
  }
  cosine = c;
  sine = x * s;
}

}  // namespace

double PortableLog(double x) {
  // 1. x = m 2^e with m in [sqrt(1/2), sqrt(2)): frexp is exact.
  int e = 0;
  double m = std::frexp(x, &e);  // m in [1/2, 1)
  if (m < 0.70710678118654752440) {
    m *= 2.0;
    --e;
  }
  // 2. ln m = 2 atanh(s), s = (m - 1)/(m + 1), |s| < 0.1716: the series
  // to s^27 leaves an error below 2^-60.
  const double s = (m - 1.0) / (m + 1.0);
  const double s2 = s * s;
  double series = 1.0 / 27.0;
  for (int k = 25; k >= 1; k -= 2) series = 1.0 / k + s2 * series;
  // 3. ln x = e ln 2 + ln m.
  return static_cast<double>(e) * kLn2 + 2.0 * s * series;
}

void PortableCosSinOfTurn(double t, double& cosine, double& sine) {
  // 1. The eighth of the turn that t falls in: t = (octant + f)/8 with the
  // remainder f in [0, 1), exact for t in [0, 1).
  const double eighths = t * 8.0;
  const int octant = static_cast<int>(eighths);
  const double f = eighths - octant;
  // 2. The angle from the nearest multiple of a quarter turn, within
  // +-pi/4, and that quarter (0 to 3).
  const int quarter = ((octant + 1) / 2) % 4;
  const double reduced = (octant % 2 == 0 ? f : f - 1.0) * (kTwoPi / 8.0);
  double c = 0, s = 0;
  CosSinNearZero(reduced, c, s);
  // 3. Turned by the quarter.
  switch (quarter) {
    case 0:
      cosine = c, sine = s;
      break;
    case 1:
      cosine = -s, sine = c;
      break;
    case 2:
      cosine = -c, sine = -s;
      break;
    default:
      cosine = s, sine = -c;
      break;
  }
}

double NormalDeviate(std::uint64_t seed, long line, long draw, int field) {
  // 1. The key of the pair: the four counters mixed one into the next.
  const std::uint64_t key =
      Mix(Mix(Mix(Mix(seed) ^ static_cast<std::uint64_t>(line)) ^
              static_cast<std::uint64_t>(draw)) ^
          static_cast<std::uint64_t>(field / 2));
  // 2. Two uniform numbers of the pair.
  const double u1 = OpenUniform(Mix(key));
  const double u2 = OpenUniform(Mix(key ^ 0xD1B54A32D192ED03u));
  // 3. Box-Muller: radius sqrt(-2 ln u1), angle 2 pi u2.
  const double radius = std::sqrt(-2.0 * PortableLog(u1));
  double c = 0, s = 0;
  PortableCosSinOfTurn(u2, c, s);
  return radius * (field % 2 == 0 ? c : s);
}

}  // namespace uncertainty
