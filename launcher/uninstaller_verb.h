// How an interactive uninstall starts the uninstaller's copy. The family's programs run as their
// invoker, so an administrator who uninstalls from Windows' list of installed programs runs with a
// filtered token, which may not remove what an install for every user of the machine placed; the
// uninstall would only say it cannot be done. For that one case the shell asks for the
// administrator's rights first. An unattended uninstall never asks: nobody could answer, and a
// deployment tool starts it with the rights it needs.
#pragma once
#include "catalog.h"

namespace launcher {

// "runas" when the product's entry in the list of installed programs is at the machine root and
// the token is an administrator's filtered one; "open" otherwise.
const char* ChooseUninstallerVerb(bool entryAtMachineRoot, bool filteredAdministrator);
// The same for the product as this machine and this process's token have it.
const char* UninstallerVerb(const jx::Product& product);

}  // namespace launcher
