// Files the add-in and removal tests place outside their scratch folder (the root and the fixed
// folders of the prefix's C: drive, the system folder), and a listing to prove that nothing else
// changed.
#pragma once
#include "wide.h"
#include "world.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace jxtest {

// Every name under a folder, recursively, as relative paths (UTF-8, as the programs hold them).
inline std::set<std::string> Listing(const std::string& folder) {
    std::set<std::string> names;
    std::error_code ec;
    const std::filesystem::path top(*jx::Utf8ToWide(folder, jx::BadUtf8::Replace));
    for (auto it = std::filesystem::recursive_directory_iterator(top, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        names.insert(jx::WideToUtf8(std::filesystem::relative(it->path(), top).wstring()));
    return names;
}

// Places files and removes them again when it goes, with every folder level it had to create.
class PlacedFiles {
public:
    PlacedFiles() = default;
    PlacedFiles(const PlacedFiles&) = delete;
    PlacedFiles& operator=(const PlacedFiles&) = delete;
    ~PlacedFiles() {
        for (const auto& file : files_) {
            SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(file.c_str());
        }
        for (auto it = createdFolders_.rbegin(); it != createdFolders_.rend(); ++it) RemoveDirectoryA(it->c_str());
    }
    void Folder(const std::string& folder) {
        // Each missing level, outermost first, so that the clean-up removes the innermost first.
        std::vector<std::string> missing;
        for (std::filesystem::path p = folder; !p.empty() && p != p.root_path(); p = p.parent_path())
            if (!Exists(p.string())) missing.insert(missing.begin(), p.string());
        MakeFolders(folder);
        createdFolders_.insert(createdFolders_.end(), missing.begin(), missing.end());
    }
    std::string File(const std::string& folder, const std::string& name) {
        Folder(folder);
        const std::string path = folder + "\\" + name;
        EXPECT_FALSE(Exists(path)) << "the test would overwrite a file it did not place: " << path;
        WriteTextFile(path, "placed by the test");
        files_.push_back(path);
        return path;
    }

private:
    std::vector<std::string> files_;
    std::vector<std::string> createdFolders_;
};

}  // namespace jxtest
