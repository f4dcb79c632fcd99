// How an interactive uninstall starts the uninstaller's copy: with the shell verb "runas" (Windows
// asks for an administrator's rights) only for a machine install uninstalled by an administrator
// whose token is filtered. Asked in the test's own process, because the token's answer can only be
// given through the seam there: Wine never filters a token, and the launcher reads no test
// settings. The entry is the real one in the registry, where the installer writes it.
#include "world.h"

#include <optional>

#include "account.h"
#include "catalog.h"
#include "uninstaller_verb.h"

using namespace jxtest;

namespace {

struct VerbCase {
    const char* name;
    HKEY entryRoot;  // where Veded's entry is; null: nowhere
    int row;         // the product the launcher serves
    std::optional<bool> filtered;  // the seam's answer; none: the token's own
    const char* verb;
};

void PrintTo(const VerbCase& c, std::ostream* os) { *os << c.name; }

class UninstallerVerb : public CleanWorld, public ::testing::WithParamInterface<VerbCase> {};

TEST_P(UninstallerVerb, AsksForRightsOnlyForAMachineInstallAndAFilteredAdministrator) {
    const VerbCase& c = GetParam();
    if (c.entryRoot) RegSet(c.entryRoot, kVededAppsEntry, "DisplayName", "JX-Veded");
    if (c.filtered) jx::SetTokenFactsOverride(jx::TokenFacts{false, *c.filtered});
    EXPECT_STREQ(launcher::UninstallerVerb(jx::kProducts[c.row]), c.verb);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Launcher, UninstallerVerb,
    ::testing::Values(
        VerbCase{"MachineEntryFilteredAdministrator", HKEY_LOCAL_MACHINE, jx::kVeded, true, "runas"},
        VerbCase{"MachineEntryWholeToken", HKEY_LOCAL_MACHINE, jx::kVeded, false, "open"},
        // Under Wine the token is never a filtered one.
        VerbCase{"MachineEntryTheTokenUnderWine", HKEY_LOCAL_MACHINE, jx::kVeded, std::nullopt, "open"},
        VerbCase{"UserEntryFilteredAdministrator", HKEY_CURRENT_USER, jx::kVeded, true, "open"},
        VerbCase{"NoEntryFilteredAdministrator", nullptr, jx::kVeded, true, "open"},
        // Only the product's own entry counts: the other products have none of their own.
        VerbCase{"AnotherProductsMachineEntry", HKEY_LOCAL_MACHINE, jx::kDode, true, "open"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
