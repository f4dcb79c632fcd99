// Moves of add-ins into and out of the user's XLSTART folder, and the common add-in rules.
#pragma once
#include <string>

namespace jx {

// These answer 1 or 0 as the family's rules give them; callers compare the numbers.
int IsCopyNeeded(const std::string& source, const std::string& target);
int ActivateAddin(const std::string& name);
void DeactivateAddin(const std::string& name);
int CopyUserAddinsToExcel();
int IsCommonAddinNeeded();

// Whether this run keeps the user's XLSTART folder as a mirror of Excel's start-up folder
// (ActivateAddin, DeactivateAddin, CopyUserAddinsToExcel). Not as the system account: its profile
// is no user's, so no Excel a user runs loads from its XLSTART folder; copies made there would only
// be left behind, and an earlier release's copies there would be brought into Excel's own folder.
bool MirrorsUserStartup();

}  // namespace jx
