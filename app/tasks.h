// The four tasks of the main menu and the frame around each.
#ifndef PELORAN_APP_TASKS_H_
#define PELORAN_APP_TASKS_H_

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

#endif  // PELORAN_APP_TASKS_H_
