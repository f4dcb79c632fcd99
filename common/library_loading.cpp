#include "library_loading.h"

#include "trace.h"

namespace jx {

LibrarySearch RestrictLibraryLoading() {
    // kernel32 is mapped into every process, so asking for it loads nothing.
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const FARPROC found = kernel ? GetProcAddress(kernel, "SetDefaultDllDirectories") : nullptr;
    return RestrictLibraryLoading(reinterpret_cast<SetDefaultDllDirectoriesCall>(reinterpret_cast<void*>(found)));
}

LibrarySearch RestrictLibraryLoading(SetDefaultDllDirectoriesCall setDefaultDllDirectories) {
    if (setDefaultDllDirectories) {
        if (setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) return LibrarySearch::SystemFolderOnly;
        TraceFailure("restrict library search to the system folder", "SetDefaultDllDirectories");
    }
    if (SetDllDirectoryW(L"")) return LibrarySearch::WithoutCurrentFolder;
    TraceFailure("take the current folder out of the library search", "SetDllDirectory");
    return LibrarySearch::Unchanged;
}

}  // namespace jx
