// Where Office put Excel: the "Path" of "Software\Microsoft\Office\<n>.0\Excel\InstallRoot".
#pragma once
#include <string>

namespace jx {

// What a search does with a "Path" value that is not text.
enum class NonTextPath {
    Skip,  // the version does not answer; the search goes on with the next older one
    Stop,  // the version answers with the empty folder; the search ends there
};

// The newest Office version the family knows. Office 2016, 2019, 2021, 2024 and Microsoft 365 all
// register as 16.0; every search of the family starts here and each caller keeps its own oldest
// version, so a future version is this one line.
inline constexpr int kNewestOffice = 16;

// Excel's program folder at the machine root, for Office versions kNewestOffice down to oldest. Each
// version is looked up in the family's 32-bit view first and then in the 64-bit view, so a 64-bit
// Office is found too, and a higher version in either view wins over a lower one. 1 when a version
// answered (folder as read, usually with a trailing backslash), 0 and the empty folder when none.
int FindMachineExcelFolder(int oldest, std::string& folder, NonTextPath rule = NonTextPath::Skip);

// The same search at the current user's root, which has one view. A version whose key has the
// value ends the search (1); the folder is replaced only when the value is text.
int FindUserExcelFolder(int oldest, std::string& folder);

}  // namespace jx
