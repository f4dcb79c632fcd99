#include "outside.h"

#include "files.h"
#include "trace.h"
#include "win/handles.h"

#include <shellapi.h>

namespace quicksetup {

namespace {

bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(), (int)a.size(), b.data(), (int)b.size()) ==
               CSTR_EQUAL;
}

bool BeginsAndEnds(const std::string& name, const std::string& prefix, const std::string& extension) {
    return name.size() >= prefix.size() + extension.size() && EqualNoCase(name.substr(0, prefix.size()), prefix) &&
           EqualNoCase(name.substr(name.size() - extension.size()), extension);
}

// Where program lies: in firstFolder, else along the system's search path; empty when nowhere.
std::string FindProgram(const std::string& program, const std::string& firstFolder) {
    if (const std::string here = jx::FileIn(firstFolder, program); !here.empty() && jx::FileExists(here)) return here;
    char found[MAX_PATH];
    const DWORD n = SearchPathA(nullptr, program.c_str(), nullptr, MAX_PATH, found, nullptr);
    if (n == 0 || n >= MAX_PATH) return {};
    return std::string(found, n);
}

}  // namespace

std::vector<std::string> FilesMatching(const std::string& folder, const std::string& prefix,
                                       const std::string& extension) {
    std::vector<std::string> names;
    for (const jx::FolderEntry& entry : jx::ListFolder(folder, prefix + "*" + extension))
        if (!entry.isFolder && BeginsAndEnds(entry.name, prefix, extension)) names.push_back(entry.name);
    return names;
}

int RunAndWait(const std::string& program, const std::string& argument, const std::string& firstFolder) {
    const std::string path = FindProgram(program, firstFolder);
    if (path.empty()) {
        jx::TraceFailure("find program", program, ERROR_FILE_NOT_FOUND);
        return 0;
    }
    std::string commandLine = "\"" + path + "\" " + argument;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started)) {
        jx::TraceFailure("start program", path);
        return 0;
    }
    win::Handle process(started.hProcess), thread(started.hThread);
    WaitForSingleObject(process.get(), INFINITE);
    return 1;
}

void ShellOpenWith(HWND owner, const std::string& target, const std::string& parameters) {
    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof info;
    // No error box from the shell, and the start is handed over before this short-lived program
    // goes on to end.
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.hwnd = owner;
    info.lpVerb = "open";
    info.lpFile = target.c_str();
    info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    // The shell may hand the start to its extensions, which need COM on this thread.
    win::ComInit com;
    if (!ShellExecuteExA(&info)) jx::TraceFailure("shell open", target);
}

}  // namespace quicksetup
