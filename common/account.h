// Who runs this program, as the process token tells it, where that changes what the family does:
// deployment tools (Intune, Configuration Manager) install and uninstall as the system account,
// whose profile and desktop no user sees; and an administrator's interactive program runs with a
// filtered token, which cannot change what a machine install placed.
#pragma once
#include <windows.h>

#include <optional>
#include <vector>

namespace jx {

// What a token says. An answer that cannot be read is "no": no elevation prompt, and this user's
// own desktop and start-up folder, as for any user.
struct TokenFacts {
    bool systemAccount = false;          // the token's user is the system account (S-1-5-18)
    bool filteredAdministrator = false;  // an administrator's token with its rights filtered out
};

// The user SID of a token opened with TOKEN_QUERY, in a buffer of its own; empty when it cannot
// be read.
std::vector<BYTE> TokenUserSid(HANDLE token);

// The facts of a token opened with TOKEN_QUERY.
TokenFacts ReadTokenFacts(HANDLE token);

// The two decisions, from this process's token unless a test has said otherwise.
bool RunsAsSystemAccount();
bool IsFilteredAdministrator();

// Tests say what the token would say (Wine never runs a program as the system account, and never
// splits an administrator's token); no value: the process token again.
void SetTokenFactsOverride(std::optional<TokenFacts> facts);

}  // namespace jx
