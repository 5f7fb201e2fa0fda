// PELORAN: recalculation, CIPW norm and TAS naming of volcanic rock analyses.
//
// This header holds everything the engine shares: the size and message
// constants, the chemical constants (atomic weights and the formula weights
// derived from them), the analysis and norm records with their display
// labels, and the PELORAN class that owns one task's analysis, files and
// tables.  It brings with it the byte source (analysis_file.h), which the
// class reads from.  The operations of the class are defined by concern:
// peloran.cpp (construction), reader.cpp (the file reader), dialogues.cpp
// (every prompt), reports.cpp (the reports), output_files.cpp (the output
// files), tables.cpp (the three kinds of table), chemistry.cpp (totals,
// recalculation, norm) and classification.cpp (TAS names and qualifiers).

#ifndef PELORAN_ENGINE_PELORAN_H_
#define PELORAN_ENGINE_PELORAN_H_

#include <cstddef>
#include <cstring>
#include <fstream>
#include <ostream>
#include <string>

#include "engine/analysis_file.h"
#include "engine/data_errors.h"

// ---------------------------------------------------------------------------
// Sizes of records and buffers.  Every character buffer counts its
// terminator.

constexpr int numOxides = 29;            // fields of an SOxidepc
constexpr int numAnalysedFields = 26;    // SiO2 .. S; the rest are derived
constexpr int numNormValues = 46;        // fields of an SNormpc
constexpr int numNormWeightFields = 43;  // Q .. exS, which add up to Total
constexpr int numOutputFiles = 6;        // file numbers 1 to 6
constexpr int numTableCols = 10;         // analyses in one vertical-table block
constexpr int lenFileName = 64;
constexpr int lenSpecName = 256;
constexpr int lenOptName = 32;
constexpr int lenRootName = 128;
constexpr int lenTextInput = 256;
constexpr int lenFieldSymbol = 3;
constexpr char tabChar = 9;
constexpr char bellChar = 7;

// Every error and warning line starts with sixAst; continuation lines of a
// warning are indented by warnSpaces.
constexpr char sixAst[] = "******  ";
constexpr char warnMess[] = "WARNING - ";
constexpr char warnSpaces[] = "          ";

// The longest file name that a file-name buffer holds, in characters.
constexpr std::size_t kMaxFileNameChars = lenFileName - 1;

// True when the file name fits a file-name buffer.
inline bool FitsFileName(const char* fName) {
  return std::strlen(fName) <= kMaxFileNameChars;
}

// The warning for a typed or proposed file name longer than a file-name
// buffer holds.
constexpr char fileNameTooLong[] = "file names may have at most 63 characters.";
static_assert(kMaxFileNameChars == 63, "fileNameTooLong states the limit");

// The reader reports progress every this many analyses.
constexpr double reportEveryNth = 200.0;

// An analysis whose analysed fields add up to this or less (weight %)
// holds no data: recalculation makes it all zeros, and at the end of the
// file it is no analysis.
constexpr double kNoDataTotal = 0.1;

// The norm balances the analysis when their totals (less the oxygen
// equivalent) differ by at most this, in weight %.
constexpr double kNormBalanceTolerance = 0.001;

// ---------------------------------------------------------------------------
// Chemical constants.
//
// Atomic weights in g/mol: the program's own table of 24 elements, older
// standard atomic weights to the places given here.  These exact values are
// the basis of every formula weight and so of every norm; later tables of
// standard atomic weights differ in the last places (titanium, nickel,
// barium and others), and using them would change published norms.

