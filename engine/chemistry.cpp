// Chemistry: the analysis total, recalculation to 100 %, rounding to two
// decimals and the CIPW norm.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iostream>

#include "engine/peloran.h"
#include "engine/reports.h"

namespace {

// The slots of corFac: the average extra formula weight that the minor
// cations bring to one formula unit of the minerals of each slot.
enum ECorFacSlot {
  kKSite,        // or, lc, kp: Rb with K
  kCaSite,       // an, wo, tn, pf, fr, cc: Sr and Ba with Ca
  kFerricSite,   // ac, hm: V with ferric iron
  kFerrousSite,  // cm, il, pr, sid: Mn, Ni and Co with ferrous iron
  kCsSites,      // cs: two Ca sites
  kMtSites,      // mt: two ferric sites and one ferrous site
  kApSites,      // ap, hap: five Ca sites
  kDiSites,      // di: one Ca site and one Mg-Fe site
  kMgFeSite,     // hy: ferrous iron, with its minor cations, for Mg
  kOlSites,      // ol: two Mg-Fe sites
  kKsSites,      // ks: two K sites
  numCorFacSlots,
};

// The values k / 100 for k up to 10000 (100 %), each the division
// correctly rounded, as it is at run time.
constexpr std::int64_t kMaxTabledHundredths = 10000;
constexpr struct HundredthsValues {
  constexpr HundredthsValues() {
    for (std::int64_t k = 0; k <= kMaxTabledHundredths; ++k) {
      value[k] = static_cast<double>(k) / 100;
    }
  }
  double value[kMaxTabledHundredths + 1] = {};
} kHundredthsValues;

// From here on every double is a whole number, which rounding leaves as it
// is; the limit also keeps the count of hundredths inside its integer.
constexpr double kWholeNumbersFrom = 4503599627370496.0;  // 2^52

// Sum of the analysed fields SiO2 .. S, added in record order.
double AnalysedTotal(const SOxidepc& ox) {
  double total = 0;
  for (int i = 0; i < numAnalysedFields; ++i) total += ox.wt[i];
  return total;
}

// Desilication: while silica is short, silica-poor minerals replace
// silica-rich ones in a fixed order, each stage freeing what it can of the
// deficit SiDef (in SiO2 formula units).  What no stage can free is left as
// the negative silica deficiency Fsd.  Works on formula units.
void Desilicate(SNormNames& n, double SiDef) {
  auto covered = [&SiDef] { return !(SiDef > kVerySmall); };

  // Olivine from hypersthene: 2 MgSiO3 = Mg2SiO4 + SiO2.
  n.ol = std::min(0.5 * n.hy, SiDef);
  n.hy -= 2 * n.ol;
  SiDef -= n.ol;
  if (covered()) return;

  // Perovskite from titanite: CaTiSiO5 = CaTiO3 + SiO2.
  n.pf = std::min(n.tn, SiDef);
  n.tn -= n.pf;
  SiDef -= n.pf;
  if (covered()) return;

  // Nepheline from albite: NaAlSi3O8 = NaAlSiO4 + 2 SiO2.
  n.ne = std::min(0.5 * SiDef, n.ab);
  n.ab -= n.ne;
  SiDef -= 2 * n.ne;
  if (covered()) return;

  // Leucite from orthoclase: KAlSi3O8 = KAlSi2O6 + SiO2.
  n.lc = std::min(n.orth, SiDef);
  n.orth -= n.lc;
  SiDef -= n.lc;
  if (covered()) return;

  // Calcium orthosilicate from wollastonite: 2 CaSiO3 = Ca2SiO4 + SiO2.
  n.cs = std::min(0.5 * n.wo, SiDef);
  n.wo -= 2 * n.cs;
  SiDef -= n.cs;
  if (covered()) return;

  // Calcium orthosilicate and olivine from diopside:
  // 2 CaMgSi2O6 = Ca2SiO4 + Mg2SiO4 + 2 SiO2.
  const double t = 0.5 * std::min(n.di, SiDef);
  n.cs += t;
  n.ol += t;
  n.di -= 2 * t;
  SiDef -= 2 * t;
  if (covered()) return;

  // Kaliophilite from leucite: KAlSi2O6 = KAlSiO4 + SiO2.
  n.kp = std::min(n.lc, SiDef);
  n.lc -= n.kp;
  SiDef -= n.kp;
  if (covered()) return;

  n.Fsd = -SiDef;
}

}  // namespace

