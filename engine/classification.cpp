// TAS classification: the boundary lines of the total alkali-silica
// diagram, the naming of an analysis by field, root name and qualifier, and
// the qualifier tests.

#include <cstring>

#include "engine/peloran.h"
#include "engine/tas_lines.h"

namespace {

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
  if (SiO2 > kBasaltMinSiO2 && SiO2 <= kBasaltMaxSiO2 &&
      TAlk <= kBasaltMaxTAlk) {
    SetName(fieldSymbol, "B");
    SetName(rootName, "Basalt");
    SetName(optName, n.ne > 0 ? "Alkali" : "Subalkali");
    return;
  }

  // 4. Rhyolite.
  if (SiO2 > kRhyoliteMinSiO2 && AboveLine(TASLine[1])) {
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
  if (SiO2 > kBasaltMaxSiO2 && !AboveLine(TASLine[0])) {
    GetKState(optName, ox);
    if (SiO2 <= kBasalticAndesiteMaxSiO2) {
      SetName(fieldSymbol, "O1");
      SetName(rootName, "Basaltic Andesite");
    } else if (SiO2 <= kAndesiteMaxSiO2) {
      SetName(fieldSymbol, "O2");
      SetName(rootName, "Andesite");
    } else {
      SetName(fieldSymbol, "O3");
      SetName(rootName, "Dacite");
    }
    return;
  }

  // 6. Trachytic fields.
  if (SiO2 > kBasaltMinSiO2 && !AboveLine(TASLine[2])) {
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
  if (SiO2 > kFoiditeMaxSiO2 && TAlk <= kPicrobasaltMaxTAlk) {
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
  if (SiO2 <= kFoiditeMaxSiO2 || AboveLine(TASLine[6])) {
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