constexpr double atWt_Si = 28.086;
constexpr double atWt_Ti = 47.9;
constexpr double atWt_Al = 26.98154;
constexpr double atWt_Fe = 55.847;
constexpr double atWt_Mn = 54.938;
constexpr double atWt_Mg = 24.305;
constexpr double atWt_Ca = 40.08;
constexpr double atWt_Na = 22.98977;
constexpr double atWt_K = 39.098;
constexpr double atWt_P = 30.97376;
constexpr double atWt_H = 1.0079;
constexpr double atWt_C = 12.011;
constexpr double atWt_Zr = 91.22;
constexpr double atWt_Cr = 51.996;
constexpr double atWt_V = 50.9414;
constexpr double atWt_Ni = 58.71;
constexpr double atWt_Co = 58.9332;
constexpr double atWt_Ba = 137.34;
constexpr double atWt_Sr = 87.62;
constexpr double atWt_Rb = 85.4678;
constexpr double atWt_F = 18.9984;
constexpr double atWt_Cl = 35.453;
constexpr double atWt_S = 32.06;
constexpr double atWt_O = 15.9994;

// Oxygen equivalents: the weight of oxygen that one unit weight of the
// element stands in for, half an oxygen atom per atom of F, Cl or S (CaF2
// against CaO, NaCl against NaO0.5, FeS2 against FeO).
constexpr double oxyEquiv_F = 0.5 * atWt_O / atWt_F;
constexpr double oxyEquiv_Cl = 0.5 * atWt_O / atWt_Cl;
constexpr double oxyEquiv_S = 0.5 * atWt_O / atWt_S;

// Oxide formula weights per one cation (Al2O3 as AlO1.5, Na2O as NaO0.5,
// P2O5 as PO2.5, H2O as HO0.5 ...), so that weight % divided by the weight
// is the cation proportion.  F, Cl and S are analysed as elements.
constexpr double molWt_SiO2 = atWt_Si + 2 * atWt_O;
constexpr double molWt_TiO2 = atWt_Ti + 2 * atWt_O;
constexpr double molWt_Al2O3 = atWt_Al + 1.5 * atWt_O;
constexpr double molWt_Fe2O3 = atWt_Fe + 1.5 * atWt_O;
constexpr double molWt_FeO = atWt_Fe + atWt_O;
constexpr double molWt_MnO = atWt_Mn + atWt_O;
constexpr double molWt_MgO = atWt_Mg + atWt_O;
constexpr double molWt_CaO = atWt_Ca + atWt_O;
constexpr double molWt_Na2O = atWt_Na + 0.5 * atWt_O;
constexpr double molWt_K2O = atWt_K + 0.5 * atWt_O;
constexpr double molWt_P2O5 = atWt_P + 2.5 * atWt_O;
constexpr double molWt_H2OPlus = atWt_H + 0.5 * atWt_O;
constexpr double molWt_CO2 = atWt_C + 2 * atWt_O;
constexpr double molWt_ZrO2 = atWt_Zr + 2 * atWt_O;
constexpr double molWt_Cr2O3 = atWt_Cr + 1.5 * atWt_O;
constexpr double molWt_V2O3 = atWt_V + 1.5 * atWt_O;
constexpr double molWt_NiO = atWt_Ni + atWt_O;
constexpr double molWt_CoO = atWt_Co + atWt_O;
constexpr double molWt_BaO = atWt_Ba + atWt_O;
constexpr double molWt_SrO = atWt_Sr + atWt_O;
constexpr double molWt_Rb2O = atWt_Rb + 0.5 * atWt_O;
constexpr double molWt_F = atWt_F;
constexpr double molWt_Cl = atWt_Cl;
constexpr double molWt_S = atWt_S;

