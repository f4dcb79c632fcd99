#include "file_edges.h"

#include "files.h"

#include <windows.h>

namespace quickdel {

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    const std::string pattern = jx::FileIn(folder, "*.*");
    if (pattern.empty()) return names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do names.emplace_back(found.cFileName);
    while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

int RenameFile(const std::string& from, const std::string& to) {
    if (!jx::PathFits(from) || !jx::PathFits(to)) return 0;
    return MoveFileA(from.c_str(), to.c_str()) ? 1 : 0;
}

int SetWorkingFolder(const std::string& folder) {
    if (!jx::PathFits(folder)) return 0;
    return SetCurrentDirectoryA(folder.c_str()) ? 1 : 0;
}

}  // namespace quickdel
