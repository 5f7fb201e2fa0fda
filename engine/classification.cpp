// TEMPORARY placeholders until the classification subsystem is written.
#include <cstdlib>
#include "peloran.h"

void PELORAN::GetTASName(ERecalculate, ECO2Usage) { std::abort(); }
void PELORAN::GetTASName(char*, char*, char*, SOxidepc&, SNormpc&, ERecalculate, ECO2Usage) { std::abort(); }
bool PELORAN::IsPeralkaline(SOxidepc&) { std::abort(); }
bool PELORAN::IsSodic(SOxidepc&) { std::abort(); }
bool PELORAN::IsComenditic(char*, SOxidepc&) { std::abort(); }
void PELORAN::GetKState(char*, SOxidepc&) { std::abort(); }
bool PELORAN::AboveLine(double, double, SLine) { std::abort(); }
bool PELORAN::AboveLine(SLine) { std::abort(); }