double PELORAN::GetAnalysisTotal() { return AnalysedTotal(oxide); }

void PELORAN::Recalculate(ERecalculate recalcMode) {
  Recalculate(oxide, recalcMode);
}

// Rescales the analysed fields to a total of 100 %.  An analysis whose
// total is at most kNoDataTotal holds no usable data and becomes all zeros.
void PELORAN::Recalculate(SOxidepc& ox, ERecalculate recalcMode) {
  if (recalcMode == kDontRecalculate) return;
  if (recalcMode == kWaterCO2Free) {
    // Removed from the analysis itself, so the tables show them as 0.
    ox.named.H2OPlus = 0;
    ox.named.H2OMinus = 0;
    ox.named.CO2 = 0;
  }
  const double total = AnalysedTotal(ox);
  const double factor = total > kNoDataTotal ? 100 / total : 0;
  ox.named.Total = 0;
  for (int i = 0; i < numAnalysedFields; ++i) ox.wt[i] *= factor;
}

// Rounds a positive value half up to two decimals.  Zero and negative
// values (a silica deficiency, an oxygen equivalent) keep full precision.
// The hundredths are counted in a 64-bit integer, so analyses that are not
// recalculated and hold values of 327.67 % and more round like any other.
//
// Every value of a norm passes here, positive or not in no order that a
// processor could foresee, so the rounding is done for every value and kept
// for the positive ones, without a branch; and the hundredths of values up
// to 100 % are looked up rather than divided.
void PELORAN::Fudge(double& inValue) {
  // A compiler turns a choice between two doubles back into a branch, so
  // the choice is made on their bits: positive is all ones for a positive
  // value below kWholeNumbersFrom, and zero for any other (NaN included).
  // Positive doubles are ordered as their bits are, so one comparison of
  // the bits tells: those values have bits from 1 to those of
  // kWholeNumbersFrom less one, and zero, negative values and NaN others.
  const double value = inValue;
  const auto bits = std::bit_cast<std::uint64_t>(value);
  constexpr auto kWholeNumberBits =
      std::bit_cast<std::uint64_t>(kWholeNumbersFrom);
  const std::uint64_t positive =
      -static_cast<std::uint64_t>(bits - 1 < kWholeNumberBits - 1);
  const double clamped = std::bit_cast<double>(bits & positive);
  const auto hundredths = static_cast<std::int64_t>(clamped * 100 + 0.5);
  const double rounded = hundredths <= kMaxTabledHundredths
                             ? kHundredthsValues.value[hundredths]
                             : static_cast<double>(hundredths) / 100;
  inValue = std::bit_cast<double>(
      (std::bit_cast<std::uint64_t>(rounded) & positive) | (bits & ~positive));
}

bool PELORAN::CalcCIPW(ECO2Usage CO2usage) {
  return CalcCIPW(CO2usage, oxide, norm);
}