// Normative mineral formula weights, one formula unit each, built from the
// per-cation oxide weights.  Corundum and hematite are per one cation (Al,
// Fe), like the oxides they are made of.
// Quartz, SiO2.
constexpr double molWt_Q = molWt_SiO2;
// Corundum, AlO1.5 (half of Al2O3).
constexpr double molWt_C = molWt_Al2O3;
// Zircon, ZrSiO4.
constexpr double molWt_Z = molWt_ZrO2 + molWt_SiO2;
// Orthoclase, KAlSi3O8.
constexpr double molWt_or = molWt_K2O + molWt_Al2O3 + 3 * molWt_SiO2;
// Albite, NaAlSi3O8.
constexpr double molWt_ab = molWt_Na2O + molWt_Al2O3 + 3 * molWt_SiO2;
// Anorthite, CaAl2Si2O8.
constexpr double molWt_an = 2 * (molWt_Al2O3 + molWt_SiO2) + molWt_CaO;
// Nepheline, NaAlSiO4.
constexpr double molWt_ne = molWt_Na2O + molWt_Al2O3 + molWt_SiO2;
// Leucite, KAlSi2O6.
constexpr double molWt_lc = molWt_K2O + molWt_Al2O3 + 2 * molWt_SiO2;
// Kaliophilite, KAlSiO4.
constexpr double molWt_kp = molWt_K2O + molWt_Al2O3 + molWt_SiO2;
// Halite, NaCl.
constexpr double molWt_hl = atWt_Na + atWt_Cl;
// Sodium carbonate, Na2CO3.
constexpr double molWt_nc = 2 * molWt_Na2O + molWt_CO2;
// Acmite, NaFeSi2O6.
constexpr double molWt_ac = molWt_Na2O + molWt_Fe2O3 + 2 * molWt_SiO2;
// Sodium metasilicate, Na2SiO3.
constexpr double molWt_ns = 2 * molWt_Na2O + molWt_SiO2;
// Potassium metasilicate, K2SiO3.
constexpr double molWt_ks = 2 * molWt_K2O + molWt_SiO2;
// Diopside, CaMgSi2O6.
constexpr double molWt_di = molWt_CaO + molWt_MgO + 2 * molWt_SiO2;
// Hypersthene, MgSiO3.
constexpr double molWt_hy = molWt_MgO + molWt_SiO2;
// Wollastonite, CaSiO3.
constexpr double molWt_wo = molWt_CaO + molWt_SiO2;
// Olivine (forsterite), Mg2SiO4.
constexpr double molWt_ol = 2 * molWt_MgO + molWt_SiO2;
// Calcium orthosilicate, Ca2SiO4.
constexpr double molWt_cs = 2 * molWt_CaO + molWt_SiO2;
// Chromite, FeCr2O4.
constexpr double molWt_cm = 2 * molWt_Cr2O3 + molWt_FeO;
// Hematite, FeO1.5 (half of Fe2O3).
constexpr double molWt_hm = molWt_Fe2O3;
// Magnetite, Fe3O4.
constexpr double molWt_mt = 2 * molWt_Fe2O3 + molWt_FeO;
// Ilmenite, FeTiO3.
constexpr double molWt_il = molWt_FeO + molWt_TiO2;
// Titanite (sphene), CaTiSiO5.
constexpr double molWt_tn = molWt_CaO + molWt_TiO2 + molWt_SiO2;
// Perovskite, CaTiO3.
constexpr double molWt_pf = molWt_CaO + molWt_TiO2;
// Rutile, TiO2.
constexpr double molWt_ru = molWt_TiO2;
// Fluorapatite, Ca5(PO4)3F: one fluorine atom replaces the half oxygen atom
// that 5 CaO + 3 PO2.5 hold beyond Ca5(PO4)3.
constexpr double molWt_ap =
    5 * molWt_CaO + 3 * molWt_P2O5 + (1 - oxyEquiv_F) * atWt_F;
// Hydroxyapatite, Ca5(PO4)3OH: the HO0.5 unit supplies the hydroxyl.
constexpr double molWt_hap = 5 * molWt_CaO + 3 * molWt_P2O5 + molWt_H2OPlus;
// Fluorite, CaF2.
constexpr double molWt_fl = 2 * atWt_F + atWt_Ca;
// Pyrite, FeS2.
constexpr double molWt_py = 2 * atWt_S + atWt_Fe;
// Calcite, CaCO3.
constexpr double molWt_cc = molWt_CaO + molWt_CO2;
// Magnesite, MgCO3.
constexpr double molWt_mag = molWt_MgO + molWt_CO2;
// Siderite, FeCO3.
constexpr double molWt_sid = molWt_FeO + molWt_CO2;
constexpr double molWt_fsd = molWt_SiO2;  // silica deficiency, per SiO2

