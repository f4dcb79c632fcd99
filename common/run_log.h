// The run's log, which a deployment tool asks for with "/log <file>": every support trace line
// (trace.h), the text of every box with the answer it got, and the exit code, each a line starting
// with the program's title, appended to the file. The download and the launcher pass the log on to the program
// they run, which appends to the same file. Without a log, nothing is written.
#pragma once
#include <string>

namespace jx {

// Opens the file for appending, made when missing; a relative path is taken from the working
// folder now. A file that cannot be opened (a path that does not fit, one reached through a link
// among the family's folders, a folder that refuses) is traced and leaves the run without a log:
// false.
bool OpenRunLog(const std::string& path);
// The log's full path; empty without one.
const std::string& RunLogPath();
// Appends the line (an end of line is added) with the program's name; nothing without a log.
void WriteToRunLog(const std::string& line);
// Writes the exit code into the log and gives it back, for the program's last statement.
int LogExitCode(int code);
// Closes the log (a test's run ends without exiting the process).
void CloseRunLog();

}  // namespace jx
