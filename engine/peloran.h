// PELORAN: recalculation, CIPW norm and TAS naming of volcanic rock analyses.
//
// This header holds everything the engine shares: the size and message
// constants, the chemical constants (atomic weights and the formula weights
// derived from them), the analysis and norm records with their display
// labels, and the PELORAN class that owns one task's analysis, files and
// tables.  The operations are defined by subsystem in input.cpp (file reader,
// console dialogues, reports), chemistry.cpp (totals, recalculation, norm),
// classification.cpp (TAS lines, names and qualifiers) and tables.cpp
// (output files and the three kinds of table).

#ifndef PELORAN_ENGINE_PELORAN_H_
#define PELORAN_ENGINE_PELORAN_H_

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>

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

// The warning for a typed or proposed file name longer than a file-name
// buffer holds (lenFileName - 1 characters).
constexpr char fileNameTooLong[] = "file names may have at most 63 characters.";

// The reader reports progress every this many analyses.
constexpr double reportEveryNth = 200.0;

// ---------------------------------------------------------------------------
// Chemical constants.
//
// Atomic weights in g/mol.  These exact values are the basis of every
// formula weight and so of every norm; later tables of standard atomic
// weights differ in the last places for some elements, and using them would
// change published norms.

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
constexpr double molWt_Q = molWt_SiO2;
constexpr double molWt_C = molWt_Al2O3;
constexpr double molWt_Z = molWt_ZrO2 + molWt_SiO2;
constexpr double molWt_or = molWt_K2O + molWt_Al2O3 + 3 * molWt_SiO2;
constexpr double molWt_ab = molWt_Na2O + molWt_Al2O3 + 3 * molWt_SiO2;
constexpr double molWt_an = 2 * (molWt_Al2O3 + molWt_SiO2) + molWt_CaO;
constexpr double molWt_ne = molWt_Na2O + molWt_Al2O3 + molWt_SiO2;
constexpr double molWt_lc = molWt_K2O + molWt_Al2O3 + 2 * molWt_SiO2;
constexpr double molWt_kp = molWt_K2O + molWt_Al2O3 + molWt_SiO2;
constexpr double molWt_hl = atWt_Na + atWt_Cl;
constexpr double molWt_nc = 2 * molWt_Na2O + molWt_CO2;
constexpr double molWt_ac = molWt_Na2O + molWt_Fe2O3 + 2 * molWt_SiO2;
constexpr double molWt_ns = 2 * molWt_Na2O + molWt_SiO2;
constexpr double molWt_ks = 2 * molWt_K2O + molWt_SiO2;
constexpr double molWt_di = molWt_CaO + molWt_MgO + 2 * molWt_SiO2;
constexpr double molWt_hy = molWt_MgO + molWt_SiO2;
constexpr double molWt_wo = molWt_CaO + molWt_SiO2;
constexpr double molWt_ol = 2 * molWt_MgO + molWt_SiO2;
constexpr double molWt_cs = 2 * molWt_CaO + molWt_SiO2;
constexpr double molWt_cm = 2 * molWt_Cr2O3 + molWt_FeO;
constexpr double molWt_hm = molWt_Fe2O3;
constexpr double molWt_mt = 2 * molWt_Fe2O3 + molWt_FeO;
constexpr double molWt_il = molWt_FeO + molWt_TiO2;
constexpr double molWt_tn = molWt_CaO + molWt_TiO2 + molWt_SiO2;
constexpr double molWt_pf = molWt_CaO + molWt_TiO2;
constexpr double molWt_ru = molWt_TiO2;
// Fluorapatite: one fluorine atom replaces the half oxygen atom that
// 5 CaO + 3 PO2.5 hold beyond Ca5(PO4)3.
constexpr double molWt_ap =
    5 * molWt_CaO + 3 * molWt_P2O5 + (1 - oxyEquiv_F) * atWt_F;
// Hydroxyapatite: the HO0.5 unit supplies the hydroxyl.
constexpr double molWt_hap = 5 * molWt_CaO + 3 * molWt_P2O5 + molWt_H2OPlus;
constexpr double molWt_fl = 2 * atWt_F + atWt_Ca;
constexpr double molWt_py = 2 * atWt_S + atWt_Fe;
constexpr double molWt_cc = molWt_CaO + molWt_CO2;
constexpr double molWt_mag = molWt_MgO + molWt_CO2;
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
// Number format shared by every table and by the entry dialogue: fixed
// point with exactly two decimals, rounded half-to-even on the exact binary
// value (the rounding of printf's "%.2f"), never in exponent form, and
// "0.00" for every value that rounds to zero, negative ones included.

