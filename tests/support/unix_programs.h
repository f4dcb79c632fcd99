// Unix programs started from a test under Wine, which runs them as it runs Windows programs.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace jxtest {

// The Unix path Wine maps a Windows path to (the last part may be missing); empty when there is none.
std::string UnixPath(const std::string& windowsPath);

// Starts a Unix program of /bin with the arguments given (each passed whole, a double quote in it
// included). Wine starts a Unix program detached: CreateProcess succeeds without a process handle
// to wait for, so the caller waits for what the program does (WaitUntil).
bool StartUnix(const char* program, const std::vector<std::string>& arguments);

// Whether the condition came true within a generous bound (a Unix program of /bin takes
// milliseconds).
bool WaitUntil(const std::function<bool()>& condition);

}  // namespace jxtest