// Extra formula weight that a minor cation brings to the site of the major
// cation on which the norm places it.  Two are negative.
constexpr double Rb_K_CorFac = molWt_Rb2O - molWt_K2O;
constexpr double Sr_Ca_CorFac = molWt_SrO - molWt_CaO;
constexpr double Ba_Ca_CorFac = molWt_BaO - molWt_CaO;
constexpr double V_Fe3_CorFac = molWt_V2O3 - molWt_Fe2O3;
constexpr double Co_Fe2_CorFac = molWt_CoO - molWt_FeO;
constexpr double Ni_Fe2_CorFac = molWt_NiO - molWt_FeO;
constexpr double Mn_Fe2_CorFac = molWt_MnO - molWt_FeO;
constexpr double Fe2_Mg_CorFac = molWt_FeO - molWt_MgO;

// A cation amount at or below this is exhausted.
constexpr double kVerySmall = 1e-10;

// ---------------------------------------------------------------------------
// Records.

// A display label of at most 6 characters.
struct CStr6 {
  char name[7];
};

// One analysis in weight %.  Fields SiO2 .. S are analysed; Total, OxEq
// (oxygen equivalent of F, Cl and S, zero or negative) and TAlk (Na2O + K2O)
// are set by the norm calculation.
struct SOxideNames {
  double SiO2, TiO2, Al2O3, Fe2O3, FeO, MnO, MgO, CaO, Na2O, K2O, P2O5;
  double H2OPlus, H2OMinus, CO2, Other;
  double ZrO2, Cr2O3, V2O3, NiO, CoO, BaO, SrO, Rb2O, F, Cl, S;
  double Total, OxEq, TAlk;
};

union SOxidepc {
  SOxideNames named;
  double wt[numOxides];
};
static_assert(sizeof(SOxideNames) == numOxides * sizeof(double));

// The CIPW norm in weight %.  Q .. exS add up to Total; MgRatio is
// 100 Mg / (Mg + Fe2+) in atoms; SiUnd is the SiO2 missing before
// desilication.
struct SNormNames {
  double Q, C, Z, orth, ab, an, ne, lc, kp, hl, nc, ac, ns, ks, di, hy, wo, ol,
      cs, cm, hm, mt, il, tn, pf, ru, ap, hap, fr, pr, cc, mag, sid;
  double H2OPlus, H2OMinus, Other, Fsd;
  double exP2O5, exCO2, exCr2O3, exF, exCl, exS;
  double Total, MgRatio, SiUnd;
};

union SNormpc {
  SNormNames named;
  double wt[numNormValues];
};
static_assert(sizeof(SNormNames) == numNormValues * sizeof(double));

// The only oxide and norm names that the program prints or accepts.
inline constexpr CStr6 oNames[numOxides] = {
    {"SiO2"}, {"TiO2"}, {"Al2O3"}, {"Fe2O3"}, {"FeO"},   {"MnO"},
    {"MgO"},  {"CaO"},  {"Na2O"},  {"K2O"},   {"P2O5"},  {"H2O+"},
    {"H2O-"}, {"CO2"},  {"Other"}, {"ZrO2"},  {"Cr2O3"}, {"V2O3"},
    {"NiO"},  {"CoO"},  {"BaO"},   {"SrO"},   {"Rb2O"},  {"F"},
    {"Cl"},   {"S"},    {"Total"}, {"Ox.Eq"}, {"TAlk"}};

inline constexpr CStr6 nNames[numNormValues] = {
    {"Q"},     {"C"},     {"Z"},     {"or"},   {"ab"},     {"an"},   {"ne"},
    {"lc"},    {"kp"},    {"hl"},    {"nc"},   {"ac"},     {"ns"},   {"ks"},
    {"di"},    {"hy"},    {"wo"},    {"ol"},   {"cs"},     {"cm"},   {"hm"},
    {"mt"},    {"il"},    {"tn"},    {"pf"},   {"ru"},     {"ap"},   {"hap"},
    {"fr"},    {"pr"},    {"cc"},    {"mag"},  {"sid"},    {"H2O+"}, {"H2O-"},
    {"Other"}, {"Fsd"},   {"P2O5+"}, {"CO2+"}, {"Cr2O3+"}, {"F+"},   {"Cl+"},
    {"S+"},    {"Total"}, {"MgFe"},  {"SiUnd"}};

