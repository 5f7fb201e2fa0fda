// Counter-based normal deviates.

#include "engine/uncertainty/deviates.h"

#include <bit>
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

// ln c for c in [sqrt(1/2), sqrt(2)], by 2 atanh(s), s = (c - 1)/(c + 1),
// |s| < 0.1716: the series to s^27 leaves an error below 2^-60.  Made by
// the compiler, whose arithmetic is IEEE 754's.
constexpr double SeriesLog(double c) {
  const double s = (c - 1.0) / (c + 1.0);
  const double s2 = s * s;
  double series = 1.0 / 27.0;
  for (int k = 25; k >= 1; k -= 2) series = 1.0 / k + s2 * series;
  return 2.0 * s * series;
}

// The logarithm's table: ln(i / 64) for the steps i / 64 of the reduced
// argument, i from 45 (0.703 < sqrt(1/2)) to 90 (1.406 < sqrt(2)).
constexpr int kLogSteps = 64;
constexpr int kFirstLogStep = 45;
constexpr int kLastLogStep = 90;
struct LogTable {
  double value[kLastLogStep + 1] = {};
  constexpr LogTable() {
    for (int i = kFirstLogStep; i <= kLastLogStep; ++i) {
      value[i] = SeriesLog(static_cast<double>(i) / kLogSteps);
    }
  }
};
constexpr LogTable kLogOfStep;

}  // namespace

double PortableLog(double x) {
  // 1. x = m 2^e with m in [sqrt(1/2), sqrt(2)), read off the bits of x:
  // its exponent, and its fraction with the exponent of 1/2.
  constexpr std::uint64_t kExponentBits = 0x7FF0000000000000u;
  constexpr std::uint64_t kExponentOfHalf = 0x3FE0000000000000u;
  constexpr int kExponentBias = 1022;  // of m in [1/2, 1)
  const auto bits = std::bit_cast<std::uint64_t>(x);
  int e = static_cast<int>((bits & kExponentBits) >> 52) - kExponentBias;
  double m = std::bit_cast<double>((bits & ~kExponentBits) | kExponentOfHalf);
  if (m < 0.70710678118654752440) {
    m *= 2.0;
    --e;
  }
  // 2. The step c = i/64 at or below m, and ln m = ln c + 2 atanh(s) with
  // s = (m - c)/(m + c), |s| < 1/128 (m - c is exact): the series to s^7
  // leaves an error below 2^-58 of ln(m / c).
  const int step = static_cast<int>(m * kLogSteps);
  const double c = static_cast<double>(step) / kLogSteps;
  const double s = (m - c) / (m + c);
  const double s2 = s * s;
  const double series = 1.0 + s2 * (1.0 / 3.0 + s2 * (0.2 + s2 * (1.0 / 7.0)));
  // 3. ln x = e ln 2 + ln c + ln(m / c).
  return static_cast<double>(e) * kLn2 +
         (kLogOfStep.value[step] + 2.0 * s * series);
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

std::uint64_t DrawKey(std::uint64_t seed, long line, long draw) {
  return Mix(Mix(Mix(seed) ^ static_cast<std::uint64_t>(line)) ^
             static_cast<std::uint64_t>(draw));
}

void NormalPair(std::uint64_t drawKey, int pair, double& first,
                double& second) {
  // 1. The key of the pair: the counters of the draw and the pair mixed
  // one into the next.
  const std::uint64_t key = Mix(drawKey ^ static_cast<std::uint64_t>(pair));
  // 2. Two uniform numbers of the pair.
  const double u1 = OpenUniform(Mix(key));
  const double u2 = OpenUniform(Mix(key ^ 0xD1B54A32D192ED03u));
  // 3. Box-Muller: radius sqrt(-2 ln u1), angle 2 pi u2.
  const double radius = std::sqrt(-2.0 * PortableLog(u1));
  double c = 0, s = 0;
  PortableCosSinOfTurn(u2, c, s);
  first = radius * c;
  second = radius * s;
}

void NormalPairs(std::uint64_t drawKey, const int* pairs, int count,
                 double* z) {
  for (int k = 0; k < count; ++k) {
    const int pair = pairs[k];
    NormalPair(drawKey, pair, z[2 * pair], z[2 * pair + 1]);
  }
}

double NormalDeviate(std::uint64_t seed, long line, long draw, int field) {
  double first = 0, second = 0;
  NormalPair(DrawKey(seed, line, draw), field / 2, first, second);
  return field % 2 == 0 ? first : second;
}

}  // namespace uncertainty
