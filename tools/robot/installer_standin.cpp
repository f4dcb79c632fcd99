// A stand-in for the Veded installer, packed into a download in its place (tests/download/):
// it writes "installer.started" into the folder JX_STANDIN_MARK_FOLDER names, one "name=value"
// line each: "program=" its own path, "folder=" its working folder, "line=" its command line, and "file=<name> <size>"
// for every file of the folder it was started from (names relative to that folder). With JX_STANDIN_LEAVE set it leaves
// a file of that name of its own in its folder; with JX_STANDIN_LINK_SAMPLES set it empties and removes its folder's
// "Samples" and makes a Unix symbolic link of that name in its place, to the Unix path the variable holds (relative to
// its folder). It ends with the exit code JX_STANDIN_EXIT_CODE gives (0 when unset).
#include <windows.h>

#include <fstream>
#include <string>

#include "files.h"
#include "start_process.h"
#include "text.h"

namespace {

void ListFiles(std::ofstream& out, const std::string& folder, const std::string& relative) {
    for (const jx::FolderEntry& entry : jx::ListFolder(relative.empty() ? folder : jx::JoinPath(folder, relative))) {
        if (entry.name == "." || entry.name == "..") continue;
        const std::string name = relative.empty() ? entry.name : relative + "\\" + entry.name;
        if (entry.isFolder) {
            ListFiles(out, folder, name);
            continue;
        }
        WIN32_FILE_ATTRIBUTE_DATA data{};
        GetFileAttributesExA(jx::JoinPath(folder, name).c_str(), GetFileExInfoStandard, &data);
        out << "file=" << name << " " << data.nFileSizeLow << "\r\n";
    }
}

// Replaces the folder's Samples by a link to target, through the Unix ln (Wine's own link calls
// make nothing).
void LinkSamples(const std::string& own, const std::string& target) {
    const std::string samples = jx::JoinPath(own, "Samples");
    for (const jx::FolderEntry& entry : jx::ListFolder(samples))
        if (!entry.isFolder) jx::DeleteFileAt(jx::JoinPath(samples, entry.name));
    jx::RemoveFolder(samples);
    jxtools::RunUnixProgram("Z:\\bin\\ln", "ln -s " + target + " Samples", own.c_str());
    // The link is awaited (bounded): it may show a moment after ln has ended.
    for (int tries = 0; tries < 200 && !jx::IsLink(samples); ++tries) Sleep(50);
}

}  // namespace

int main() {
    char self[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return 1;
    const std::string program(self, n);
    const std::string own = program.substr(0, program.find_last_of('\\'));
    std::ofstream out(jx::JoinPath(jx::GetEnv("JX_STANDIN_MARK_FOLDER"), "installer.started"), std::ios::binary);
    out << "program=" << program << "\r\nfolder=" << jx::CurrentFolder() << "\r\nline=" << GetCommandLineA() << "\r\n";
    ListFiles(out, own, "");
    const std::string leave = jx::GetEnv("JX_STANDIN_LEAVE");
    if (!leave.empty()) jx::CreateEmptyFile(jx::JoinPath(own, leave));
    const std::string linkTo = jx::GetEnv("JX_STANDIN_LINK_SAMPLES");
    if (!linkTo.empty()) LinkSamples(own, linkTo);
    return jx::NumberOf(jx::GetEnv("JX_STANDIN_EXIT_CODE"));
}
