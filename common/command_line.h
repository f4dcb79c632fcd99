// The command line of the programs deployment tools start: the download, the installer, the
// launcher and the uninstaller. A tool that guesses a switch ("/S", "/qn") must not get an
// interactive run nobody sees, which would wait for the tool's time-out: a run with any argument
// these programs do not know changes nothing and ends at once with 1639
// (exit_codes::kInvalidCommandLine).
// A start with no arguments is the ordinary interactive one.
#pragma once
#include <string>
#include <vector>

namespace jx {

extern const char* const kQuietSwitch;      // "/quiet": unattended, no window or box
extern const char* const kLogSwitch;        // "/log <file>": the run's log (run_log.h)
extern const char* const kNoRestartSwitch;  // "/norestart": nothing here ever needs a restart

// An argument only the family's own programs pass, with the number of values that follow it.
struct InternalSwitch {
    const char* name;
    int values;
};

// What a command line asks for.
struct CommandLine {
    bool understood = true;  // false: an unknown argument, or a switch without its value(s)
    bool quiet = false;
    std::string logFile;  // as given; empty without "/log"
};

// Reads the arguments (the program's own name not among them); switches in any case.
CommandLine ReadArguments(const std::vector<std::string>& arguments, const std::vector<InternalSwitch>& internal = {});

// Takes this program's command line: makes the run unattended (SetQuiet) and opens the run's log
// (OpenRunLog) as it asks. ERROR_SUCCESS, or exit_codes::kInvalidCommandLine when it holds anything
// else (then nothing was taken, and the caller ends with that code at once).
int TakeCommandLine(const std::vector<InternalSwitch>& internal = {});

// The switches this run passes on to the family's program it runs: kQuietSwitch when unattended,
// and kLogSwitch with the log's full path when there is a log; empty for neither.
std::string SwitchesToPassOn();

}  // namespace jx
