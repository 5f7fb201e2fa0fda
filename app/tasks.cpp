// TEMPORARY placeholders until the tasks are written.
#include "tasks.h"
#include <cstdlib>
void TASNames() { std::abort(); }
void TASNameInteractive() { std::abort(); }
void TASNamesTest() { std::abort(); }
void RandomCIPWTest(int) { std::abort(); }