// Enough for the largest double in fixed notation with two decimals.
constexpr int kMaxFixed2Chars = 320;

// Writes value to out (no terminator) and returns the end of the text.  out
// must have room for kMaxFixed2Chars characters, which the call may use
// beyond the end of the text.
char* FormatFixed2(double value, char* out);

// Writes value to the stream in the shared number format.
void WriteFixed2(std::ostream& out, double value);

// ---------------------------------------------------------------------------
// Console.

// Reads one line typed at the console into buf, keeping at most size - 1
// characters and discarding the rest of the line; a trailing carriage
// return is dropped.  At the end of console input the answer is empty.
// Returns false when the console input has ended and nothing was read.
bool ReadConsoleLine(char* buf, int size);

// True once the console input can deliver nothing more: nothing is buffered
// and the input is at its end.  Never blocks.
bool ConsoleInputEnded();

// True when a key press is waiting at the keyboard; that one key is read
// without echo and discarded.  Always false when the console input is not a
// terminal.  The keyboard is looked at once in 5 ms at most, so that a long
// run may ask after every step; calls in between are false.  Never blocks.
bool UserAbort();

// True when inStr is a non-empty run of digits with at most one point.
bool IsPositiveNumber(const char* inStr);

// The stream that receives every warning, report, progress line, summary
// and bell of the engine: standard output until a caller sets another one
// (the command line points it at standard error).  The dialogues' prompts
// stay on standard output.
std::ostream& ReportStream();

// Makes out the report stream; out must outlive every later report.
void SetReportStream(std::ostream& out);

// Makes out the report stream of the calling thread alone, ahead of the one
// that SetReportStream sets, so that a thread naming part of a file can keep
// its reports until they are due; nullptr gives the thread the shared stream
// back.  out must outlive every later report of the thread.
void SetThreadReportStream(std::ostream* out);

// Prints a warning to the report stream: the bell, "******  WARNING - " and
// mess1 to mess3 on one line, mess4 (when not empty) indented on a second line,
// then an empty line.
void Warning(const char* mess1, const char* mess2, const char* mess3,
             const char* mess4);

// ---------------------------------------------------------------------------
// The input file: a buffered byte source that reads plain files and named
// pipes alike.  The header test gives back the bytes of a first line that
// turns out to be data, so the file is never read twice or rewound.
class AnalysisFile {
 public:
  AnalysisFile();
  ~AnalysisFile();
  AnalysisFile(const AnalysisFile&) = delete;
  AnalysisFile& operator=(const AnalysisFile&) = delete;