struct SSpecimenName {
  char name[lenSpecName];
};

struct SFileName {
  char name[lenFileName];
};

// One analysis held back for the next block of the vertical table.
struct SAnalysisData {
  SSpecimenName specimen;
  SOxidepc oxide;
  SNormpc norm;
};

// The straight line y = m x + c in the SiO2 (x) plane.
struct SLine {
  double m;
  double c;
};

// The numeric values are stored by the dialogues and switched on by the
// norm, so they are fixed.  The int base keeps any other number a valid
// value: recalculation and the norm define what it does.
enum ERecalculate : int {
  kWaterCO2Free = 1,     // H2O+, H2O- and CO2 to zero, then to 100 %
  kWithWaterCO2 = 2,     // to 100 % with water and CO2 kept
  kDontRecalculate = 3,  // as analysed
};

enum ECO2Usage : int {
  kCO2AsOthers = 1,      // CO2 joins the norm's Other
  kCO2AsNaCarb = 2,      // Na2CO3 first, then Ca, Mg and Fe carbonates
  kCO2AsCaMgFeCarb = 3,  // Ca, Mg and Fe carbonates
};

// How the cell just read from the input file ended.
enum EReadStatus : int {
  kOK = 1,             // at a tab: more cells follow on the line
  kEndOfLine = 2,      // at the end of the line
  kEndOfFile = 3,      // at the end of the file
  kDataTruncated = 4,  // longer than the buffer it was read into
};

// ---------------------------------------------------------------------------
// One task's state: the current analysis with its norm and TAS names, the
// input file, up to six output tables and the analyses held back for a
// vertical table.  Each task creates one object and destroys it on its way
// back to the menu.  The tasks read and fill the current analysis directly,
// so the members are open to them.  Every operation is virtual so that a test
// harness can replace the ending of the program (Abort).
class PELORAN {
 public:
  // Makes an object with no file open and an empty current analysis.
  PELORAN();
  PELORAN(const PELORAN&) = delete;
  PELORAN& operator=(const PELORAN&) = delete;

  // Closes any file still open, writing nothing.
  virtual ~PELORAN();

  // Clears the current analysis: specimen name, TAS names, oxides and norm.
  // The files, their counts and the held-back vertical columns stay.
  virtual void Init();

  // Input file (reader.cpp, the dialogue in dialogues.cpp).

  // Asks for the name of the input file until one opens; false, with no
  // file open, when the answer is empty (or the console has ended).
  virtual bool AskForInputFile(const char* taskName);
  // Opens the named file as the input file, its header to be read with the
  // first row; false, with a warning and no input file, when the name is
  // too long or the file cannot be read.
  virtual bool OpenInputFile(const char* fName);
  // Closes the input file and sets its record count back to 0.
  virtual void CloseInputFile();

  // Output files (output_files.cpp, the dialogue in dialogues.cpp).

  // Asks for up to three table types (S, V, H) and a file for each, and
  // opens them as file numbers 1 to 3 with their types; false, with every
  // output file closed, when the answer is empty or a file is not opened.
  virtual bool AskForOutputTables(const char* taskName);
  // Opens fName, truncated, as output file number nos (1 to 6); false,
  // with a warning, when the name is too long or the file cannot be made.
  // A number out of range, a number already open or a name already in use
  // is a programming error that ends the program.  Any opening starts the
  // vertical table afresh.
  virtual bool OpenOutputFile(const char* fName, int nos);
  // Closes output file number nos (1 to 6) if it is open, reporting a
  // write error when its end could not be written, and clears its slot,
  // type and count.  The last block of a vertical table is not written
  // here: EndOfFile writes it.
  virtual void CloseOutputFile(int nos);
  // Closes output files 1 to 6 as CloseOutputFile does.
  virtual void CloseAllOutputFiles();

