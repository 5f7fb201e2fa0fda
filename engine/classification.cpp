// TAS classification: the boundary lines of the total alkali-silica
// diagram, the naming of an analysis by field, root name and qualifier, and
// the qualifier tests.

#include <cstring>

#include "peloran.h"

namespace {

// Boundary lines of the TAS diagram, x = SiO2 and y = Na2O + K2O in
// weight %.  They are the constants of the classification as published to
// six decimals, not recomputed from the corner points, so that points on or
// next to a boundary always fall on the same side.
constexpr SLine TASLine[10] = {
    {0.176471, -4.176471},   // 0: (52, 5)-(69, 8), top of O1, O2, O3
    {-1.0, 77.0},            // 1: (69, 8)-(77, 0), R above
    {0.531746, -18.928571},  // 2: (45, 5)-(57.6, 11.7), top of S1-S3, T
    {-0.87037, 61.833317},   // 3: (57.6, 11.7)-(63, 7), T above S3
    {-0.85, 54.350002},      // 4: (53, 9.3)-(57, 5.9), S3 above S2
    {-0.884616, 51.000031},  // 5: (49.4, 7.3)-(52, 5), S2 above S1
    {0.608696, -17.95652},   // 6: (41, 7)-(52.5, 14), F above U1-U3
    {-0.450981, 37.676479},  // 7: (52.5, 14)-(57.6, 11.7), Ph above
    {-0.478261, 34.647835},  // 8: (48.4, 11.5)-(53, 9.3), U3 above U2
    {-0.477272, 30.877258},  // 9: (45, 9.4)-(49.4, 7.3), U2, U3 above U1
};

// Potassium lines, x = SiO2 and y = K2O in weight %.
constexpr SLine KLine[2] = {
    {0.085, -2.88},  // 0: (48, 1.2)-(68, 2.9), high-K above
    {0.045, -1.86},  // 1: (48, 0.3)-(68, 1.2), medium-K above, low-K below
};

// Peralkaline rhyolites and trachytes are comenditic above this Al2O3
// against FeO line (weight %), pantelleritic on or below it.
constexpr double kComenditeFeOFactor = 1.33;
constexpr double kComenditeAddend = 4.4;

// Sodic varieties of S1 to S3 have Na2O - kSodicOffset >= K2O (weight %).
constexpr double kSodicOffset = 2.0;

// Normative quartz share of Q + an + ab + or (%) above which a rock of
// field T is a trachydacite.
constexpr double kTrachydaciteQuartzShare = 20;

// Copies a name of the classification; every one fits the buffer it goes to.
void SetName(char* dest, const char* text) { std::strcpy(dest, text); }

}  // namespace

bool PELORAN::AboveLine(double x, double y, SLine theLine) {
  return y > theLine.m * x + theLine.c;
}

bool PELORAN::AboveLine(SLine theLine) {
  return AboveLine(oxide.named.SiO2, oxide.named.TAlk, theLine);
}

void PELORAN::GetTASName(ERecalculate recalcMode, ECO2Usage CO2usage) {
  GetTASName(TASOptName, TASRootName, TASFieldSymbol, oxide, norm, recalcMode,
             CO2usage);
  AmendSpecimenName();
}

