// Where a program of the family takes the libraries it loads by name. The programs run from folders
// other users may write to (the installer from wherever it was downloaded, the launcher and the
// uninstaller from the install folder in the shared data folder, the package manager from the
// shared data folder itself), and Windows looks for a library in the program's own folder first:
// a planted "version.dll" there would run with the rights of whoever starts the program. Each
// program's entry therefore narrows the search before it does anything else. The companion library
// never does: it runs inside Excel, whose search is Excel's business.
//
// Only calls made once the entry runs are covered: the libraries a program imports are bound by
// Windows before that (so the programs import only libraries Windows always takes from the system
// folder, and the installer its companion library from its own folder, as it must), and the family
// has no static constructors, which would run before the entry (tests/support/program_entries_check.sh
// checks both the entries and that).
#pragma once

namespace jx {

// What the restriction achieved.
enum class LibrarySearch {
    SystemFolderOnly,      // libraries loaded by name come from the system folder alone
    WithoutCurrentFolder,  // the older fallback: at least the current folder is out of the search
    Unchanged,             // neither call worked
};

// Restricts this process's default library search to the system folder (SetDefaultDllDirectories
// with LOAD_LIBRARY_SEARCH_SYSTEM32). Windows Vista and Windows 7 without its 2011 loader update
// lack that call, so it is looked up in kernel32 at run time; without it the search falls back to
// SetDllDirectory(""), which takes the current folder out of it. The first act of every program.
LibrarySearch RestrictLibraryLoading();

}  // namespace jx
