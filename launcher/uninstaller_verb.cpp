/*
 * Looks up where the product is registered and what token runs, then maps both to a shell verb.
 */
#include "uninstaller_verb.h"

#include "account.h"
#include "apps_entry.h"

namespace launcher {

const char* ChooseUninstallerVerb(bool entryAtMachineRoot, bool filteredAdministrator) {
    // Either fact alone, such as (true, false), still gives "open".
    return entryAtMachineRoot && filteredAdministrator ? "runas" : "open";
}

const char* UninstallerVerb(const jx::Product& product) {
    return ChooseUninstallerVerb(jx::AppsEntryAtMachineRoot(product.displayName), jx::IsFilteredAdministrator());
}

}  // namespace launcher
