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

namespace jxtest {

// The owner Wine reports for a file or folder given to another Unix user: the stand-in for another
// user of the machine (under Wine an owner is either this user or this one).
constexpr const char* kAnotherUsersSid = "S-1-5-7";

// Gives the file or folder (not what is in it) to another Unix user, as if another user of the
// machine had made it; true once Windows reads it as that user's. rm -rf as root still removes it.
bool GiveToAnotherUser(const std::string& windowsPath);

}  // namespace jxtest
