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

}  // namespace jx
