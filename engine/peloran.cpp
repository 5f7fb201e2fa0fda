// The task object's construction and the clearing of its current analysis.

#include "engine/peloran.h"

#include <fstream>

namespace {

// Sets count values to zero, four at a time: a plain loop becomes a string
// instruction, which is slow to start for records this short, and every
// analysis of a batch clears two of them.
void ClearValues(double* values, int count) {
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    values[i] = 0.0;
    values[i + 1] = 0.0;
    values[i + 2] = 0.0;
    values[i + 3] = 0.0;
  }
  for (; i < count; ++i) values[i] = 0.0;
}

}  // namespace

PELORAN::PELORAN() {
  inputDefined = false;
  inputRecRead = 0;
  for (int i = 0; i < numOutputFiles; ++i) {
    outputDefined[i] = false;
    outputRecWritten[i] = 0;
    tableStream_[i] = &outputFile[i];
  }
  multiColTableInUse = -1;
  for (int k = 0; k < numOxides; ++k) {
    oxOrder[k] = -1;
    oxUsed[k] = false;
  }
  Init();
}

PELORAN::~PELORAN() {
  if (inputDefined) inputFile.Close();
  for (int i = 0; i < numOutputFiles; ++i) {
    if (outputDefined[i]) outputFile[i].close();
  }
}

void PELORAN::Init() {
  specimen.name[0] = '\0';
  TASFieldSymbol[0] = '\0';
  TASOptName[0] = '\0';
  TASRootName[0] = '\0';
  ClearValues(oxide.wt, numOxides);
  ClearValues(norm.wt, numNormValues);
}