  // Opens the named file for reading; false when it cannot be read (a
  // directory included).
  bool Open(const char* name);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }

  // The next byte (0 to 255), or EOF at the end of the file or on a read
  // error.
  int Get() {
    if (next_ < end_) return static_cast<unsigned char>(*next_++);
    return Refill();
  }

  // The next bytes that Get would return, as many as are at hand without
  // reading the file (none at times), so that a reader can scan a cell in
  // place and then Skip the bytes it has taken.
  std::string_view Buffered() const {
    return {next_, static_cast<std::size_t>(end_ - next_)};
  }
  void Skip(std::size_t count) { next_ += count; }

  // Makes bytes the next bytes that Get returns, ahead of the file.
  void GiveBack(const std::string& bytes);

  // Closes the file and reads bytes instead, a part of a file already in
  // memory: Get returns EOF after their last byte.  The bytes must outlive
  // the reading.
  void ReadFrom(std::string_view bytes) {
    Close();
    next_ = bytes.data();
    end_ = next_ + bytes.size();
  }

  // True when a read from the file failed (as opposed to its normal end).
  bool ReadFailed() const { return readFailed_; }

 private:
  static constexpr std::size_t kBufferSize = 1 << 16;
  int Refill();

  // Get reads the window [next_, end_): the block of the file in buffer_,
  // or the bytes given back in replay_, after which the block goes on at
  // resumeNext_.
  std::FILE* file_ = nullptr;
  char* buffer_;
  const char* next_ = nullptr;
  const char* end_ = nullptr;
  std::string replay_;
  bool replaying_ = false;
  const char* resumeNext_ = nullptr;
  const char* resumeEnd_ = nullptr;
  bool readFailed_ = false;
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
  PELORAN();
  PELORAN(const PELORAN&) = delete;
  PELORAN& operator=(const PELORAN&) = delete;

  // Closes any file still open, writing nothing.
  virtual ~PELORAN();

  // Clears the current analysis: specimen name, TAS names, oxides and norm.
  virtual void Init();

  // Input file (input.cpp).
  virtual bool AskForInputFile(const char* taskName);
  virtual bool OpenInputFile(const char* fName);
  virtual void CloseInputFile();

  // Output files (tables.cpp).
  virtual bool AskForOutputTables(const char* taskName);
  virtual bool OpenOutputFile(const char* fName, int nos);
  virtual void CloseOutputFile(int nos);
  virtual void CloseAllOutputFiles();

  // Reading analyses (input.cpp).
  virtual void ReadTabDelimitedRow();
  virtual bool EndOfFile();
  virtual int IsValidOxide(const char* inStr);
  virtual bool StringsEqual(const char* inStr1, const char* inStr2);

  // Console dialogues (input.cpp).
  virtual void GetOxidesInterActively();
  virtual bool GetWaterCO2(ERecalculate& recalcMode, ECO2Usage& CO2usage,
                           const char* taskName);

  // Tables (tables.cpp).
  virtual void WriteAsHorzTable(int nos);
  virtual void WriteAsHorzTable(std::ostream& fout);
  virtual void WriteHeader(std::ostream& fout);
  virtual void WriteTables();
  virtual void WriteTable(int nos);
  virtual void WriteTable(std::ostream& fout);
  virtual void WriteAsVertTable(int nos, int numCols, bool printAll);
  virtual void WriteAsVertTable(std::ostream& fout, int numCols, bool printAll);

  // TAS naming (classification.cpp).
  virtual void GetTASName(ERecalculate recalcMode, ECO2Usage CO2usage);
  virtual void GetTASName(char* optName, char* rootName, char* fieldSymbol,
                          SOxidepc& ox, SNormpc& nm, ERecalculate recalcMode,
                          ECO2Usage CO2usage);
  virtual bool IsPeralkaline(SOxidepc& ox);
  virtual bool IsSodic(SOxidepc& ox);
  virtual bool IsComenditic(char* str, SOxidepc& ox);
  virtual void GetKState(char* str, SOxidepc& ox);

  // Chemistry (chemistry.cpp).
  virtual void Recalculate(ERecalculate recalcMode);
  virtual void Recalculate(SOxidepc& ox, ERecalculate recalcMode);
  virtual double GetAnalysisTotal();
  virtual bool CalcCIPW(ECO2Usage CO2usage);
  virtual bool CalcCIPW(ECO2Usage CO2usage, SOxidepc& ox, SNormpc& nm);

  // The current analysis.
  SSpecimenName specimen;
  SOxidepc oxide;
  SNormpc norm;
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
  bool outputDefined[numOutputFiles];
  bool outputHeaderWritten[numOutputFiles] = {};
  SFileName outputFileName[numOutputFiles] = {};
  long outputRecWritten[numOutputFiles];
  char outputTableType[numOutputFiles] = {' ', ' ', ' ', ' ', ' ', ' '};

  // Internal operations.
  virtual void ReadHeader(AnalysisFile& input);
  virtual void WriteVertTable(std::ostream& fout);
  virtual void Fudge(double& inValue);
  virtual bool RowHasValues(int i, bool isOxide);
  virtual bool AboveLine(double x, double y, SLine theLine);
  virtual bool AboveLine(SLine theLine);
  virtual void CreateAutoFileName(const char* oldName, char* newName,
                                  char tableType);
  virtual void AmendSpecimenName();
  virtual void PlaceStrAndValue(std::ostream& fout, int initSpaces,
                                const char* inStr, int widStr, double inValue,
                                int widVal, bool printIt);
  virtual void GetTabDelimitedStr(AnalysisFile& input, char* inStr, int maxLen);
  virtual void GetDouble(AnalysisFile& input, double& f);
  virtual void CheckOutputFile(const char* fName, int& nos,
                               const char* routineName);
  virtual bool FileInUse(const char* fName);

  // Reports (input.cpp).  The three-text and number forms of
  // AbortProgramingError, AbortDataError and Abort end the program.
  virtual void AbortDataError(const char* inStr, const char* mess);
  virtual void AbortProgramingError(const char* routine, const char* mess1,
                                    const char* mess2);
  virtual void AbortProgramingError(const char* routine, const char* mess1,
                                    int n, const char* mess2);
  virtual void AbortProgramingError(const char* routine, const char* mess);
  virtual void UnexpectedWriteError(const char* routine, const char* analName);
  // Ends the program with exit status 1.  The table files keep every
  // analysis already written to them; nothing more is written.
  virtual void Abort();
};

#endif  // PELORAN_ENGINE_PELORAN_H_
