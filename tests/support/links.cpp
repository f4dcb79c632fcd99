#include "links.h"

#include "unix_programs.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace jxtest {

namespace {

// Whether the file can be opened for writing.
bool Writable(const std::string& path) {
    const HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

}  // namespace

UnchangeableFile::UnchangeableFile(const std::string& path) : path_(path) {
    unixPath_ = UnixPath(path);
    if (unixPath_.empty() || !Writable(path)) {
        ADD_FAILURE() << "no writable file " << path << " to mark (not under Wine?)";
        return;
    }
    made_ = StartUnix("chattr", {"+i", unixPath_}) && WaitUntil([&] { return !Writable(path_); });
    if (!made_) ADD_FAILURE() << "could not make " << path << " unchangeable";
}

UnchangeableFile::~UnchangeableFile() {
    if (!made_) return;
    const bool gone = StartUnix("chattr", {"-i", unixPath_}) && WaitUntil([&] { return Writable(path_); });
    if (!gone) ADD_FAILURE() << "could not take the unchangeable mark off " << path_;
}

bool HasReparseAttribute(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

FolderLink::FolderLink(const std::string& link, const std::string& target) : link_(link) {
    unixLink_ = UnixPath(link);
    const std::string unixTarget = UnixPath(target);
    if (unixLink_.empty() || unixTarget.empty()) {
        ADD_FAILURE() << "no Unix path for " << link << " or " << target << " (not under Wine?)";
        return;
    }
    made_ = StartUnix("ln", {"-s", unixTarget, unixLink_}) && WaitUntil([&] { return HasReparseAttribute(link); });
    if (!made_) ADD_FAILURE() << "could not link " << link << " to " << target;
}

FolderLink::~FolderLink() {
    if (!made_) return;
    // rm without -r takes the link alone, whatever it points at.
    const bool gone = StartUnix("rm", {unixLink_}) && WaitUntil([&] { return !HasReparseAttribute(link_); });
    if (!gone) ADD_FAILURE() << "could not remove the link " << link_;
}

}  // namespace jxtest
