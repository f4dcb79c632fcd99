/*
 * Keeps only the name of each listed entry, in listing order, without filtering or sorting.
 */
#include "file_edges.h"

#include "files.h"

namespace quickdel {

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const jx::FolderEntry& entry : jx::ListFolder(folder, "*.*")) names.push_back(entry.name);
    return names;
}

}  // namespace quickdel
