// The deviates of the draws: normal, independent of one another, and the
// same bits wherever they are made.

#include "engine/uncertainty/deviates.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <set>

namespace {

using uncertainty::NormalDeviate;

// The mean, variance and tails of many deviates are those of a standard
// normal distribution, within a few standard errors; both deviates of a
// Box-Muller pair and neighbouring draws and lines are uncorrelated.
TEST(Deviates, AreStandardNormalAndIndependent) {
  constexpr long kLines = 400;
  constexpr long kDraws = 500;  // 200,000 deviates of each field
  double sum = 0, squares = 0, pairProduct = 0, drawProduct = 0;
  long beyondTwo = 0;
  for (long line = 1; line <= kLines; ++line) {
    for (long draw = 0; draw < kDraws; ++draw) {
      const double z0 = NormalDeviate(1, line, draw, 0);
      const double z1 = NormalDeviate(1, line, draw, 1);
      const double next = NormalDeviate(1, line, draw + 1, 0);
      sum += z0;
      squares += z0 * z0;
      pairProduct += z0 * z1;
      drawProduct += z0 * next;
      if (std::fabs(z0) > 2) ++beyondTwo;
    }
  }
  const double n = static_cast<double>(kLines * kDraws);
  const double standardError = 1 / std::sqrt(n);  // of a mean of unit sd
  EXPECT_NEAR(sum / n, 0, 4 * standardError);
  EXPECT_NEAR(squares / n, 1, 4 * std::sqrt(2.0) * standardError);
  EXPECT_NEAR(pairProduct / n, 0, 4 * standardError);
  EXPECT_NEAR(drawProduct / n, 0, 4 * standardError);
  // P(|z| > 2) = 0.0455.
  EXPECT_NEAR(beyondTwo / n, 0.0455, 4 * std::sqrt(0.0455 * 0.9545 / n));
}

// Each counter changes the deviate: the seed, the line, the draw and the
// field (across pairs and within one).
TEST(Deviates, DependOnEveryCounter) {
  std::set<double> seen;
  for (std::uint64_t seed : {1u, 2u}) {
    for (long line : {1L, 2L}) {
      for (long draw : {0L, 1L}) {
        for (int field : {0, 1, 2, 27}) {
          seen.insert(NormalDeviate(seed, line, draw, field));
        }
      }
    }
  }
  EXPECT_EQ(seen.size(), 2u * 2 * 2 * 4);
}

// The deviates of published confidences are fixed: these bits come from
// the integer mixing and the plain arithmetic of this program alone (the
// same with g++ and clang++ at any optimisation, and in the page's
// WebAssembly), so a machine or a change that computes them otherwise
// fails here.
TEST(Deviates, AreTheSameBitsEverywhere) {
  struct Case {
    std::uint64_t seed;
    long line, draw;
    int field;
    std::uint64_t bits;
  };
  const Case cases[] = {
      {1u, 2, 0, 0, 0xbfc48168f32c7cfcu},       // -0.1601992785808547
      {1u, 2, 0, 1, 0x3fbbdf7870bd47d2u},       // 0.10887863876749229
      {1u, 303, 199, 27, 0xbfcd90ddd9905ee4u},  // -0.23098347781409878
      {18446744073709551615u, 1, 9999, 8, 0xbfd44c18fa8bcae6u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(
                  NormalDeviate(c.seed, c.line, c.draw, c.field)),
              c.bits)
        << c.line << " " << c.draw << " " << c.field;
  }
}

// The logarithm and the cosine and sine of the transform agree with the
// library's to within a few units in the last place over their range.
TEST(Deviates, TransformFunctionsAreAccurate) {
  for (double x = 1e-16; x < 1.0; x *= 1.37) {
    EXPECT_NEAR(uncertainty::PortableLog(x), std::log(x),
                4e-16 * std::fabs(std::log(x)) + 1e-300)
        << x;
  }
  EXPECT_EQ(uncertainty::PortableLog(1.0), 0.0);
  for (int i = 0; i < 4096; ++i) {
    const double t = i / 4096.0 + 1.0 / 8192.0;
    double c = 0, s = 0;
    uncertainty::PortableCosSinOfTurn(t, c, s);
    const double angle = 2 * M_PI * t;
    EXPECT_NEAR(c, std::cos(angle), 2e-15) << t;
    EXPECT_NEAR(s, std::sin(angle), 2e-15) << t;
  }
}

}  // namespace
