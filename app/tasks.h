// The four tasks of the main menu, and the pieces of the random norm test
// that can be run on their own.
#ifndef PELORAN_APP_TASKS_H_
#define PELORAN_APP_TASKS_H_

#include <random>

#include "engine/batch.h"
#include "engine/peloran.h"

// The key that stops a long task, as the menu and the progress lines name it.
inline constexpr char abortKeyName[] = "any key";

// Task 1: names every analysis of tab-delimited files and writes the
// tables the user chooses.
void TASNames();

// Task 2: names analyses typed at the console and shows their tables.
void TASNameInteractive();

// Task 3: names the regression file TestTAS into Table1, Table2, Table3.
void TASNamesTest();

// Task 4: computes norms of random analyses until a key is pressed or more
// than maxBadTotals of them fail to balance.
void RandomCIPWTest(int maxBadTotals);

// ---------------------------------------------------------------------------
// The random norm test in pieces.

// The generator of the random analyses.
using RandomEngine = std::mt19937;

// Number of template values that every random analysis holds.
inline constexpr int numMajors = 10;

// Number of positions a template value can take: the 26 analysed fields and
// Total, which the norm recomputes, so a value placed there drops out.
inline constexpr int numRandomPositions = numAnalysedFields + 1;

// Sets the ten major oxides of ox to the template of the random test (they
// add up to 100 %) and leaves every other field as it is.
void SetRandomTemplate(SOxidepc& ox);

// Places the first numMajors values of temp, each at a free position of ox
// drawn from engine among the first numRandomPositions fields.  A position
// is free while it holds 0, so ox must be cleared first, as Init does.
void PlaceTemplateValues(const SOxidepc& temp, RandomEngine& engine,
                         SOxidepc& ox);

// A key press at the terminal, or console input that has ended: then no key
// can ever be pressed, and the run stops where a key press would stop it.
bool UserWantsToStop();

// Task 4 on the object pel with the generator engine: the norm of one random
// analysis after another, the unbalanced ones written as single tables to
// the file "test", until stopRequested() is true or more than maxBadTotals
// norms have failed to balance; then the summary of the run.
void RandomCIPWTest(PELORAN& pel, RandomEngine& engine, int maxBadTotals,
                    const StopTest& stopRequested);

#endif  // PELORAN_APP_TASKS_H_
