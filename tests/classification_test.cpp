// TAS boundary lines, field naming and qualifiers, reached from analyses.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/peloran.h"
#include "engine/tas_lines.h"

namespace {

// Weight % of the oxides that the cases use; everything else is 0.
struct Oxides {
  // The default values let a case list just the oxides that matter, since a designated initializer
  // leaves the others at 0. C++ requires designators in declaration order, so a case has to name
  // its oxides in the order given here, and moving a member breaks the cases that list the moved
  // oxides in the old order.
  double SiO2 = 0, TiO2 = 0, Al2O3 = 0, Fe2O3 = 0, FeO = 0, MnO = 0, MgO = 0,
         CaO = 0, Na2O = 0, K2O = 0, P2O5 = 0, H2OPlus = 0;
};

// Bridges the short literals of the cases and the record type that the classification works on.
// The copy is member by member, so an oxide added to Oxides also needs its own line here, or its
// value would silently be lost and the case would test a different rock.
SOxidepc ToAnalysis(const Oxides& in) {
  // The record has members without a counterpart in Oxides, such as TAlk, and the empty braces
  // keep these from holding indeterminate values. The total alkalis are deliberately not filled in
  // here: GetTASName works them out, as RecalculatesTheAnalysisInPlace checks.
  SOxidepc ox = {};
  // A reference, so the assignments below write into ox itself and are part of what is returned.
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

// One row of the case tables. The oxides and mode are the input of Name, while field, root and
// qualifier are the exact texts expected back. The rows are filled by position, and the last three
// members share one type, so swapping two of them in a row compiles and shows up as a failing
// comparison. The text in what goes into the failure message and is the quickest way to find the
// row.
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
  // Held as strings of its own, because the texts are read from a PELORAN object that is destroyed
  // when Name returns. It also makes EXPECT_EQ compare characters, where two plain char pointers
  // would be compared by address.
  std::string field, root, qualifier;
  // A copy of the norm that the naming computed, so that a test can check the normative mineral
  // behind a name as well as the name.
  SNormNames norm;
};

// Names the analysis as the tasks do, on the object's own records, without
// the amendment of the specimen name.
Naming Name(const Oxides& oxides, ERecalculate mode) {
  // A new object for each analysis, so that no name, norm or total from an earlier case can leak
  // into the next one and the order of the rows does not matter.
  PELORAN peloran;
  // The analysis goes into the object's own record first, because GetTASName is handed that record
  // and may rewrite it when it recalculates.
  peloran.oxide = ToAnalysis(oxides);
  // GoogleTest allows one capture of standard output at a time, so this call and GetCapturedStdout
  // must stay paired around the naming. An early return between them would leave the capture open
  // and make the next case abort.
  testing::internal::CaptureStdout();  // the bell of an unbalanced norm
  // The outputs are passed as qualifier, root name, field symbol, which is the reverse of the
  // order in Naming and NamingCase. The arguments are all texts, so a mix-up here may not be
  // caught by the compiler, but it would put the names in the wrong columns.
  peloran.GetTASName(peloran.TASOptName, peloran.TASRootName,
                     peloran.TASFieldSymbol, peloran.oxide, peloran.norm, mode,
                     kCO2AsCaMgFeCarb);
  // Ends the capture and drops the text, which is of no interest to these tests.
  testing::internal::GetCapturedStdout();
  // Aggregate initialization by position: field, root, qualifier, then the norm. The strings and
  // the norm are copied before peloran goes out of scope.
  return {peloran.TASFieldSymbol, peloran.TASRootName, peloran.TASOptName,
          peloran.norm.named};
}

// Runs the naming once and compares its three texts. The checks are EXPECT and not ASSERT, so a
// wrong field does not hide a wrong root or qualifier, and the rows after a failing one still run.
void ExpectNames(const NamingCase& c) {
  const Naming got = Name(c.oxides, c.mode);
  EXPECT_EQ(got.field, c.field) << c.what;
  EXPECT_EQ(got.root, c.root) << c.what;
  EXPECT_EQ(got.qualifier, c.qualifier) << c.what;
}

// A short name for the mode that takes the oxides as they stand, so a row's SiO2 of 52 reaches the
// rules as 52 and not as a value scaled to a new total.
constexpr ERecalculate kAsIs = kDontRecalculate;

// Every root name and every qualifier of the classification, each from an
// analysis.  The oxides are given to two decimals and, unless recalculated,
// are the values the rules compare.
TEST(GetTASName, EveryRootNameAndQualifier) {
  // Neighbouring rows often differ in the one value that decides the name. For comendite, 1.33 *
  // FeO 2 + 4.4 = 7.06 is below Al2O3 10; for pantellerite, 1.33 * 5 + 4.4 = 11.05 is above it.
  // Benmoreite has Na2O - 2 = 3.5 against K2O 3, latite 2 against 4.5. Rows described as exactly
  // at a normative limit, such as CaO 16.43 for cs 10 or MgO 5.62 for olivine 10, depend on the
  // whole analysis, so changing another oxide can move them off the limit.
  const NamingCase cases[] = {
      // High-magnesium rocks come before any field.
      {"boninite",
       {.SiO2 = 55,
        .TiO2 = 0.3,
        .Al2O3 = 12,
        .FeO = 8,
        .MgO = 9,
        .CaO = 8,
        .Na2O = 2,
        .K2O = 0.6},
       kAsIs,
       "",
       "Boninite",
       ""},
      {"komatiite",
       {.SiO2 = 45,
        .TiO2 = 0.3,
        .Al2O3 = 6,
        .FeO = 10,
        .MgO = 28,
        .CaO = 7,
        .Na2O = 0.5},
       kAsIs,
       "",
       "Komatiite",
       ""},
      {"meimechite: TiO2 exactly 1",
       {.SiO2 = 45,
        .TiO2 = 1,
        .Al2O3 = 5,
        .FeO = 12,
        .MgO = 20,
        .CaO = 8,
        .Na2O = 1,
        .K2O = 0.5},
       kAsIs,
       "",
       "Meimechite",
       ""},
      {"picrite: total alkalis exactly 2",
       {.SiO2 = 45,
        .TiO2 = 1,
        .Al2O3 = 8,
        .FeO = 11,
        .MgO = 20,
        .CaO = 9,
        .Na2O = 1.5,
        .K2O = 0.5},
       kAsIs,
       "",
       "Picrite",
       ""},
      // Basalts.
      {"alkali basalt: normative nepheline",
       {.SiO2 = 50,
        .TiO2 = 1,
        .Al2O3 = 15,
        .Fe2O3 = 2,
        .FeO = 8,
        .MgO = 10,
        .CaO = 10,
        .Na2O = 3,
        .K2O = 1},
       kAsIs,
       "B",
       "Basalt",
       "Alkali"},
      {"BHVO-2 (USGS), recalculated without water",
       {.SiO2 = 49.6,
        .TiO2 = 2.731,
        .Al2O3 = 13.44,
        .Fe2O3 = 12.39,
        .MnO = 0.169,
        .MgO = 7.257,
        .CaO = 11.4,
        .Na2O = 2.219,
        .K2O = 0.513,
        .P2O5 = 0.2685},
       kWaterCO2Free,
       "B",
       "Basalt",
       "Subalkali"},
      // Rhyolites.
      {"rhyolite, low-K",
       {.SiO2 = 80, .Al2O3 = 12, .FeO = 1, .CaO = 1, .Na2O = 0.5, .K2O = 0.5},
       kAsIs,
       "R",
       "Rhyolite",
       "low-K"},
      {"rhyolite, medium-K",
       {.SiO2 = 75, .Al2O3 = 13, .FeO = 1, .CaO = 1, .Na2O = 4, .K2O = 3},
       kAsIs,
       "R",
       "Rhyolite",
       "medium-K"},
      {"rhyolite, high-K",
       {.SiO2 = 72, .Al2O3 = 14, .FeO = 1.5, .CaO = 1, .Na2O = 3, .K2O = 5.5},
       kAsIs,
       "R",
       "Rhyolite",
       "high-K"},
      {"comendite",
       {.SiO2 = 75, .Al2O3 = 10, .FeO = 2, .Na2O = 5, .K2O = 4.5},
       kAsIs,
       "R",
       "Rhyolite",
       "Comenditic"},
      {"pantellerite",
       {.SiO2 = 73, .Al2O3 = 10, .FeO = 5, .Na2O = 5.5, .K2O = 4.5},
       kAsIs,
       "R",
       "Rhyolite",
       "Pantelleritic"},
      // Subalkaline intermediate rocks.
      {"basaltic andesite, medium-K",
       {.SiO2 = 55,
        .TiO2 = 1,
        .Al2O3 = 17,
        .FeO = 8,
        .MgO = 5,
        .CaO = 8,
        .Na2O = 3,
        .K2O = 1},
       kAsIs,
       "O1",
       "Basaltic Andesite",
       "medium-K"},
      {"andesite, low-K",
       {.SiO2 = 60,
        .TiO2 = 0.8,
        .Al2O3 = 17,
        .FeO = 6,
        .MgO = 3,
        .CaO = 7,
        .Na2O = 3.5,
        .K2O = 0.5},
       kAsIs,
       "O2",
       "Andesite",
       "low-K"},
      {"dacite, high-K",
       {.SiO2 = 66,
        .TiO2 = 0.5,
        .Al2O3 = 15,
        .FeO = 4,
        .MgO = 1.5,
        .CaO = 3,
        .Na2O = 3.5,
        .K2O = 3.5},
       kAsIs,
       "O3",
       "Dacite",
       "high-K"},
      // Trachytic fields.
      {"trachydacite",
       {.SiO2 = 68.9,
        .Al2O3 = 13,
        .Fe2O3 = 1,
        .FeO = 3,
        .MgO = 0.5,
        .CaO = 1.5,
        .Na2O = 4.8,
        .K2O = 4.7},
       kAsIs,
       "T",
       "Trachydacite",
       ""},
      {"trachyte",
       {.SiO2 = 62,
        .TiO2 = 0.5,
        .Al2O3 = 17,
        .FeO = 3,
        .MgO = 0.5,
        .CaO = 1.5,
        .Na2O = 6,
        .K2O = 5.5},
       kAsIs,
       "T",
       "Trachyte",
       ""},
      {"comenditic trachyte",
       {.SiO2 = 63, .Al2O3 = 13, .FeO = 2, .CaO = 1, .Na2O = 7, .K2O = 5},
       kAsIs,
       "T",
       "Trachyte",
       "Comenditic"},
      {"pantelleritic trachyte",
       {.SiO2 = 63, .Al2O3 = 13, .FeO = 7, .CaO = 1, .Na2O = 7, .K2O = 5},
       kAsIs,
       "T",
       "Trachyte",
       "Pantelleritic"},
      {"benmoreite",
       {.SiO2 = 57,
        .TiO2 = 1,
        .Al2O3 = 17,
        .FeO = 6,
        .MgO = 2,
        .CaO = 5,
        .Na2O = 5.5,
        .K2O = 3},
       kAsIs,
       "S3",
       "Trachyandesite",
       "Benmoreite"},
      {"latite",
       {.SiO2 = 57,
        .TiO2 = 1,
        .Al2O3 = 17,
        .FeO = 6,
        .MgO = 2,
        .CaO = 5,
        .Na2O = 4,
        .K2O = 4.5},
       kAsIs,
       "S3",
       "Trachyandesite",
       "Latite"},
      {"AGV-2 (USGS), recalculated without water",
       {.SiO2 = 59.14,
        .TiO2 = 1.051,
        .Al2O3 = 17.03,
        .Fe2O3 = 6.78,
        .MnO = 0.1004,
        .MgO = 1.8,
        .CaO = 5.15,
        .Na2O = 4.204,
        .K2O = 2.898,
        .P2O5 = 0.483},
       kWaterCO2Free,
       "S3",
       "Trachyandesite",
       "Latite"},
      {"mugearite",
       {.SiO2 = 53,
        .TiO2 = 2,
        .Al2O3 = 16,
        .FeO = 9,
        .MgO = 3,
        .CaO = 6,
        .Na2O = 5,
        .K2O = 2},
       kAsIs,
       "S2",
       "Basaltic trachyandesite",
       "Mugearite"},
      {"shoshonite",
       {.SiO2 = 53,
        .TiO2 = 1,
        .Al2O3 = 16,
        .FeO = 8,
        .MgO = 4,
        .CaO = 7,
        .Na2O = 3.5,
        .K2O = 3.5},
       kAsIs,
       "S2",
       "Basaltic trachyandesite",
       "Shoshonite"},
      {"hawaiite",
       {.SiO2 = 49,
        .TiO2 = 2.5,
        .Al2O3 = 16,
        .FeO = 11,
        .MgO = 5,
        .CaO = 8,
        .Na2O = 4.5,
        .K2O = 1.5},
       kAsIs,
       "S1",
       "Trachybasalt",
       "Hawaiite"},
      {"potassic trachybasalt",
       {.SiO2 = 49,
        .TiO2 = 1.5,
        .Al2O3 = 16,
        .FeO = 10,
        .MgO = 6,
        .CaO = 9,
        .Na2O = 3,
        .K2O = 3},
       kAsIs,
       "S1",
       "Trachybasalt",
       "Potassic trachybasalt"},
      // Alkaline fields above line 2.
      {"peralkaline phonolite",
       {.SiO2 = 56, .Al2O3 = 18, .FeO = 3, .CaO = 1, .Na2O = 9, .K2O = 5},
       kAsIs,
       "Ph",
       "Phonolite",
       "Peralkaline"},
      {"phonolite",
       {.SiO2 = 56, .Al2O3 = 22, .FeO = 3, .CaO = 1, .Na2O = 9, .K2O = 5},
       kAsIs,
       "Ph",
       "Phonolite",
       ""},
      {"tephriphonolite",
       {.SiO2 = 52,
        .TiO2 = 1,
        .Al2O3 = 19,
        .FeO = 6,
        .MgO = 2,
        .CaO = 6,
        .Na2O = 7,
        .K2O = 4},
       kAsIs,
       "U3",
       "Tephriphonolite",
       ""},
      {"phonotephrite",
       {.SiO2 = 49,
        .TiO2 = 2,
        .Al2O3 = 17,
        .FeO = 9,
        .MgO = 4,
        .CaO = 8,
        .Na2O = 6,
        .K2O = 3},
       kAsIs,
       "U2",
       "Phonotephrite",
       ""},
      {"picrobasalt",
       {.SiO2 = 44,
        .TiO2 = 1.5,
        .Al2O3 = 10,
        .FeO = 12,
        .MgO = 10,
        .CaO = 10,
        .Na2O = 1.5,
        .K2O = 0.5},
       kAsIs,
       "Pc",
       "PicroBasalt",
       ""},
      // Tephrites and basanites.
      {"nephelinite in U1: ne above 20",
       {.SiO2 = 44,
        .TiO2 = 2,
        .Al2O3 = 16,
        .FeO = 9,
        .MgO = 6,
        .CaO = 10,
        .Na2O = 7,
        .K2O = 1},
       kAsIs,
       "U1",
       "Nephelinite",
       ""},
      {"melanephelinite in U1: a little albite",
       {.SiO2 = 42.5,
        .TiO2 = 2.5,
        .Al2O3 = 14,
        .FeO = 10,
        .MgO = 5.62,
        .CaO = 11,
        .Na2O = 3,
        .K2O = 2},
       kAsIs,
       "U1",
       "Melanephelinite",
       ""},
      {"basanite",
       {.SiO2 = 44.9,
        .TiO2 = 2,
        .Al2O3 = 13,
        .FeO = 10,
        .MgO = 14,
        .CaO = 10,
        .Na2O = 2.5,
        .K2O = 1},
       kAsIs,
       "U1",
       "Basanite",
       ""},
      {"tephrite: normative olivine exactly 10",
       {.SiO2 = 43,
        .TiO2 = 2.5,
        .Al2O3 = 14,
        .FeO = 10,
        .MgO = 5.62,
        .CaO = 11,
        .Na2O = 3,
        .K2O = 2},
       kAsIs,
       "U1",
       "Tephrite",
       ""},
      // Foidites.
      {"nephelinite in F",
       {.SiO2 = 38,
        .TiO2 = 2,
        .Al2O3 = 14,
        .FeO = 10,
        .MgO = 8,
        .CaO = 12,
        .Na2O = 8,
        .K2O = 2},
       kAsIs,
       "F",
       "Nephelinite",
       ""},
      {"melanephelinite in F",
       {.SiO2 = 36,
        .TiO2 = 1,
        .Al2O3 = 6,
        .FeO = 8,
        .MgO = 8,
        .CaO = 10,
        .Na2O = 2.5,
        .K2O = 1},
       kAsIs,
       "F",
       "Melanephelinite",
       ""},
      {"foidite: no calcium orthosilicate",
       {.SiO2 = 35,
        .TiO2 = 2,
        .Al2O3 = 8,
        .FeO = 10,
        .MgO = 15,
        .Na2O = 3,
        .K2O = 3},
       kAsIs,
       "F",
       "Foidite",
       ""},
      {"melilite nephelinite: cs exactly 10",
       {.SiO2 = 36,
        .TiO2 = 1,
        .Al2O3 = 6,
        .FeO = 8,
        .MgO = 8,
        .CaO = 16.43,
        .Na2O = 2.5,
        .K2O = 1},
       kAsIs,
       "F",
       "Melilite nephelinite or melilite leucitite",
       ""},
      {"melilitite: cs above 10, sodic",
       {.SiO2 = 36,
        .TiO2 = 1,
        .Al2O3 = 6,
        .FeO = 8,
        .MgO = 8,
        .CaO = 20,
        .Na2O = 2.5,
        .K2O = 1},
       kAsIs,
       "F",
       "Melilitite or olivine melilitite if no kalsilite, otherwise foidite",
       ""},
      {"potassic melilitite",
       {.SiO2 = 36,
        .TiO2 = 1,
        .Al2O3 = 6,
        .FeO = 8,
        .MgO = 8,
        .CaO = 20,
        .Na2O = 1,
        .K2O = 3},
       kAsIs,
       "F",
       "Potassic melilitite or potassic olivine melilitite",
       ""},
      {"foidite: cs above 10, K2O equal to Na2O",
       {.SiO2 = 36,
        .TiO2 = 1,
        .Al2O3 = 6,
        .FeO = 8,
        .MgO = 8,
        .CaO = 20,
        .Na2O = 2,
        .K2O = 2},
       kAsIs,
       "F",
       "Foidite",
       ""},
      {"foidite: cs above 10, potassic with little K2O",
       {.SiO2 = 36,
        .TiO2 = 1,
        .Al2O3 = 6,
        .FeO = 8,
        .MgO = 8,
        .CaO = 20,
        .Na2O = 1,
        .K2O = 1.5},
       kAsIs,
       "F",
       "Foidite",
       ""},
      {"all zeros", {}, kWaterCO2Free, "F", "Foidite", ""},
  };
  // The row's description appears in each failure, so one run lists all the names that a changed
  // rule affects.
  for (const NamingCase& c : cases) ExpectNames(c);
}

// Boundaries: vertical SiO2 limits, total-alkali limits, points exactly on
// a line and norm values exactly at their thresholds.  Comparisons are
// strict unless a rule says "at most".
TEST(GetTASName, Boundaries) {
  // Many rows come in pairs around a limit: SiO2 52 and 52.01, 41 and 41.01, 69 and 69.01, or
  // alkalis 2 + 1 = 3 and 2.01 + 1 = 3.01. The first of each pair pins down which side owns the
  // limit itself, so turning a < into a <= in the rules fails here. The trachyte with a quartz
  // share of exactly 20 is the trachydacite of the previous test with SiO2 lowered from 68.9 to
  // 67.51.
  const NamingCase cases[] = {
      {"SiO2 52 with alkalis 5 is still basalt",
       {.SiO2 = 52,
        .TiO2 = 1,
        .Al2O3 = 15,
        .FeO = 9,
        .MgO = 7,
        .CaO = 10,
        .Na2O = 4,
        .K2O = 1},
       kAsIs,
       "B",
       "Basalt",
       "Alkali"},
      {"SiO2 just above 52",
       {.SiO2 = 52.01,
        .TiO2 = 1,
        .Al2O3 = 15,
        .FeO = 9,
        .MgO = 7,
        .CaO = 10,
        .Na2O = 3,
        .K2O = 1},
       kAsIs,
       "O1",
       "Basaltic Andesite",
       "medium-K"},
      {"alkalis exactly 5 at SiO2 50",
       {.SiO2 = 50,
        .TiO2 = 1,
        .Al2O3 = 15,
        .FeO = 9,
        .MgO = 7,
        .CaO = 10,
        .Na2O = 4,
        .K2O = 1},
       kAsIs,
       "B",
       "Basalt",
       "Alkali"},
      {"SiO2 exactly 45 is never basalt",
       {.SiO2 = 45,
        .TiO2 = 1,
        .Al2O3 = 14,
        .FeO = 12,
        .MgO = 10,
        .CaO = 11,
        .Na2O = 2,
        .K2O = 1},
       kAsIs,
       "Pc",
       "PicroBasalt",
       ""},
      {"alkalis exactly 3 is picrobasalt",
       {.SiO2 = 43,
        .TiO2 = 1,
        .Al2O3 = 14,
        .FeO = 12,
        .MgO = 10,
        .CaO = 11,
        .Na2O = 2,
        .K2O = 1},
       kAsIs,
       "Pc",
       "PicroBasalt",
       ""},
      {"alkalis 3.01 is no longer picrobasalt",
       {.SiO2 = 43,
        .TiO2 = 1,
        .Al2O3 = 14,
        .FeO = 12,
        .MgO = 10,
        .CaO = 11,
        .Na2O = 2.01,
        .K2O = 1},
       kAsIs,
       "U1",
       "Basanite",
       ""},
      {"SiO2 exactly 41 is foidite",
       {.SiO2 = 41,
        .TiO2 = 1,
        .Al2O3 = 14,
        .FeO = 12,
        .MgO = 10,
        .CaO = 11,
        .Na2O = 4,
        .K2O = 1},
       kAsIs,
       "F",
       "Melilite nephelinite or melilite leucitite",
       ""},
      {"SiO2 41.01 is in U1",
       {.SiO2 = 41.01,
        .TiO2 = 1,
        .Al2O3 = 14,
        .FeO = 12,
        .MgO = 10,
        .CaO = 11,
        .Na2O = 4,
        .K2O = 1},
       kAsIs,
       "U1",
       "Basanite",
       ""},
      {"SiO2 exactly 41 with little alkali is foidite",
       {.SiO2 = 41,
        .TiO2 = 1,
        .Al2O3 = 14,
        .FeO = 12,
        .MgO = 10,
        .CaO = 11,
        .Na2O = 1.5,
        .K2O = 0.5},
       kAsIs,
       "F",
       "Foidite",
       ""},
      {"SiO2 exactly 57 below line 0",
       {.SiO2 = 57,
        .TiO2 = 1,
        .Al2O3 = 17,
        .FeO = 7,
        .MgO = 4,
        .CaO = 7,
        .Na2O = 3.5,
        .K2O = 1.5},
       kAsIs,
       "O1",
       "Basaltic Andesite",
       "medium-K"},
      {"SiO2 exactly 63 below line 0",
       {.SiO2 = 63,
        .TiO2 = 0.7,
        .Al2O3 = 16,
        .FeO = 5,
        .MgO = 2.5,
        .CaO = 5,
        .Na2O = 3.5,
        .K2O = 1.5},
       kAsIs,
       "O2",
       "Andesite",
       "medium-K"},
      {"SiO2 exactly 69 is not rhyolite",
       {.SiO2 = 69, .Al2O3 = 13, .FeO = 2, .CaO = 1, .Na2O = 5, .K2O = 4},
       kAsIs,
       "T",
       "Trachydacite",
       ""},
      {"SiO2 69.01 is rhyolite",
       {.SiO2 = 69.01, .Al2O3 = 13, .FeO = 2, .CaO = 1, .Na2O = 5, .K2O = 4},
       kAsIs,
       "R",
       "Rhyolite",
       "high-K"},
      {"on line 1 is not rhyolite",
       {.SiO2 = 70, .Al2O3 = 14, .FeO = 3, .CaO = 2, .Na2O = 4, .K2O = 3},
       kAsIs,
       "O3",
       "Dacite",
       "medium-K"},
      {"SiO2 80 with alkalis 1",
       {.SiO2 = 80, .Al2O3 = 10, .Na2O = 0.5, .K2O = 0.5},
       kAsIs,
       "R",
       "Rhyolite",
       "low-K"},
      {"K2O on K line 0 is medium-K",
       {.SiO2 = 72, .Al2O3 = 14, .FeO = 1.5, .CaO = 1, .Na2O = 4, .K2O = 3.24},
       kAsIs,
       "R",
       "Rhyolite",
       "medium-K"},
      {"K2O on K line 1 is low-K",
       {.SiO2 = 68,
        .Al2O3 = 15,
        .FeO = 4,
        .MgO = 1,
        .CaO = 3,
        .Na2O = 4,
        .K2O = 1.2},
       kAsIs,
       "O3",
       "Dacite",
       "low-K"},
      {"quartz share exactly 20 is trachyte",
       {.SiO2 = 67.51,
        .Al2O3 = 13,
        .Fe2O3 = 1,
        .FeO = 3,
        .MgO = 0.5,
        .CaO = 1.5,
        .Na2O = 4.8,
        .K2O = 4.7},
       kAsIs,
       "T",
       "Trachyte",
       ""},
      {"Al2O3 exactly 1.33 FeO + 4.4 is pantelleritic",
       {.SiO2 = 75, .Al2O3 = 4.4, .Na2O = 5, .K2O = 4},
       kAsIs,
       "R",
       "Rhyolite",
       "Pantelleritic"},
      {"Na2O - 2 equal to K2O is sodic",
       {.SiO2 = 57,
        .TiO2 = 1,
        .Al2O3 = 17,
        .FeO = 6,
        .MgO = 2,
        .CaO = 5,
        .Na2O = 5,
        .K2O = 3},
       kAsIs,
       "S3",
       "Trachyandesite",
       "Benmoreite"},
      {"Na2O - 2 just below K2O is potassic",
       {.SiO2 = 57,
        .TiO2 = 1,
        .Al2O3 = 17,
        .FeO = 6,
        .MgO = 2,
        .CaO = 5,
        .Na2O = 4.9,
        .K2O = 3},
       kAsIs,
       "S3",
       "Trachyandesite",
       "Latite"},
      {"phonolite at SiO2 48",
       {.SiO2 = 48, .Al2O3 = 20, .FeO = 4, .CaO = 3, .Na2O = 11, .K2O = 6},
       kAsIs,
       "Ph",
       "Phonolite",
       "Peralkaline"},
      // Between SiO2 44.97 and 45, above line 9 and on or below line 6, rule
      // 8 names the rock before the tephrite field is reached.
      {"wedge below SiO2 45 is phonotephrite",
       {.SiO2 = 44.98,
        .TiO2 = 2,
        .Al2O3 = 16,
        .FeO = 9,
        .MgO = 5,
        .CaO = 10,
        .Na2O = 5,
        .K2O = 4.42},
       kAsIs,
       "U2",
       "Phonotephrite",
       ""},
      // Without Al2O3 and with all silica in pyroxenes and metasilicates the
      // norm has neither quartz nor feldspar: a trachyte, and without Al2O3
      // a peralkaline one.
      {"trachyte without quartz or feldspar",
       {.SiO2 = 62, .TiO2 = 1, .FeO = 10, .MgO = 30, .Na2O = 7, .K2O = 5},
       kAsIs,
       "T",
       "Trachyte",
       "Pantelleritic"},
  };
  // These rows are sensitive to the last decimal, so they are best kept at their literal values;
  // rounding 69.01 to 69 would turn the expected rhyolite into a trachydacite.
  for (const NamingCase& c : cases) ExpectNames(c);
}

// Counterpart of the alkali basalt case, with SiO2 raised from 50 to 50.05 and the other oxides
// unchanged. Extra silica converts nepheline to albite in the norm, which is why so small a step
// is enough to change the qualifier from Alkali to Subalkali.
TEST(GetTASName, BasaltWithNephelineRoundedToZeroIsSubalkali) {
  // The worked basalt with a little more silica: its normative nepheline is
  // below half a hundredth and is rounded away before the rule sees it.
  const Naming got = Name({.SiO2 = 50.05,
                           .TiO2 = 1,
                           .Al2O3 = 15,
                           .Fe2O3 = 2,
                           .FeO = 8,
                           .MgO = 10,
                           .CaO = 10,
                           .Na2O = 3,
                           .K2O = 1},
                          kAsIs);
  // Exact comparison is intended: rounding must leave 0 itself and not a small remainder. Checking
  // the norm before the qualifier shows whether a failure comes from the rounding or from the rule
  // that reads it.
  EXPECT_EQ(got.norm.ne, 0);
  EXPECT_EQ(got.qualifier, "Subalkali");
}

// Calls GetTASName directly, because Name hands back the names and the norm but not the rewritten
// analysis. The oxides add up to 100, of which 50 is water; without it the total is 50, so each
// remaining oxide is doubled: SiO2 25 becomes 50 and alkalis 1.5 + 0.5 become 4.
TEST(GetTASName, RecalculatesTheAnalysisInPlace) {
  PELORAN peloran;
  peloran.oxide = ToAnalysis({.SiO2 = 25,
                              .Al2O3 = 8,
                              .FeO = 5,
                              .MgO = 5,
                              .CaO = 5,
                              .Na2O = 1.5,
                              .K2O = 0.5,
                              .H2OPlus = 50});
  // The same pairing as in Name: the capture has to be closed before the checks below, so that
  // their failure messages are not swallowed.
  testing::internal::CaptureStdout();
  peloran.GetTASName(peloran.TASOptName, peloran.TASRootName,
                     peloran.TASFieldSymbol, peloran.oxide, peloran.norm,
                     kWaterCO2Free, kCO2AsCaMgFeCarb);
  testing::internal::GetCapturedStdout();
  // The scaling is floating-point arithmetic, so SiO2 and TAlk are compared within a few units in
  // the last place. The water is expected to be exactly 0, as it is removed and not scaled.
  EXPECT_DOUBLE_EQ(peloran.oxide.named.SiO2, 50);
  EXPECT_EQ(peloran.oxide.named.H2OPlus, 0);
  EXPECT_DOUBLE_EQ(peloran.oxide.named.TAlk, 4);
  // The name confirms that the rules saw the recalculated values: SiO2 50 with alkalis 4 lies in
  // the basalt field, while the 25 that was put in lies well below its lower limit of 45.
  EXPECT_STREQ(peloran.TASRootName, "Basalt");
}

// Covers both overloads of AboveLine: one takes the point as arguments, the other reads SiO2 and
// TAlk from the object's oxide record.
TEST(AboveLine, IsStrict) {
  PELORAN peloran;
  // Slope and intercept, so at SiO2 70 the line stands at -70 + 77 = 7. These numbers are exact in
  // binary, which makes the point (70, 7) lie truly on the line and not a rounding error beside
  // it.
  const SLine line = {-1.0, 77.0};
  EXPECT_FALSE(peloran.AboveLine(70, 7, line));
  EXPECT_TRUE(peloran.AboveLine(70, 7.01, line));
  EXPECT_FALSE(peloran.AboveLine(70, 6.99, line));
  // TAlk has to be set by hand, since no naming runs here to add up the alkalis. The first check
  // puts the point on the line again, the second raises it to 7.5.
  peloran.oxide.named.SiO2 = 70;
  peloran.oxide.named.TAlk = 7;
  EXPECT_FALSE(peloran.AboveLine(line));
  peloran.oxide.named.TAlk = 7.5;
  EXPECT_TRUE(peloran.AboveLine(line));
}

// Tests the helper rules on their own, with records that hold just the oxides each rule reads. A
// failure here points at the helper, where a failing row in the case tables could also come from
// the norm or from the choice of field.
TEST(Qualifiers, PeralkalineSodicComenditicAndKState) {
  PELORAN peloran;
  auto analysis = [](Oxides oxides) { return ToAnalysis(oxides); };
  SOxidepc ox = analysis({.Na2O = 0.1});
  EXPECT_TRUE(peloran.IsPeralkaline(ox)) << "no Al2O3, some Na2O";
  // With neither alkalis nor alumina the comparison is 0 against 0, and a strict rule has to
  // answer no.
  ox = analysis({});
  EXPECT_FALSE(peloran.IsPeralkaline(ox)) << "nothing at all";
  // Equal cation amounts are not peralkaline.
  ox = analysis({.Al2O3 = molWt_Al2O3, .Na2O = molWt_Na2O});
  // An oxide amount equal to its molecular weight is one mole, and both Al2O3 and Na2O carry two
  // cations, so the rule compares 2 with 2. Equality counts as not peralkaline.
  EXPECT_FALSE(peloran.IsPeralkaline(ox));

  // Here Na2O - 2 = 3 equals K2O and counts as sodic; with 4.9 the difference is 2.9, just below
  // K2O, and the rock is potassic.
  ox = analysis({.Na2O = 5, .K2O = 3});
  EXPECT_TRUE(peloran.IsSodic(ox));
  ox = analysis({.Na2O = 4.9, .K2O = 3});
  EXPECT_FALSE(peloran.IsSodic(ox));

  // The caller provides the buffer that IsComenditic and GetKState write into. It is reused by the
  // checks below, so each text must be compared before the next call overwrites it. It has to hold
  // the longest text expected here, the 13 characters of Pantelleritic and the terminating null.
  char text[lenOptName];
  // Without FeO the limit 1.33 * FeO + 4.4 is 4.4 itself, so this analysis lies on it and 4.41
  // lies just above. A false result still writes a text: the return value and the buffer report
  // the same decision in two ways.
  ox = analysis({.Al2O3 = 4.4});
  EXPECT_FALSE(peloran.IsComenditic(text, ox));
  EXPECT_STREQ(text, "Pantelleritic");
  ox = analysis({.Al2O3 = 4.41});
  EXPECT_TRUE(peloran.IsComenditic(text, ox));
  EXPECT_STREQ(text, "Comenditic");

  ox = analysis({.SiO2 = 75, .K2O = 3});
  peloran.GetKState(text, ox);
  EXPECT_STREQ(text, "medium-K");
  ox = analysis({.SiO2 = 50, .K2O = 1.37});  // on K line 0
  peloran.GetKState(text, ox);
  EXPECT_STREQ(text, "medium-K");
  ox = analysis({.SiO2 = 74, .K2O = 1.47});  // on K line 1
  peloran.GetKState(text, ox);
  EXPECT_STREQ(text, "low-K");
  ox = analysis({.SiO2 = 40, .K2O = 1});  // lines extended below SiO2 48
  peloran.GetKState(text, ox);
  EXPECT_STREQ(text, "high-K");
}

// Each sloping boundary and potassium line, as the rules test against it,
// passes within 0.0005 wt % of the two corners between which it bounds the
// fields, so the diagram drawn from the corners shows the boundaries that
// name the points.
TEST(TASBoundaryTest, EachLinePassesThroughItsCorners) {
  // Slope and intercept need not reproduce a corner to the last digit, so a small distance is
  // allowed. It is far smaller than the 0.01 steps by which the boundary cases above leave a
  // limit.
  constexpr double kCornerTolerance = 0.0005;  // wt %
  struct Case {
    const char* what;
    STASBoundary boundary;
  };
  // Both tables go into one list so that the same check runs over the sloping boundaries and the
  // potassium lines.
  std::vector<Case> cases;
  for (int i = 0; i < numTASLines; ++i) {
    cases.push_back({"TAS line", TASBoundary[i]});
  }
  for (int i = 0; i < numKLines; ++i) {
    cases.push_back({"potassium line", KBoundary[i]});
  }
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    // The index counts through the joined list, so potassium line i is reported as case
    // numTASLines + i and not as case i.
    SCOPED_TRACE(std::string(c.what) + ", case " + std::to_string(k));
    // Both ends are checked because a line through just one corner could still have the wrong
    // slope. Two corners with different SiO2 fix slope and intercept together, within the
    // tolerance.
    for (const STASPoint& corner : {c.boundary.from, c.boundary.to}) {
      const double y = c.boundary.line.m * corner.x + c.boundary.line.c;
      EXPECT_NEAR(y, corner.y, kCornerTolerance)
          << "corner (" << corner.x << ", " << corner.y << ")";
    }
  }
}

// The rules read the very lines of the boundaries, in the same order.
TEST(TASBoundaryTest, RulesReadTheLinesOfTheBoundaries) {
  // The comparison is exact, without the tolerance of the corner test, because a rule line that
  // differed even slightly could name a point differently from the boundary that is drawn.
  // Together the two tests tie the chain: corners to boundary lines, and boundary lines to the
  // lines the rules use.
  for (int i = 0; i < numTASLines; ++i) {
    EXPECT_EQ(TASLine[i].m, TASBoundary[i].line.m) << "line " << i;
    EXPECT_EQ(TASLine[i].c, TASBoundary[i].line.c) << "line " << i;
  }
  // The tables are matched by index, so reordering KLine or KBoundary alone fails here even when
  // the set of lines is unchanged.
  for (int i = 0; i < numKLines; ++i) {
    EXPECT_EQ(KLine[i].m, KBoundary[i].line.m) << "line " << i;
    EXPECT_EQ(KLine[i].c, KBoundary[i].line.c) << "line " << i;
  }
}

}  // namespace
