#include "outside.h"

#include "files.h"
#include "programs.h"
#include "text.h"
#include "trace.h"

#include <windows.h>

namespace quicksetup {

namespace {

// The prefix and extension are ASCII, so comparing ASCII letters without case is how Windows
// compares them; a byte of a UTF-8 sequence never equals an ASCII one.
bool EqualNoCase(const std::string& a, const std::string& b) { return jx::ToLower(a) == jx::ToLower(b); }

bool BeginsAndEnds(const std::string& name, const std::string& prefix, const std::string& extension) {
    return name.size() >= prefix.size() + extension.size() && EqualNoCase(name.substr(0, prefix.size()), prefix) &&
           EqualNoCase(name.substr(name.size() - extension.size()), extension);
}

// Where program lies: in firstFolder, else along the system's search path; empty when nowhere.
std::string FindProgram(const std::string& program, const std::string& firstFolder) {
    if (const std::string here = jx::FileIn(firstFolder, program); !here.empty() && jx::FileExists(here)) return here;
    return jx::FindOnSearchPath(program);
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
    return jx::StartAndWait(path, "\"" + path + "\" " + argument);
}

}  // namespace quicksetup