  // Reading analyses (reader.cpp).

  // Reads the next line of the input file that holds an analysis (a name
  // or a value above zero) into the current analysis, reading the header
  // first on the first call after the file was opened.  Empty lines are
  // skipped; a line holding only a name is an all-zero analysis.  A bad
  // cell is a data error that ends the program.  validRow tells whether an
  // analysis was read; the current analysis must have been cleared (Init).
  virtual void ReadTabDelimitedRow();
  // True when the data have ended: the last read reached the end of the
  // file and its values add up to less than kNoDataTotal, or the file
  // failed (so a last line without a line end that holds only a name is
  // not named).  At that end it also writes the last block of the vertical
  // table and reports the summary of records read and written; otherwise
  // it reports progress (a line every reportEveryNth records).
  virtual bool EndOfFile();
  // The field (0 to 25) that the header cell inStr names, case ignored, or
  // -1 when it names no analysed field.
  virtual int IsValidOxide(const char* inStr);
  // True when the texts are equal but for the case of ASCII letters; always
  // false when inStr1 is empty.
  virtual bool StringsEqual(const char* inStr1, const char* inStr2);

  // Console dialogues (dialogues.cpp).

  // Shows every analysed field with its value and takes the typed values
  // until a single non-digit ends the entry (the fields from there on
  // become 0) or the last field is answered.  Clears the norm and makes the
  // current analysis valid.
  virtual void GetOxidesInterActively();
  // Asks for the recalculation and, when water and CO2 stay, for the use
  // of CO2; false when the user leaves the task.  CO2usage is left as it
  // was when it is not asked for.
  virtual bool GetWaterCO2(ERecalculate& recalcMode, ECO2Usage& CO2usage,
                           const char* taskName);

  // Tables (tables.cpp).  Every writer writes nothing for an analysis that
  // is not valid (validRow), and reports a write error without ending the
  // program.  The forms with a file number count the record and end the
  // program, as a programming error, for a number that is not open.

  // Writes the current analysis as one row of the horizontal table to
  // output file nos, after the header row when the file has none yet.
  virtual void WriteAsHorzTable(int nos);
  // Writes the current analysis as one row of the horizontal table.
  virtual void WriteAsHorzTable(std::ostream& fout);
  // Writes the header row of the horizontal table: the column labels.
  virtual void WriteHeader(std::ostream& fout);
  // Writes the current analysis to every open output file in the table
  // type of its slot (S, V with 10 columns, or H).
  virtual void WriteTables();
  // Writes the current analysis as a single half-page table to output
  // file nos.
  virtual void WriteTable(int nos);
  // Writes the current analysis as a single half-page table.
  virtual void WriteTable(std::ostream& fout);
  // Holds the current analysis back for the vertical table of output file
  // nos, which becomes the one vertical table of the task, and writes the
  // block once numCols (1 to 10) analyses are held.  printAll shows rows
  // that are zero in every column.
  virtual void WriteAsVertTable(int nos, int numCols, bool printAll);
  // Holds the current analysis back for the vertical table written to
  // fout, and writes the block once numCols analyses (10 at most) are held.
  virtual void WriteAsVertTable(std::ostream& fout, int numCols, bool printAll);

  // TAS naming (classification.cpp).

  // Names the current analysis into TASRootName, TASFieldSymbol and
  // TASOptName, and appends the names to the specimen name.  On the way the
  // current analysis is recalculated in place (recalcMode) and its norm
  // computed into norm, so the tables show both as named.
  virtual void GetTASName(ERecalculate recalcMode, ECO2Usage CO2usage);
  // Recalculates ox in place, computes its norm into nm (which must hold
  // zeros) and writes the root name, field symbol and qualifier, each
  // empty when none applies.  The SiO2 and alkali tests read the current
  // analysis, so ox must be oxide.
  virtual void GetTASName(char* optName, char* rootName, char* fieldSymbol,
                          SOxidepc& ox, SNormpc& nm, ERecalculate recalcMode,
                          ECO2Usage CO2usage);
  // True when the alkali cations outnumber the aluminium cations.
  virtual bool IsPeralkaline(SOxidepc& ox);
  // True when Na2O less 2 wt % is at least K2O: the sodic series.
  virtual bool IsSodic(SOxidepc& ox);
  // Writes "Comenditic" or "Pantelleritic" into str for a peralkaline rock
  // by its Al2O3 against FeO, and returns true for a comenditic one.
  virtual bool IsComenditic(char* str, SOxidepc& ox);
  // Writes "high-K", "medium-K" or "low-K" into str, by K2O against SiO2.
  virtual void GetKState(char* str, SOxidepc& ox);