// The CIPW norm, with the minor elements on the sites of the major ones.
//
// The stages, in order:
//   (1) totals of the analysis;
//   (2) cation proportions;
//   (3) minor cations joined to their major sites, with weight corrections;
//   (4) zircon, apatites, fluorite, halite and pyrite;
//   (5) carbonates, by the CO2 option;
//   (6) oxides and feldspars;
//   (7) pyroxenes;
//   (8) silica balance, then desilication while silica is short;
//   (9) formula units turned into weight %, with the site corrections;
//  (10) balance against the analysis, and rounding when it balances.
//
// nm must hold zeros on entry: every caller has just cleared it.  The
// operations keep exactly this order, since the naming compares the results
// with thresholds and every step uses what the earlier ones left.
bool PELORAN::CalcCIPW(ECO2Usage CO2usage, SOxidepc& ox, SNormpc& nm) {
  SOxideNames& o = ox.named;
  SNormNames& n = nm.named;

  // (1) Totals of the analysis.
  o.Total = 0;
  for (int i = 0; i < numAnalysedFields; ++i) o.Total += ox.wt[i];
  o.TAlk = o.Na2O + o.K2O;

  // (2) Cation proportions: moles of each cation in 100 g of rock.
  double SiO2 = o.SiO2 / molWt_SiO2;
  double TiO2 = o.TiO2 / molWt_TiO2;
  double Al2O3 = o.Al2O3 / molWt_Al2O3;
  double Fe2O3 = o.Fe2O3 / molWt_Fe2O3;
  double FeO = o.FeO / molWt_FeO;
  const double MnO = o.MnO / molWt_MnO;
  double MgO = o.MgO / molWt_MgO;
  double CaO = o.CaO / molWt_CaO;
  double Na2O = o.Na2O / molWt_Na2O;
  double K2O = o.K2O / molWt_K2O;
  double P2O5 = o.P2O5 / molWt_P2O5;
  double H2OPlus = o.H2OPlus / molWt_H2OPlus;
  double CO2 = o.CO2 / molWt_CO2;
  const double ZrO2 = o.ZrO2 / molWt_ZrO2;
  double Cr2O3 = o.Cr2O3 / molWt_Cr2O3;
  const double V2O3 = o.V2O3 / molWt_V2O3;
  const double NiO = o.NiO / molWt_NiO;
  const double CoO = o.CoO / molWt_CoO;
  const double BaO = o.BaO / molWt_BaO;
  const double SrO = o.SrO / molWt_SrO;
  const double Rb2O = o.Rb2O / molWt_Rb2O;
  double F = o.F / molWt_F;
  double Cl = o.Cl / molWt_Cl;
  double S = o.S / molWt_S;

  // (3) Minor cations on major sites: Rb with K; Sr and Ba with Ca; V with
  // ferric iron; Mn, Ni and Co with ferrous iron.  From here on K2O, CaO,
  // Fe2O3 and FeO stand for the whole site.  corFac holds the average extra
  // formula weight per formula unit that the minor cations bring to a
  // mineral; an empty site brings none.
  K2O += Rb2O;
  CaO += SrO + BaO;
  Fe2O3 += V2O3;
  FeO += MnO + NiO + CoO;
  double corFac[numCorFacSlots] = {};
  if (K2O != 0) corFac[kKSite] = Rb_K_CorFac * Rb2O / K2O;  // K site
  if (CaO != 0)
    corFac[kCaSite] = (Sr_Ca_CorFac * SrO + Ba_Ca_CorFac * BaO) / CaO;
  if (Fe2O3 != 0)
    corFac[kFerricSite] = V_Fe3_CorFac * V2O3 / Fe2O3;  // ferric site
  if (FeO != 0) {
    corFac[kFerrousSite] =
        (Co_Fe2_CorFac * CoO + Ni_Fe2_CorFac * NiO + Mn_Fe2_CorFac * MnO) /
        FeO;  // ferrous site
  }

  // (4) Carried fields, zircon (its silicon is counted with the silicates),
  // then phosphate, fluorine, chlorine and sulphur.  Fluorapatite takes
  // fluorine as far as it goes, fluorite the rest of it, and only then does
  // the remaining phosphorus form hydroxyapatite, whose hydroxyl is taken
  // from H2O+ without limit.
  n.Other = o.Other;
  n.Z = ZrO2;

  n.ap = std::min(std::min(0.2 * CaO, P2O5 / 3), F);
  CaO -= 5 * n.ap;
  P2O5 -= 3 * n.ap;
  if (!(P2O5 > kVerySmall)) P2O5 = 0;
  F -= n.ap;

  n.fr = std::min(0.5 * F, CaO);
  CaO -= n.fr;
  F -= 2 * n.fr;

  n.hap = std::min(0.2 * CaO, P2O5 / 3);
  CaO -= 5 * n.hap;
  P2O5 -= 3 * n.hap;
  if (!(P2O5 > kVerySmall)) P2O5 = 0;
  H2OPlus -= n.hap;

  n.hl = std::min(Na2O, Cl);
  Na2O -= n.hl;
  Cl -= n.hl;

  n.pr = std::min(0.5 * S, FeO);
  FeO -= n.pr;
  S -= 2 * n.pr;

  // (5) CO2.  Sodium carbonate forms before any feldspar, so the sodium it
  // takes is lost to albite.
  auto carbonateSequence = [&] {
    n.cc = std::min(CaO, CO2);
    CaO -= n.cc;
    CO2 -= n.cc;
    n.mag = std::min(MgO, CO2);
    MgO -= n.mag;
    CO2 -= n.mag;
    n.sid = std::min(FeO, CO2);
    FeO -= n.sid;
    CO2 -= n.sid;
  };
  switch (CO2usage) {
    case kCO2AsOthers:
      n.Other = o.Other + CO2 * molWt_CO2;
      CO2 = 0;
      break;
    case kCO2AsNaCarb:
      n.nc = std::min(0.5 * Na2O, CO2);
      Na2O -= 2 * n.nc;
      CO2 -= n.nc;
      if (CO2 > kVerySmall) carbonateSequence();
      break;
    case kCO2AsCaMgFeCarb:
      carbonateSequence();
      break;
    default:  // no treatment: all CO2 stays in excess
      break;
  }

  // (6) Oxides and feldspars.
  n.cm = std::min(0.5 * Cr2O3, FeO);
  FeO -= n.cm;
  Cr2O3 -= 2 * n.cm;

  n.il = std::min(FeO, TiO2);
  FeO -= n.il;
  TiO2 -= n.il;

  n.orth = std::min(K2O, Al2O3);
  Al2O3 -= n.orth;
  n.ks = 0.5 * (K2O - n.orth);

  n.ab = std::min(Na2O, Al2O3);
  Al2O3 -= n.ab;
  Na2O -= n.ab;

  n.ac = std::min(Fe2O3, Na2O);
  Fe2O3 -= n.ac;
  n.ns = 0.5 * (Na2O - n.ac);

  n.an = std::min(0.5 * Al2O3, CaO);
  n.C = Al2O3 - 2 * n.an;
  CaO -= n.an;

  n.tn = std::min(TiO2, CaO);
  CaO -= n.tn;
  n.ru = TiO2 - n.tn;

  n.mt = std::min(0.5 * Fe2O3, FeO);
  FeO -= n.mt;
  n.hm = Fe2O3 - 2 * n.mt;

  // (7) Pyroxenes from the magnesium and ferrous iron left.
  const double MgRatio = FeO + MgO;
  n.di = std::min(MgRatio, CaO);
  n.wo = CaO - n.di;
  n.hy = MgRatio - n.di;

  // (8) Silica: three silicons for each orthoclase and albite, two for each
  // anorthite, acmite and diopside, one for each of the others.
  const double SiReq =
      (n.orth + n.ab + n.ns + n.ks + n.tn + n.wo + n.Z + n.hy) +
      2 * (n.orth + n.ab + n.an + n.ac + n.di);
  if (SiO2 > SiReq) {
    n.Q = SiO2 - SiReq;
    n.SiUnd = 0;
  } else {
    n.Q = 0;
    double SiDef = SiReq - SiO2;
    n.SiUnd = SiDef * molWt_fsd;
    Desilicate(n, SiDef);
  }

  // (9) Weights.  The corrections of minerals with several sites follow
  // from those of single sites; x is the ferrous share of the Mg-Fe site.
  corFac[kCsSites] = 2 * corFac[kCaSite];
  corFac[kMtSites] = 2 * corFac[kFerricSite] + corFac[kFerrousSite];
  corFac[kApSites] = 5 * corFac[kCaSite];
  if (MgRatio > kVerySmall) {
    const double x = FeO / MgRatio;
    corFac[kMgFeSite] = (Fe2_Mg_CorFac + corFac[kFerrousSite]) * x;
    n.MgRatio = (1 - x) * 100;
  } else {
    n.MgRatio = 0;
    corFac[kMgFeSite] = 0;
  }
  corFac[kDiSites] = corFac[kMgFeSite] + corFac[kCaSite];
  corFac[kOlSites] = 2 * corFac[kMgFeSite];
  corFac[kKsSites] = 2 * corFac[kKSite];

  n.Q *= molWt_Q;
  n.C *= molWt_C;
  n.Z *= molWt_Z;
  n.orth *= molWt_or + corFac[kKSite];
  n.ab *= molWt_ab;
  n.an *= molWt_an + corFac[kCaSite];
  n.ne *= molWt_ne;
  n.lc *= molWt_lc + corFac[kKSite];
  n.kp *= molWt_kp + corFac[kKSite];
  n.hl *= molWt_hl;
  n.nc *= molWt_nc;
  n.ac *= molWt_ac + corFac[kFerricSite];
  n.ns *= molWt_ns;
  n.ks *= molWt_ks + corFac[kKsSites];
  n.di *= molWt_di + corFac[kDiSites];
  n.hy *= molWt_hy + corFac[kMgFeSite];
  n.wo *= molWt_wo + corFac[kCaSite];
  n.ol *= molWt_ol + corFac[kOlSites];
  n.cs *= molWt_cs + corFac[kCsSites];
  n.cm *= molWt_cm + corFac[kFerrousSite];
  n.hm *= molWt_hm + corFac[kFerricSite];
  n.mt *= molWt_mt + corFac[kMtSites];
  n.il *= molWt_il + corFac[kFerrousSite];
  n.tn *= molWt_tn + corFac[kCaSite];
  n.pf *= molWt_pf + corFac[kCaSite];
  n.ru *= molWt_ru;
  n.ap *= molWt_ap + corFac[kApSites];
  n.hap *= molWt_hap + corFac[kApSites];
  n.fr *= molWt_fl + corFac[kCaSite];
  n.pr *= molWt_py + corFac[kFerrousSite];
  n.cc *= molWt_cc + corFac[kCaSite];
  n.mag *= molWt_mag;
  n.sid *= molWt_sid + corFac[kFerrousSite];

  n.H2OPlus = H2OPlus * molWt_H2OPlus;
  n.H2OMinus = o.H2OMinus;
  n.Fsd *= molWt_fsd;
  n.exP2O5 = P2O5 * molWt_P2O5;
  n.exCO2 = CO2 * molWt_CO2;
  n.exCr2O3 = Cr2O3 * molWt_Cr2O3;
  n.exF = F * molWt_F;
  n.exCl = Cl * molWt_Cl;
  n.exS = S * molWt_S;

  // (10) Balance: the norm must add up to the analysis less the oxygen
  // that the fluorine, chlorine and sulphur placed in minerals stand in for.
  for (int i = 0; i < numNormWeightFields; ++i) n.Total += nm.wt[i];
  o.OxEq = -(o.F - n.exF) * oxyEquiv_F - (o.Cl - n.exCl) * oxyEquiv_Cl -
           (o.S - n.exS) * oxyEquiv_S;
  normBalanced =
      !(std::fabs(o.Total + o.OxEq - n.Total) > kNormBalanceTolerance);
  if (!normBalanced) {
    ReportStream() << bellChar << std::flush;
    return false;
  }
  for (double& v : ox.wt) Fudge(v);
  for (double& v : nm.wt) Fudge(v);
  return true;
}
