// A snapshot of what a Windows machine holds for the life-cycle test: every file and folder under
// a drive (size, last-write time, and a content hash for all but large files) and, for chosen
// registry trees in both views of the machine root and at the user root, every key and value.
// Two snapshots give the difference as lines a person can read.
#pragma once
#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace lifecycle {

// One thing of the machine: a file, a folder, a key or a value, with what it holds.
struct Item {
    std::string name;   // as the machine spells it: "C:\ProgramData\VORN", "HKLM32\Software\VORN\[ExcelFolder]"
    std::string facts;  // what it holds, compared between snapshots
};

// Items by their name as Windows compares names: without regard to case.
using Snapshot = std::map<std::string, Item>;

// Every file and folder below root (a folder such as "C:"), except the folders whose full path
// (any case) is in skipped and their contents. Symbolic links and junctions are not followed:
// their folders are reached by their real paths.
Snapshot TakeFiles(const std::string& root, const std::set<std::string>& skipped);

// A registry tree to take: the root's name in the snapshot ("HKLM32", "HKLM64", "HKCU"), the root,
// the view flag for the machine root, and the key path.
struct RegistryTree {
    const char* rootName;
    HKEY root;
    REGSAM view;
    std::string key;
};
// Every key and value of the trees; a tree that does not exist adds nothing.
Snapshot TakeKeys(const std::vector<RegistryTree>& trees);
// The names of the keys directly below each tree's key (their contents are not taken), so that a
// new key anywhere there is seen without taking the whole tree.
Snapshot TakeKeyNames(const std::vector<RegistryTree>& trees);

// What changed from before to after.
struct Difference {
    std::vector<Item> added;                     // in after only
    std::vector<Item> removed;                   // in before only
    std::vector<std::pair<Item, Item>> changed;  // in both, with other facts (before, after)
};
Difference Compare(const Snapshot& before, const Snapshot& after);

// Lower-case text, as Windows compares names.
std::string Folded(std::string text);

}  // namespace lifecycle
