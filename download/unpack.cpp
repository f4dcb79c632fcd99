/*
 * Unpack writes the packed files into a new folder and records each folder and file in Unpacked
 * once it is made. That record is all the removal works from, so after a failure halfway
 * RemoveUnpacked can still undo the part that was done. RunInstaller needs a folder that Unpack
 * has filled. A step that fails returns the path and the Windows error, which FailureText turns
 * into the text of the box.
 */
#include "unpack.h"

#include "files.h"
#include "packed_files.h"
#include "programs.h"
#include "waits.h"
#include "wide.h"

#include <windows.h>

namespace download {

const char* const kTitle = "JX-Veded Setup";
const char* const kInstaller = "JXViruvSetup.exe";

namespace {

// A packed name stays inside the folder: relative, no drive, no "." or ".." level, no empty level.
bool StaysInside(const std::string& name) {
    // The loop below splits at backslashes only, so a forward slash, which Windows also takes as a
    // separator, is refused here.
    if (name.empty() || name.find(':') != std::string::npos || name.find('/') != std::string::npos) return false;
    size_t start = 0;
    while (true) {
        const size_t end = name.find('\\', start);
        const std::string level = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty level comes from a leading, trailing or doubled backslash; "a\..\b" is refused
        // at its second level.
        if (level.empty() || level == "." || level == "..") return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

// The folder levels of a relative file name, outermost first ("a\b\c.xls": "a", "a\b").
std::vector<std::string> FolderLevels(const std::string& name) {
    std::vector<std::string> levels;
    for (size_t at = name.find('\\'); at != std::string::npos; at = name.find('\\', at + 1))
        levels.push_back(name.substr(0, at));
    return levels;
}

// The folder must be new, so that nothing another program put there is taken for ours.
Failure MakeOwnFolder(const std::string& under, std::string& made) {
    std::string path;
    if (const unsigned long error = jx::CreateOwnFolder(under, "JX-Veded", path)) return {path, error};
    // Set only on success: an empty folder name tells RemoveUnpacked that there is nothing of ours
    // to remove.
    made = path;
    return {};
}

// Whether the file's path inside the folder runs through a link at any level, the folder included.
bool ThroughLink(const std::string& folder, const std::string& name) {
    if (jx::IsLink(folder)) return true;
    for (const std::string& level : FolderLevels(name))
        if (jx::IsLink(jx::JoinPath(folder, level))) return true;
    return false;
}

}  // namespace

Failure Unpack(const std::string& under, Unpacked& unpacked) {
    if (Failure failure = MakeOwnFolder(under, unpacked.folder)) return failure;
    const std::vector<PackedFile> files = PackedFiles();
    if (files.empty()) return {unpacked.folder, ERROR_RESOURCE_DATA_NOT_FOUND};
    for (const PackedFile& file : files) {
        const std::string path = jx::JoinPath(unpacked.folder, file.name);
        // The name is checked before the path, so a bad name is reported as such even when joining
        // gave no path.
        if (!StaysInside(file.name)) return {path.empty() ? file.name : path, ERROR_INVALID_NAME};
        if (path.empty()) return {unpacked.folder + "\\" + file.name, ERROR_FILENAME_EXCED_RANGE};
        if (!file.data) return {path, ERROR_RESOURCE_NAME_NOT_FOUND};
        for (const std::string& level : FolderLevels(file.name)) {
            bool made = false;
            // Files share levels: after "a\b.xls", "a\c.xls" finds "a" recorded and does not try
            // to make it again, which would fail on a folder that must be new.
            for (const std::string& folder : unpacked.folders) made = made || folder == level;
            if (made) continue;
            const std::string folderPath = jx::JoinPath(unpacked.folder, level);
            if (const unsigned long error = jx::CreateNewFolder(folderPath)) return {folderPath, error};
            // Outer levels are recorded before inner ones, an order the removal relies on.
            unpacked.folders.push_back(level);
        }
        if (const unsigned long error = jx::WriteNewFile(path, file.data, file.size)) return {path, error};
        unpacked.files.push_back(file.name);
    }
    return {};
}

Failure RunInstaller(const Unpacked& unpacked, const std::string& arguments, unsigned long& exitCode) {
    const std::string installer = jx::FileIn(unpacked.folder, kInstaller);
    if (installer.empty()) return {unpacked.folder + "\\" + kInstaller, ERROR_FILENAME_EXCED_RANGE};
    // An error here means that the run itself failed; the installer's own result, even a failed
    // one, comes back in exitCode.
    if (const unsigned long error = jx::RunInFolder(installer, unpacked.folder, exitCode, arguments))
        return {installer, error};
    return {};
}

void RemoveUnpacked(const Unpacked& unpacked) {
    if (unpacked.folder.empty() || jx::IsLink(unpacked.folder)) return;
    // Links are looked for again before each deletion, since a level may have been replaced by one
    // since it was made.
    for (auto file = unpacked.files.rbegin(); file != unpacked.files.rend(); ++file)
        if (!ThroughLink(unpacked.folder, *file)) jx::DeleteFileAt(jx::JoinPath(unpacked.folder, *file));
    // Backwards, "a\b" goes before "a", which must be empty by then. The added backslash makes
    // FolderLevels return the folder itself as a level, so "a\b\" checks both "a" and "a\b" for
    // links.
    for (auto folder = unpacked.folders.rbegin(); folder != unpacked.folders.rend(); ++folder)
        if (!ThroughLink(unpacked.folder, *folder + "\\")) jx::RemoveFolder(jx::JoinPath(unpacked.folder, *folder));
    jx::RemoveFolder(unpacked.folder);
}

void RemoveUnpackedAfterInstaller(const Unpacked& unpacked) {
    constexpr int kTries = 20, kPauseMs = 100;
    RemoveUnpacked(unpacked);
    // Twenty pauses of 100 ms make the two seconds. When Unpack made no folder, or the first
    // removal took it away, there is no wait.
    for (int i = 0; i < kTries && !unpacked.folder.empty() && jx::FolderExists(unpacked.folder); ++i) {
        jx::Wait(kPauseMs);
        RemoveUnpacked(unpacked);
    }
}

std::string FailureText(const char* what, const Failure& failure) {
    wchar_t* words = nullptr;
    // Windows allocates the buffer and writes its address into words, hence the cast; LocalFree
    // gives it back once the text has been copied.
    const DWORD n =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, failure.error, 0, reinterpret_cast<LPWSTR>(&words), 0, nullptr);
    std::string reason = n && words ? jx::WideToUtf8(std::wstring_view(words, n)) : std::string();
    if (words) LocalFree(words);
    // System messages end with a line break, which would split the reason from the error number
    // that follows it.
    while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n' || reason.back() == ' '))
        reason.pop_back();
    // An error number without a system message still gets a readable line, such as "Windows error
    // (error 12345)".
    if (reason.empty()) reason = "Windows error";
    return std::string(what) + "\n" + failure.path + "\n\n" + reason + " (error " + std::to_string(failure.error) + ")";
}

}  // namespace download