  // Chemistry (chemistry.cpp).

  // Recalculates the current analysis in place, as the other form does.
  virtual void Recalculate(ERecalculate recalcMode);
  // Rescales the analysed fields of ox to 100 % (after setting water and
  // CO2 to 0 for kWaterCO2Free); kDontRecalculate leaves it as it is.  An
  // analysis whose total is at most kNoDataTotal becomes all zeros.
  virtual void Recalculate(SOxidepc& ox, ERecalculate recalcMode);
  // The sum of the analysed fields (SiO2 to S) of the current analysis.
  virtual double GetAnalysisTotal();
  // Computes the norm of the current analysis into norm, as the other form
  // does.
  virtual bool CalcCIPW(ECO2Usage CO2usage);
  // Computes the CIPW norm of ox into nm, which must hold zeros, and sets
  // the Total, Ox.Eq and TAlk of ox.  True when the norm balances the
  // analysis within kNormBalanceTolerance; the values of both are then
  // rounded to hundredths.  False, with the bell on the report stream and
  // nothing rounded, when it does not.
  virtual bool CalcCIPW(ECO2Usage CO2usage, SOxidepc& ox, SNormpc& nm);

  // The current analysis.
  SSpecimenName specimen;
  SOxidepc oxide;
  SNormpc norm;
  // Whether the norm last computed (CalcCIPW) balanced its analysis.
  bool normBalanced = true;
  char TASFieldSymbol[lenFieldSymbol];
  char TASOptName[lenOptName];
  char TASRootName[lenRootName];

  // Analyses held back for the next block of the vertical table.
  SAnalysisData data[numTableCols];
  int columnsStored = 0;
  int tableSeq = 1;
  int multiColTableInUse;  // slot index of the vertical table, -1 for none
  bool printAllRows = false;

  char textInput[lenTextInput] = {};  // the line last typed at the console

  // Input file and its column map.
  int oxOrder[numOxides];  // field filled by each value column, -1: ignored
  bool oxUsed[numOxides];  // fields already named by a header cell
  EReadStatus lastReadResult = kOK;
  bool validRow = false;  // the current analysis holds data
  int inputRow = 0;       // 0-based line and cell being read, for reports
  int inputCol = 0;
  AnalysisFile inputFile;
  bool inputDefined;
  bool inputHeaderRead = false;
  SFileName inputFileName = {};
  long inputRecRead;

  // Output files; file number n is held at index n - 1.
  std::ofstream outputFile[numOutputFiles];
  // The stream that table nos is written to: its output file, unless a
  // face has handed the table a stream of its own (a table in memory).
  std::ostream& TableStream(int nos) { return *tableStream_[nos]; }
  void SetTableStream(int nos, std::ostream& stream) {
    tableStream_[nos] = &stream;
  }
  bool outputDefined[numOutputFiles];
  bool outputHeaderWritten[numOutputFiles] = {};
  SFileName outputFileName[numOutputFiles] = {};
  long outputRecWritten[numOutputFiles];
  char outputTableType[numOutputFiles] = {' ', ' ', ' ', ' ', ' ', ' '};

  // Internal operations.

