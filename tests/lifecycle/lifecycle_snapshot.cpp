/*
 * Two recursive walks, one over folders and one over registry keys, turn what they find into text
 * facts stored under the lower-cased name. Compare then needs only map look-ups and string
 * comparison, whatever kind of thing an item is. What cannot be opened is passed over without an
 * error, so a snapshot shows what this process was able to read.
 */
#include "lifecycle_snapshot.h"

#include "wide.h"
#include "world.h"

#include <cstdio>

namespace lifecycle {

namespace {

// Names are taken through the wide forms and kept as UTF-8, so that a user's folder outside the
// ANSI code page ("C:\users\Łukasz") is walked and compared like any other.
std::wstring W(const std::string& text) { return *jx::Utf8ToWide(text, jx::BadUtf8::Replace); }

// Files up to this size are compared by content; larger ones (Windows' own libraries) by size and
// last-write time, which a writer changes too.
constexpr unsigned long long kHashedSize = 1 << 20;

// All sharing modes are allowed, so that a file another program holds open can still be read where
// that program permits it. A file that cannot be opened gives 0; a read that fails midway ends the
// hash with the bytes read so far.
unsigned long long HashOf(const std::string& path) {
    unsigned long long hash = 1469598103934665603ull;  // FNV-1a
    HANDLE h = CreateFileW(W(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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

// A later item with the same folded name replaces the earlier one.
void Add(Snapshot& snapshot, const std::string& name, const std::string& facts) {
    snapshot[Folded(name)] = Item{name, facts};
}

// The paths in skipped must already be folded, as TakeFiles does. The starting folder itself gets
// no item; a subfolder gets its own before the walk enters it, so it is recorded even if it cannot
// be listed.
void WalkFiles(const std::string& folder, const std::set<std::string>& skipped, Snapshot& snapshot) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(W(folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = jx::WideToUtf8(found.cFileName);
        if (name == "." || name == "..") continue;
        const std::string path = folder + "\\" + name;
        if (skipped.count(Folded(path))) continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Entering a link could list the same files twice or go round in a circle.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                Add(snapshot, path, "link");
                continue;
            }
            Add(snapshot, path, "folder");
            WalkFiles(path, skipped, snapshot);
            continue;
        }
        const unsigned long long size =
            (static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        const unsigned long long written =
            (static_cast<unsigned long long>(found.ftLastWriteTime.dwHighDateTime) << 32) |
            found.ftLastWriteTime.dwLowDateTime;
        std::string facts = "file, " + std::to_string(size) + " bytes, written " + Hex(written);
        // The write time stays in the facts of small files too, so a rewrite with the same bytes
        // still counts as a change.
        if (size <= kHashedSize) facts += ", content " + Hex(HashOf(path));
        Add(snapshot, path, facts);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// Strings lose their trailing nulls, so the same text stored with or without a terminator gives
// equal facts. Other types are listed as bytes: a REG_DWORD of 1 becomes "type 4: 01 00 00 00".
std::string ValueFacts(DWORD type, const std::vector<BYTE>& data, DWORD size) {
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
        while (!text.empty() && text.back() == L'\0') text.pop_back();
        return jxtest::Quoted(jx::WideToUtf8(text));
    }
    std::string facts = "type " + std::to_string(type) + ":";
    for (DWORD i = 0; i < size; ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, " %02x", data[i]);
        facts += byte;
    }
    return facts;
}

// The key path opens the key, while name is its label in the snapshot and carries the root's name;
// both grow together on the way down. The view flag is passed on so that the whole tree is read in
// one view.
void WalkKey(HKEY root, REGSAM view, const std::string& key, const std::string& name, Snapshot& snapshot) {
    HKEY h;
    if (RegOpenKeyExW(root, W(key).c_str(), 0, KEY_READ | view, &h) != ERROR_SUCCESS) return;
    Add(snapshot, name, "key");
    for (DWORD i = 0;; ++i) {
        wchar_t valueName[16384];
        DWORD nameSize = 16384, type = 0, size = 0;
        if (RegEnumValueW(h, i, valueName, &nameSize, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
        // The first call gave only the size. The two extra bytes keep the buffer from being empty
        // when the value holds no data.
        std::vector<BYTE> data(size + 2);
        // The call above overwrote this with the name's length, and the next one needs the
        // buffer's capacity again.
        nameSize = 16384;
        if (RegEnumValueW(h, i, valueName, &nameSize, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) continue;
        Add(snapshot, name + "\\[" + jx::WideToUtf8(valueName) + "]", ValueFacts(type, data, size));
    }
    // Subkey names are gathered first, so the handle is closed before the descent and no handles
    // pile up with depth.
    std::vector<std::string> subKeys;
    for (DWORD i = 0;; ++i) {
        wchar_t subKey[256];
        DWORD size = 256;
        if (RegEnumKeyExW(h, i, subKey, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        subKeys.push_back(jx::WideToUtf8(subKey));
    }
    RegCloseKey(h);
    for (const std::string& subKey : subKeys) WalkKey(root, view, key + "\\" + subKey, name + "\\" + subKey, snapshot);
}

}  // namespace

// The cast to unsigned char matters: bytes of UTF-8 letters outside ASCII can be negative as char,
// which tolower does not accept.
std::string Folded(std::string text) {
    for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
}

Snapshot TakeFiles(const std::string& root, const std::set<std::string>& skipped) {
    std::set<std::string> folded;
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

// Names and facts have the form TakeKeys gives, so the two snapshots can be merged and a key found
// by both is the same item.
Snapshot TakeKeyNames(const std::vector<RegistryTree>& trees) {
    Snapshot snapshot;
    for (const RegistryTree& tree : trees) {
        HKEY h;
        if (RegOpenKeyExW(tree.root, W(tree.key).c_str(), 0, KEY_READ | tree.view, &h) != ERROR_SUCCESS) continue;
        for (DWORD i = 0;; ++i) {
            wchar_t subKey[256];
            DWORD size = 256;
            if (RegEnumKeyExW(h, i, subKey, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            Add(snapshot, std::string(tree.rootName) + "\\" + tree.key + "\\" + jx::WideToUtf8(subKey), "key");
        }
        RegCloseKey(h);
    }
    return snapshot;
}

// With a and b before, and a changed b and a new c after, c is added, b is changed and a is
// removed. Each list comes out in the order of the folded names, because the maps are sorted by
// them.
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
