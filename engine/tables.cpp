// TEMPORARY placeholders until the tables subsystem is written.
#include <cstdlib>
#include "peloran.h"

char* FormatFixed2(double, char* out) { std::abort(); return out; }
void WriteFixed2(std::ostream&, double) { std::abort(); }

bool PELORAN::AskForOutputTables(const char*) { std::abort(); }
bool PELORAN::OpenOutputFile(const char*, int) { std::abort(); }
void PELORAN::CloseOutputFile(int) { std::abort(); }
void PELORAN::CloseAllOutputFiles() { std::abort(); }
void PELORAN::WriteAsHorzTable(int) { std::abort(); }
void PELORAN::WriteAsHorzTable(std::ostream&) { std::abort(); }
void PELORAN::WriteHeader(std::ostream&) { std::abort(); }
void PELORAN::WriteTables() { std::abort(); }
void PELORAN::WriteTable(int) { std::abort(); }
void PELORAN::WriteTable(std::ostream&) { std::abort(); }
void PELORAN::WriteAsVertTable(int, int, bool) { std::abort(); }
void PELORAN::WriteAsVertTable(std::ostream&, int, bool) { std::abort(); }
void PELORAN::WriteVertTable(std::ostream&) { std::abort(); }
bool PELORAN::RowHasValues(int, bool) { std::abort(); }
void PELORAN::CreateAutoFileName(const char*, char*, char) { std::abort(); }
void PELORAN::AmendSpecimenName() { std::abort(); }
void PELORAN::PlaceStrAndValue(std::ostream&, int, const char*, int, double, int, bool) { std::abort(); }
void PELORAN::CheckOutputFile(const char*, int&, const char*) { std::abort(); }
bool PELORAN::FileInUse(const char*) { std::abort(); }