  // Reads the header line of input into the column map; a first line that
  // turns out to be data is given back to input and the columns map to the
  // fields in their order.  A field named twice is a data error.
  virtual void ReadHeader(AnalysisFile& input);
  // Writes the held-back analyses as one block of the vertical table and
  // empties the block.
  virtual void WriteVertTable(std::ostream& fout);
  // Rounds a positive value half up to two decimals; zero and negative
  // values keep full precision.
  virtual void Fudge(double& inValue);
  // True when row i of the oxides (isOxide) or of the norm is not zero in
  // some held-back analysis.
  virtual bool RowHasValues(int i, bool isOxide);
  // True when the point (x, y) lies strictly above theLine.
  virtual bool AboveLine(double x, double y, SLine theLine);
  // True when the current analysis (SiO2, TAlk) lies strictly above
  // theLine.
  virtual bool AboveLine(SLine theLine);
  // Writes into newName the name proposed for a table of tableType: oldName
  // with "_" and the letter before its first full stop.  newName must have
  // room for two characters more than oldName.
  virtual void CreateAutoFileName(const char* oldName, char* newName,
                                  char tableType);
  // Appends " = root (field) [qualifier]" to the specimen name, cut at the
  // length of the buffer with a warning; nothing when there is no root name.
  virtual void AmendSpecimenName();
  // Writes one label-and-value cell of the single table, or spaces of its
  // full width when printIt is false.
  virtual void PlaceStrAndValue(std::ostream& fout, int initSpaces,
                                const char* inStr, int widStr, double inValue,
                                int widVal, bool printIt);
  // Reads the next cell of input into inStr, keeping at most maxLen - 1
  // characters; lastReadResult tells how the cell ended, kDataTruncated
  // when it was cut (its rest then stays unread).  A carriage return not
  // followed by a line feed is a data error.
  virtual void GetTabDelimitedStr(AnalysisFile& input, char* inStr, int maxLen);
  // Reads the next value cell of input into f (0 for an empty cell); a cell
  // longer than 15 characters or not a positive number is a data error.
  virtual void GetDouble(AnalysisFile& input, double& f);
  // Checks file number nos (1 to 6) for routineName and turns it into its
  // slot index (nos - 1).  With a name, the slot must be free and the name
  // in use by no other file; without one, the slot must be open unless the
  // routine closes.  Any other call is a programming error that ends the
  // program.
  virtual void CheckOutputFile(const char* fName, int& nos,
                               const char* routineName);
  // True when fName names the input file or an open output file, by
  // its spelling or on the disk.
  virtual bool FileInUse(const char* fName);

  // Reports (reports.cpp), all to the report stream.  AbortDataError, the
  // three-text and number forms of AbortProgramingError and Abort do not
  // return: they end the program, or throw where a face overrides them.

  // The place of the cell being read, for a report: "header", "specimen
  // name", "column SiO2", "ignored column" or "beyond the 29 value
  // columns".
  std::string ColumnInReport() const;
  // The label of the value column of the cell being read ("SiO2"); null
  // for the header, the name, an ignored column and beyond the 29.
  const char* ValueColumnLabel() const;
  // Reports the data error of kind for the cell inStr at the row and
  // column being read, in the menu's words, and ends the program.
  virtual void AbortDataError(const char* inStr, DataErrorKind kind);
  // Reports a programming error in routine with mess1 and mess2, and ends
  // the program.
  virtual void AbortProgramingError(const char* routine, const char* mess1,
                                    const char* mess2);
  // Reports a programming error in routine with mess1, n and mess2, and
  // ends the program.
  virtual void AbortProgramingError(const char* routine, const char* mess1,
                                    int n, const char* mess2);
  // Reports a programming error in routine with mess, and goes on.
  virtual void AbortProgramingError(const char* routine, const char* mess);
  // Reports that routine could not write the analysis analName, and goes
  // on.
  virtual void UnexpectedWriteError(const char* routine, const char* analName);
  // Ends the program with exit status 1 and does not return.  The table
  // files keep every analysis already written to them; nothing more is
  // written.  A face that reads or names on (the command line, the Python
  // module) overrides it to throw instead, and catches that where the
  // analysis began.
  virtual void Abort();

 private:
  std::ostream* tableStream_[numOutputFiles];
};

#endif  // PELORAN_ENGINE_PELORAN_H_
