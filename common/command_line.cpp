#include "command_line.h"

#include "exit_codes.h"
#include "messages.h"
#include "run_log.h"
#include "text.h"
#include "wide.h"

#include <windows.h>

#include <shellapi.h>

namespace jx {

const char* const kQuietSwitch = "/quiet";
const char* const kLogSwitch = "/log";
const char* const kNoRestartSwitch = "/norestart";

namespace {

bool Is(const std::string& argument, const char* name) { return ToLower(argument) == ToLower(name); }

// This program's arguments, without its own name; nothing when Windows cannot split them.
bool OwnArguments(std::vector<std::string>& arguments) {
    int count = 0;
    wchar_t** split = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!split) return false;
    for (int i = 1; i < count; ++i) arguments.push_back(WideToUtf8(split[i]));
    LocalFree(split);
    return true;
}

}  // namespace

CommandLine ReadArguments(const std::vector<std::string>& arguments, const std::vector<InternalSwitch>& internal) {
    CommandLine line;
    for (size_t i = 0; i < arguments.size() && line.understood; ++i) {
        const std::string& argument = arguments[i];
        if (Is(argument, kQuietSwitch)) {
            line.quiet = true;
        } else if (Is(argument, kNoRestartSwitch)) {
        } else if (Is(argument, kLogSwitch)) {
            // The file is the next argument, whatever it looks like; an empty one names no file.
            line.understood = i + 1 < arguments.size() && !arguments[i + 1].empty();
            if (line.understood) line.logFile = arguments[++i];
        } else {
            line.understood = false;
            for (const InternalSwitch& known : internal) {
                if (!Is(argument, known.name)) continue;
                line.understood = i + known.values < arguments.size();
                i += known.values;
                break;
            }
        }
    }
    return line;
}

int TakeCommandLine(const std::vector<InternalSwitch>& internal) {
    std::vector<std::string> arguments;
    if (!OwnArguments(arguments)) return exit_codes::kInvalidCommandLine;
    const CommandLine line = ReadArguments(arguments, internal);
    if (!line.understood) return exit_codes::kInvalidCommandLine;
    SetQuiet(line.quiet);
    // A log that cannot be written is no reason to fail: the run goes on without one.
    if (!line.logFile.empty()) OpenRunLog(line.logFile);
    return ERROR_SUCCESS;
}

std::string SwitchesToPassOn() {
    std::string switches = IsQuiet() ? kQuietSwitch : "";
    if (const std::string& log = RunLogPath(); !log.empty())
        switches += std::string(switches.empty() ? "" : " ") + kLogSwitch + " \"" + log + "\"";
    return switches;
}

}  // namespace jx
