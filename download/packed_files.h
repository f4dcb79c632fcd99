// The files a download carries: resources of the program itself (RCDATA, one per file, named by
// its relative name), listed under their own spelling by resource 1 (cmake/JXPackFolder.cmake).
#pragma once
#include <string>
#include <vector>

namespace download {

struct PackedFile {
    std::string name;            // relative to the unpacked folder, levels separated by backslashes
    const void* data = nullptr;  // the program's own image holds the bytes
    unsigned long size = 0;
};

// Every packed file, in the list's order; empty when the program carries no list.
std::vector<PackedFile> PackedFiles();

}  // namespace download
