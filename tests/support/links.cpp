/*
 * Creates a directory link by starting a Unix program and removes it the same way, judging both by
 * the link's reparse attribute.
 */
#include "links.h"

#include "unix_programs.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace jxtest {

bool HasReparseAttribute(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would
    // count as a link.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

FolderLink::FolderLink(const std::string& link, const std::string& target) : link_(link) {
    unixLink_ = UnixPath(link);
    const std::string unixTarget = UnixPath(target);
    if (unixLink_.empty() || unixTarget.empty()) {
        ADD_FAILURE() << "no Unix path for " << link << " or " << target << " (not under Wine?)";
        // made_ stays false, so the destructor returns early and never starts rm with an empty
        // path.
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
