// The hand-back of an unattended uninstall. Windows' list of installed programs starts the
// launcher with "/quiet" from the install folder and waits for its exit code, and the entry and
// the start menu name the launcher's file there for as long as the product is installed. So the
// launcher's file never leaves that folder while it runs: the launcher starts the uninstaller
// with a channel back (an anonymous pipe and a handle to the launcher's own process, both
// inherited, named on the uninstaller's command line as "/handback <pipe> <process>" in decimal),
// ends with the code the uninstaller writes into the pipe once only the launcher's file and the
// folders holding it are left to remove, and the uninstaller removes those once the launcher has
// ended. Both programs take the channel from here only.
#pragma once
#include <string>

#include "win/handles.h"

namespace jx {

// The internal argument that names the channel; no user types it.
extern const char* const kHandBackSwitch;  // "/handback"

// The launcher's side. Starts program (a full path: no search decides which file runs) in this
// process's working folder, its quoted path, the arguments and the channel as its command line,
// and waits for its code: the one it hands back, or, when it ends without handing one back (it
// failed early or crashed), its exit code. ERROR_SUCCESS, or Windows' error when it could not
// be started (exitCode is then untouched).
unsigned long RunWithHandBack(const std::string& program, const std::string& arguments, unsigned long& exitCode);

// The started program's side: the channel its command line names.
class HandBack {
public:
    HandBack() = default;
    HandBack(HandBack&&) = default;
    HandBack& operator=(HandBack&&) = default;

    // The channel this program's command line names; none without the argument, or when its
    // handles are not a pipe and another process (whoever typed the argument gets nothing).
    static HandBack FromCommandLine();

    // Whether a launcher waits on this channel.
    explicit operator bool() const { return static_cast<bool>(starter_); }
    // The launcher's own file, read from its process; empty when it cannot be read.
    std::string StarterProgram() const;
    // Writes the code into the pipe and closes it, which lets the launcher end; only the first
    // call writes.
    void Give(unsigned long exitCode);
    // Waits, at most this long, for the launcher to end; true when it has.
    bool WaitForStarterToEnd(unsigned long timeoutMs) const;

private:
    win::Handle pipe_, starter_;
};

}  // namespace jx