// Recalculates the analysis, computes its norm and names it.  The rules are
// tried in a fixed order and the first that holds names the rock, so each
// relies on the ones before it having failed: the high-magnesium rocks come
// before any TAS field.  Whether the norm balances does not matter here;
// when it does, the values compared are rounded to hundredths.
void PELORAN::GetTASName(char* optName, char* rootName, char* fieldSymbol,
                         SOxidepc& ox, SNormpc& nm, ERecalculate recalcMode,
                         ECO2Usage CO2usage) {
  Recalculate(ox, recalcMode);
  CalcCIPW(CO2usage, ox, nm);
  optName[0] = '\0';
  rootName[0] = '\0';
  fieldSymbol[0] = '\0';

  const SOxideNames& o = oxide.named;
  const SNormNames& n = nm.named;
  const double SiO2 = o.SiO2;
  const double TAlk = o.TAlk;

  // 1. Boninite.
  if (SiO2 > 52 && o.MgO > 8 && o.TiO2 < 0.5) {
    SetName(rootName, "Boninite");
    return;
  }

  // 2. High-magnesium rocks.
  if (SiO2 > 30 && SiO2 < 52 && o.MgO > 12 && TAlk < 3) {
    if (o.MgO > 18 && TAlk < 2) {
      SetName(rootName, o.TiO2 < 1 ? "Komatiite" : "Meimechite");
    } else {
      SetName(rootName, "Picrite");
    }
    return;
  }

  // 3. Basalt: alkali basalt when the norm holds nepheline.
  if (SiO2 > 45 && SiO2 <= 52 && TAlk <= 5) {
    SetName(fieldSymbol, "B");
    SetName(rootName, "Basalt");
    SetName(optName, n.ne > 0 ? "Alkali" : "Subalkali");
    return;
  }

  // 4. Rhyolite.
  if (SiO2 > 69 && AboveLine(TASLine[1])) {
    SetName(fieldSymbol, "R");
    SetName(rootName, "Rhyolite");
    if (IsPeralkaline(ox)) {
      IsComenditic(optName, ox);
    } else {
      GetKState(optName, ox);
    }
    return;
  }

  // 5. Basaltic andesite, andesite, dacite.
  if (SiO2 > 52 && !AboveLine(TASLine[0])) {
    GetKState(optName, ox);
    if (SiO2 <= 57) {
      SetName(fieldSymbol, "O1");
      SetName(rootName, "Basaltic Andesite");
    } else if (SiO2 <= 63) {
      SetName(fieldSymbol, "O2");
      SetName(rootName, "Andesite");
    } else {
      SetName(fieldSymbol, "O3");
      SetName(rootName, "Dacite");
    }
    return;
  }

  // 6. Trachytic fields.
  if (SiO2 > 45 && !AboveLine(TASLine[2])) {
    if (AboveLine(TASLine[3])) {
      SetName(fieldSymbol, "T");
      // A norm without quartz or feldspar (only an analysis without Al2O3
      // whose silica went to other minerals) has no quartz share; it holds
      // no quartz, so it is a trachyte.
      const double felsic = n.an + n.Q + n.ab + n.orth;
      const bool quartzRich =
          felsic > 0 && 100 * n.Q / felsic > kTrachydaciteQuartzShare;
      if (quartzRich) {
        SetName(rootName, "Trachydacite");
      } else {
        SetName(rootName, "Trachyte");
        if (IsPeralkaline(ox)) IsComenditic(optName, ox);
      }
    } else if (AboveLine(TASLine[4])) {
      SetName(fieldSymbol, "S3");
      SetName(rootName, "Trachyandesite");
      SetName(optName, IsSodic(ox) ? "Benmoreite" : "Latite");
    } else if (AboveLine(TASLine[5])) {
      SetName(fieldSymbol, "S2");
      SetName(rootName, "Basaltic trachyandesite");
      SetName(optName, IsSodic(ox) ? "Mugearite" : "Shoshonite");
    } else {
      SetName(fieldSymbol, "S1");
      SetName(rootName, "Trachybasalt");
      SetName(optName, IsSodic(ox) ? "Hawaiite" : "Potassic trachybasalt");
    }
    return;
  }

  // 7. Phonolite, whatever the SiO2.
  if (AboveLine(TASLine[7])) {
    SetName(fieldSymbol, "Ph");
    SetName(rootName, "Phonolite");
    if (IsPeralkaline(ox)) SetName(optName, "Peralkaline");
    return;
  }

  // 8. Tephriphonolite and phonotephrite.
  if (AboveLine(TASLine[9]) && !AboveLine(TASLine[6])) {
    if (AboveLine(TASLine[8])) {
      SetName(fieldSymbol, "U3");
      SetName(rootName, "Tephriphonolite");
    } else {
      SetName(fieldSymbol, "U2");
      SetName(rootName, "Phonotephrite");
    }
    return;
  }

  // 9. Picrobasalt.
  if (SiO2 > 41 && TAlk <= 3) {
    SetName(fieldSymbol, "Pc");
    SetName(rootName, "PicroBasalt");
    return;
  }

  // 10. Foidite and tephrite-basanite, for everything left.  Nepheline-rich
  // or albite-poor norms name the rock in either field.
  const char* normName = nullptr;
  if (n.ne > 20) {
    normName = "Nephelinite";
  } else if (n.ab > 0 && n.ab <= 5) {
    normName = "Melanephelinite";
  }
  if (SiO2 <= 41 || AboveLine(TASLine[6])) {
    SetName(fieldSymbol, "F");
    if (normName != nullptr) {
      SetName(rootName, normName);
    } else if (n.cs <= 0) {
      SetName(rootName, "Foidite");
    } else if (n.cs <= 10) {
      SetName(rootName, "Melilite nephelinite or melilite leucitite");
    } else if (o.K2O < o.Na2O) {
      SetName(rootName,
              "Melilitite or olivine melilitite if no kalsilite, otherwise "
              "foidite");
    } else if (o.K2O > o.Na2O && o.K2O > 2) {
      SetName(rootName, "Potassic melilitite or potassic olivine melilitite");
    } else {
      SetName(rootName, "Foidite");
    }
  } else {
    SetName(fieldSymbol, "U1");
    if (normName != nullptr) {
      SetName(rootName, normName);
    } else {
      SetName(rootName, n.ol > 10 ? "Basanite" : "Tephrite");
    }
  }
}

// Alkali cations outnumber aluminium cations.
bool PELORAN::IsPeralkaline(SOxidepc& ox) {
  const SOxideNames& o = ox.named;
  return o.Al2O3 / molWt_Al2O3 < o.Na2O / molWt_Na2O + o.K2O / molWt_K2O;
}

bool PELORAN::IsSodic(SOxidepc& ox) {
  return ox.named.Na2O - kSodicOffset >= ox.named.K2O;
}

// Comendites are the aluminous peralkaline rocks, pantellerites the
// iron-rich ones; FeO alone, not total iron, enters the test.
bool PELORAN::IsComenditic(char* str, SOxidepc& ox) {
  const bool comenditic =
      ox.named.Al2O3 > kComenditeFeOFactor * ox.named.FeO + kComenditeAddend;
  SetName(str, comenditic ? "Comenditic" : "Pantelleritic");
  return comenditic;
}

void PELORAN::GetKState(char* str, SOxidepc& ox) {
  const double SiO2 = ox.named.SiO2;
  const double K2O = ox.named.K2O;
  if (AboveLine(SiO2, K2O, KLine[0])) {
    SetName(str, "high-K");
  } else if (AboveLine(SiO2, K2O, KLine[1])) {
    SetName(str, "medium-K");
  } else {
    SetName(str, "low-K");
  }
}
