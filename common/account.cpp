#include "account.h"

#include "win/handles.h"

#include <vector>

namespace jx {

namespace {

std::optional<TokenFacts>& Override() {
    static std::optional<TokenFacts> facts;
    return facts;
}

bool ReadsAsSystemAccount(HANDLE token) {
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    if (size == 0) return false;
    std::vector<BYTE> user(size);
    if (!GetTokenInformation(token, TokenUser, user.data(), size, &size)) return false;
    return IsWellKnownSid(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, WinLocalSystemSid) != FALSE;
}

// Windows before Vista has no elevation type and refuses the question: no filtered token there.
bool ReadsAsFilteredAdministrator(HANDLE token) {
    TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
    DWORD size = 0;
    if (!GetTokenInformation(token, TokenElevationType, &type, sizeof type, &size)) return false;
    return type == TokenElevationTypeLimited;
}

TokenFacts ProcessTokenFacts() {
    if (Override()) return *Override();
    HANDLE opened = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)) return {};
    const win::Handle token(opened);
    return ReadTokenFacts(token.get());
}

}  // namespace

TokenFacts ReadTokenFacts(HANDLE token) {
    TokenFacts facts;
    facts.systemAccount = ReadsAsSystemAccount(token);
    facts.filteredAdministrator = ReadsAsFilteredAdministrator(token);
    return facts;
}

bool RunsAsSystemAccount() { return ProcessTokenFacts().systemAccount; }

bool IsFilteredAdministrator() { return ProcessTokenFacts().filteredAdministrator; }

void SetTokenFactsOverride(std::optional<TokenFacts> facts) { Override() = facts; }

}  // namespace jx
