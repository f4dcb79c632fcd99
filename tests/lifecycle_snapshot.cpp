/*
 * Records the state of folder trees and registry trees as maps from a lower-cased path to the path
 * as found plus a text of facts, then reports what differs between two such maps. The walkers
 * recurse and put each entry in through one helper, so files, folders, keys and values share one
 * form and a single comparison serves them all. Take a snapshot before and after the action under
 * test with the same roots and skip set, or the differences will reflect the arguments instead.
 */
#include "lifecycle_snapshot.h"

#include <cstdio>

namespace lifecycle {

namespace {

// Files up to this size are compared by content; larger ones (Windows' own libraries) by size and
// last-write time, which a writer changes too.
constexpr unsigned long long kHashedSize = 1 << 20;

unsigned long long HashOf(const std::string& path) {
    unsigned long long hash = 1469598103934665603ull;   // FNV-1a
    // All three share modes let the open succeed while another process holds the file for writing
    // or deletion.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A file that can't be opened still gets an entry, with zero as its content hash; size and
    // write time must then reveal a change.
    if (h == INVALID_HANDLE_VALUE) return 0;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0)
        for (DWORD i = 0; i < got; ++i) hash = (hash ^ static_cast<unsigned char>(buffer[i])) * 1099511628211ull;
    CloseHandle(h);
    return hash;
}

std::string Hex(unsigned long long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%016llx", value);
    return text;
}

void Add(Snapshot& snapshot, const std::string& name, const std::string& facts) {
    // The folded key makes lookups ignore case, while the item keeps the original spelling for
    // reports. Adding a name that differs only in case replaces the earlier item.
    snapshot[Folded(name)] = Item{name, facts};
}

void WalkFiles(const std::string& folder, const std::set<std::string>& skipped, Snapshot& snapshot) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        const std::string path = folder + "\\" + name;
        // Skipping happens before the recursion, so a skipped folder hides its whole subtree as
        // well as itself.
        if (skipped.count(Folded(path))) continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Links and junctions are recorded but not entered, since one that points to a parent
            // folder would make the recursion endless.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                Add(snapshot, path, "link");
                continue;
            }
            Add(snapshot, path, "folder");
            WalkFiles(path, skipped, snapshot);
            continue;
        }
        // The two 32-bit halves form one number: high 1 and low 5 give 4294967301.
        const unsigned long long size = (static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        const unsigned long long written =
            (static_cast<unsigned long long>(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime;
        std::string facts = "file, " + std::to_string(size) + " bytes, written " + Hex(written);
        if (size <= kHashedSize) facts += ", content " + Hex(HashOf(path));
        Add(snapshot, path, facts);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

std::string ValueFacts(DWORD type, const std::vector<BYTE>& data, DWORD size) {
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        // The stored size may or may not count a terminator, so trailing nulls are dropped and
        // both forms of the same text compare equal.
        std::string text(reinterpret_cast<const char*>(data.data()), size);
        while (!text.empty() && text.back() == '\0') text.pop_back();
        return "\"" + text + "\"";
    }
    // Other types are dumped byte by byte: a REG_DWORD of 1 becomes "type 4: 01 00 00 00".
    std::string facts = "type " + std::to_string(type) + ":";
    for (DWORD i = 0; i < size; ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, " %02x", data[i]);
        facts += byte;
    }
    return facts;
}

void WalkKey(HKEY root, REGSAM view, const std::string& key, const std::string& name, Snapshot& snapshot) {
    HKEY h;
    // A key that can't be opened adds nothing, so one created between two snapshots shows up as
    // added.
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ | view, &h) != ERROR_SUCCESS) return;
    Add(snapshot, name, "key");
    for (DWORD i = 0;; ++i) {
        char valueName[16384];
        DWORD nameSize = sizeof valueName, type = 0, size = 0;
        if (RegEnumValueA(h, i, valueName, &nameSize, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
        // The extra byte keeps the buffer pointer non-null for an empty value; size still holds
        // the true length.
        std::vector<BYTE> data(size + 1);
        // The first call overwrote this with the name's length, so the full capacity must be
        // restored before the second.
        nameSize = sizeof valueName;
        if (RegEnumValueA(h, i, valueName, &nameSize, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) continue;
        Add(snapshot, name + "\\[" + valueName + "]", ValueFacts(type, data, size));
    }
    // Names are gathered first so that the handle is closed before descending, leaving no parent
    // keys open during recursion.
    std::vector<std::string> subKeys;
    for (DWORD i = 0;; ++i) {
        char subKey[256];
        DWORD size = sizeof subKey;
        if (RegEnumKeyExA(h, i, subKey, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        subKeys.push_back(subKey);
    }
    RegCloseKey(h);
    for (const std::string& subKey : subKeys) WalkKey(root, view, key + "\\" + subKey, name + "\\" + subKey, snapshot);
}

}  // namespace

std::string Folded(std::string text) {
    for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
}

Snapshot TakeFiles(const std::string& root, const std::set<std::string>& skipped) {
    std::set<std::string> folded;
    // The walk looks up folded paths, so the skip set must be folded too.
    for (const std::string& path : skipped) folded.insert(Folded(path));
    Snapshot snapshot;
    WalkFiles(root, folded, snapshot);
    return snapshot;
}

Snapshot TakeKeys(const std::vector<RegistryTree>& trees) {
    Snapshot snapshot;
    for (const RegistryTree& tree : trees)
        WalkKey(tree.root, tree.view, tree.key, std::string(tree.rootName) + "\\" + tree.key, snapshot);
    return snapshot;
}

// Lists direct subkeys without their values or descendants. The facts are identical throughout, so
// comparing two of these yields additions and removals but no changes.
Snapshot TakeKeyNames(const std::vector<RegistryTree>& trees) {
    Snapshot snapshot;
    for (const RegistryTree& tree : trees) {
        HKEY h;
        if (RegOpenKeyExA(tree.root, tree.key.c_str(), 0, KEY_READ | tree.view, &h) != ERROR_SUCCESS) continue;
        for (DWORD i = 0;; ++i) {
            char subKey[256];
            DWORD size = sizeof subKey;
            if (RegEnumKeyExA(h, i, subKey, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            Add(snapshot, std::string(tree.rootName) + "\\" + tree.key + "\\" + subKey, "key");
        }
        RegCloseKey(h);
    }
    return snapshot;
}

Difference Compare(const Snapshot& before, const Snapshot& after) {
    Difference difference;
    for (const auto& [key, item] : after) {
        const auto old = before.find(key);
        if (old == before.end()) difference.added.push_back(item);
        else if (old->second.facts != item.facts) difference.changed.emplace_back(old->second, item);
    }
    for (const auto& [key, item] : before)
        if (!after.count(key)) difference.removed.push_back(item);
    return difference;
}

}  // namespace lifecycle
