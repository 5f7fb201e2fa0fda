// The console: reading a typed line, the end-of-input test and the keyboard
// poll that lets a user stop a long batch.

#ifndef PELORAN_ENGINE_CONSOLE_H_
#define PELORAN_ENGINE_CONSOLE_H_

// Reads one line typed at the console into buf, keeping at most size - 1
// characters and discarding the rest of the line; a trailing carriage
// return is dropped.  At the end of console input the answer is empty.
// Returns false when the console input has ended and nothing was read.  A
// line of more than 4096 bytes before its line end ends the console input
// there: the answer is empty and false is returned, now and after.
bool ReadConsoleLine(char* buf, int size);

// True once the console input can deliver nothing more: nothing is buffered
// and the input is at its end.  Never blocks.
bool ConsoleInputEnded();

// True when a key press is waiting at the keyboard; that one key is read
// without echo and discarded.  Always false when the console input is not a
// terminal.  The keyboard is looked at once in 5 ms at most, so that a long
// run may ask after every step; calls in between are false.  Never blocks.
bool UserAbort();

#endif  // PELORAN_ENGINE_CONSOLE_H_
