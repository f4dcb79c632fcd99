// jx-viruv.exe, the download a user starts (from the browser's download folder): it carries the
// Veded source folder, unpacks it into a new folder of its own under the user's temporary folder,
// runs the installer there, takes away what it unpacked and ends with the installer's exit code.
// It shows nothing of its own but one box when it cannot unpack (or cannot start the installer),
// and then leaves nothing behind and ends as a failed install. With "/quiet" it shows not even
// that box, and the installer runs with "/quiet" too.
#include <windows.h>

#include "command_line.h"
#include "exit_codes.h"
#include "files.h"
#include "library_loading.h"
#include "messages.h"
#include "run_log.h"
#include "unpack.h"

namespace {

int Fail(const char* what, const download::Failure& failure, const download::Unpacked& unpacked) {
    download::RemoveUnpacked(unpacked);
    jx::BoxRequest box;
    box.text = download::FailureText(what, failure);
    box.caption = download::kTitle;
    box.flags = MB_OK | MB_ICONERROR;
    jx::ShowBox(box);
    // The box names Windows' own error; a deployment tool needs to know the install failed.
    return jx::LogExitCode(jx::exit_codes::kFailed);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    // It runs from the download folder, the classic place for a planted library.
    jx::RestrictLibraryLoading();
    jx::SetProgramTitle(download::kTitle);
    if (const int refused = jx::TakeCommandLine()) return refused;
    download::Unpacked unpacked;
    // A temporary folder that is not there would have the box name a folder of ours inside it:
    // the box says what is missing, and the value Windows gave.
    const std::string temporary = jx::TemporaryFolder();
    if (!jx::FolderExists(temporary))
        return Fail("JX-Veded Setup finds no temporary folder to unpack its files into. The temporary folder named is:",
                    {temporary.empty() ? std::string("(none)") : temporary, ERROR_PATH_NOT_FOUND}, unpacked);
    if (const download::Failure failure = download::Unpack(temporary, unpacked))
        return Fail("JX-Veded Setup cannot unpack its files into", failure, unpacked);
    unsigned long exitCode = 0;
    if (const download::Failure failure = download::RunInstaller(unpacked, jx::SwitchesToPassOn(), exitCode))
        return Fail("JX-Veded Setup cannot start the installer", failure, unpacked);
    download::RemoveUnpackedAfterInstaller(unpacked);
    return jx::LogExitCode(static_cast<int>(exitCode));
}
