#include <gtest/gtest.h>
#include "peloran.h"
TEST(Placeholder, Builds) { PELORAN p; EXPECT_EQ(p.GetAnalysisTotal(), 0); }
