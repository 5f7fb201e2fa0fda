// TEMPORARY until the menu is written.
#include "tasks.h"
int main() { return 1; }
