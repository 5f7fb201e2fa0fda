// The analyses of the naming tests: a few oxides given, named as the tasks
// name them, and the names compared with those expected.
#ifndef PELORAN_TESTS_NAMING_CASES_H_
#define PELORAN_TESTS_NAMING_CASES_H_

#include <gtest/gtest.h>

#include <string>

#include "engine/peloran.h"

namespace naming_cases {

// Weight % of the oxides that the cases use; everything else is 0.
struct Oxides {
  double SiO2 = 0, TiO2 = 0, Al2O3 = 0, Fe2O3 = 0, FeO = 0, MnO = 0, MgO = 0,
         CaO = 0, Na2O = 0, K2O = 0, P2O5 = 0, H2OPlus = 0;
};

inline SOxidepc ToAnalysis(const Oxides& in) {
  SOxidepc ox = {};
  SOxideNames& o = ox.named;
  o.SiO2 = in.SiO2;
  o.TiO2 = in.TiO2;
  o.Al2O3 = in.Al2O3;
  o.Fe2O3 = in.Fe2O3;
  o.FeO = in.FeO;
  o.MnO = in.MnO;
  o.MgO = in.MgO;
  o.CaO = in.CaO;
  o.Na2O = in.Na2O;
  o.K2O = in.K2O;
  o.P2O5 = in.P2O5;
  o.H2OPlus = in.H2OPlus;
  return ox;
}

struct NamingCase {
  const char* what;
  Oxides oxides;
  ERecalculate mode;
  const char* field;
  const char* root;
  const char* qualifier;
};

// What the naming of one analysis leaves in the object.
struct Naming {
  std::string field, root, qualifier;
  SNormNames norm;
};

// Names the analysis as the tasks do, on the object's own records, without
// the amendment of the specimen name.
inline Naming Name(const Oxides& oxides, ERecalculate mode) {
  PELORAN peloran;
  peloran.oxide = ToAnalysis(oxides);
  testing::internal::CaptureStdout();  // the bell of an unbalanced norm
  peloran.GetTASName(peloran.TASOptName, peloran.TASRootName,
                     peloran.TASFieldSymbol, peloran.oxide, peloran.norm, mode,
                     kCO2AsCaMgFeCarb);
  testing::internal::GetCapturedStdout();
  return {peloran.TASFieldSymbol, peloran.TASRootName, peloran.TASOptName,
          peloran.norm.named};
}

inline void ExpectNames(const NamingCase& c) {
  const Naming got = Name(c.oxides, c.mode);
  EXPECT_EQ(got.field, c.field) << c.what;
  EXPECT_EQ(got.root, c.root) << c.what;
  EXPECT_EQ(got.qualifier, c.qualifier) << c.what;
}

inline constexpr ERecalculate kAsIs = kDontRecalculate;

}  // namespace naming_cases

#endif  // PELORAN_TESTS_NAMING_CASES_H_
