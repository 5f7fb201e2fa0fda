// The report stream: where every warning, report, progress line, summary
// and bell of the engine goes, and the warning that most reports are.

#ifndef PELORAN_ENGINE_REPORTS_H_
#define PELORAN_ENGINE_REPORTS_H_

#include <ostream>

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

#endif  // PELORAN_ENGINE_REPORTS_H_
