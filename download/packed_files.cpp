#include "packed_files.h"

#include <windows.h>

#include "wide.h"

namespace download {
namespace {

// A resource of the program's own image: its bytes stay mapped for as long as the program runs.
bool FindPacked(LPCWSTR name, const void*& data, unsigned long& size) {
    // RT_RCDATA in its wide form (the header's follows the UNICODE macro, which the build leaves unset).
    HRSRC found = FindResourceW(nullptr, name, MAKEINTRESOURCEW(10));
    if (!found) return false;
    HGLOBAL loaded = LoadResource(nullptr, found);
    data = loaded ? LockResource(loaded) : nullptr;
    size = SizeofResource(nullptr, found);
    return data != nullptr;
}

}  // namespace

std::vector<PackedFile> PackedFiles() {
    std::vector<PackedFile> files;
    const void* listData = nullptr;
    unsigned long listSize = 0;
    if (!FindPacked(MAKEINTRESOURCEW(1), listData, listSize)) return files;
    const std::string list(static_cast<const char*>(listData), listSize);
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find('\n', start);
        if (end == std::string::npos) end = list.size();
        std::string name = list.substr(start, end - start);
        if (!name.empty() && name.back() == '\r') name.pop_back();
        start = end + 1;
        if (name.empty()) continue;
        PackedFile file;
        file.name = name;
        // A listed name without its resource (or not UTF-8) stays without data: a file the program
        // cannot give.
        if (const auto wideName = jx::Utf8ToWide(file.name)) FindPacked(wideName->c_str(), file.data, file.size);
        files.push_back(file);
    }
    return files;
}

}  // namespace download
