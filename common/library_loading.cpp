/*
 * Applies the strictest library search rule the running Windows accepts, stepping down to a weaker
 * one, and tells the caller which took effect.
 */
#include "library_loading.h"

#include "trace.h"

#include <windows.h>

namespace jx {

LibrarySearch RestrictLibraryLoading() {
    using SetDefaultDllDirectoriesCall = BOOL(WINAPI*)(DWORD);
    // kernel32 is mapped into every process, so asking for it loads nothing.
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const auto setDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesCall>(
        reinterpret_cast<void*>(kernel ? GetProcAddress(kernel, "SetDefaultDllDirectories") : nullptr));
    if (setDefaultDllDirectories) {
        if (setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) return LibrarySearch::SystemFolderOnly;
        TraceFailure("restrict library search to the system folder", "SetDefaultDllDirectories");
    }
    // Reached when the export is missing and also when it refused; only the refusal leaves a trace
    // of its own.
    if (SetDllDirectoryW(L"")) return LibrarySearch::WithoutCurrentFolder;
    TraceFailure("take the current folder out of the library search", "SetDllDirectory");
    return LibrarySearch::Unchanged;
}

}  // namespace jx
