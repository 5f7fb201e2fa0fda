// TEMPORARY placeholders until the input subsystem is written.
#include <cstdlib>
#include "peloran.h"

bool ReadConsoleLine(char*, int) { std::abort(); }
bool ConsoleInputEnded() { std::abort(); }
bool UserAbort() { std::abort(); }
bool IsPositiveNumber(const char*) { std::abort(); }
void Warning(const char*, const char*, const char*, const char*) { std::abort(); }
AnalysisFile::AnalysisFile() : buffer_(nullptr) {}
AnalysisFile::~AnalysisFile() {}
bool AnalysisFile::Open(const char*) { std::abort(); }
void AnalysisFile::Close() {}
void AnalysisFile::GiveBack(const std::string&) { std::abort(); }
int AnalysisFile::Refill() { std::abort(); }
PELORAN::PELORAN() { inputDefined = false; inputRecRead = 0; for (int i = 0; i < numOutputFiles; ++i) { outputDefined[i] = false; outputRecWritten[i] = 0; } multiColTableInUse = -1; Init(); }
PELORAN::~PELORAN() {}
void PELORAN::Init() { specimen.name[0] = 0; TASFieldSymbol[0] = 0; TASOptName[0] = 0; TASRootName[0] = 0; for (double& v : oxide.wt) v = 0; for (double& v : norm.wt) v = 0; }
bool PELORAN::AskForInputFile(const char*) { std::abort(); }
bool PELORAN::OpenInputFile(const char*) { std::abort(); }
void PELORAN::CloseInputFile() { std::abort(); }
void PELORAN::ReadTabDelimitedRow() { std::abort(); }
bool PELORAN::EndOfFile() { std::abort(); }
int PELORAN::IsValidOxide(const char*) { std::abort(); }
bool PELORAN::StringsEqual(const char*, const char*) { std::abort(); }
void PELORAN::GetOxidesInterActively() { std::abort(); }
bool PELORAN::GetWaterCO2(ERecalculate&, ECO2Usage&, const char*) { std::abort(); }
void PELORAN::ReadHeader(AnalysisFile&) { std::abort(); }
void PELORAN::GetTabDelimitedStr(AnalysisFile&, char*, int) { std::abort(); }
void PELORAN::GetDouble(AnalysisFile&, double&) { std::abort(); }
void PELORAN::AbortDataError(const char*, const char*) { std::abort(); }
void PELORAN::AbortProgramingError(const char*, const char*, const char*) { std::abort(); }
void PELORAN::AbortProgramingError(const char*, const char*, int, const char*) { std::abort(); }
void PELORAN::AbortProgramingError(const char*, const char*) { std::abort(); }
void PELORAN::UnexpectedWriteError(const char*, const char*) { std::abort(); }
void PELORAN::Abort() { std::abort(); }
