// The uninstaller's view of a folder listing: every name "<folder>\*.*" gives, as the system lists
// them ("." and ".." included); none when the folder is empty or the pattern too long.
#pragma once
#include <string>
#include <vector>

namespace quickdel {

std::vector<std::string> NamesIn(const std::string& folder);

}  // namespace quickdel
