/*
 * Reads two facts from a Windows access token: whether its user is the local system account, and
 * whether it is the limited half of a split administrator's logon. Each process-wide question goes
 * through one helper, which answers from the override when one is set and otherwise opens the
 * process token afresh; nothing is cached. A read that fails leaves its fact false.
 */
#include "account.h"

#include "win/handles.h"

namespace jx {

namespace {

std::optional<TokenFacts>& Override() {
    static std::optional<TokenFacts> facts;
    return facts;
}

bool ReadsAsSystemAccount(HANDLE token) {
    std::vector<BYTE> sid = TokenUserSid(token);
    return !sid.empty() && IsWellKnownSid(sid.data(), WinLocalSystemSid) != FALSE;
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

std::vector<BYTE> TokenUserSid(HANDLE token) {
    DWORD size = 0;
    // This call has no buffer and is meant to fail; it only reports the size needed, so its result
    // is not tested and a size still 0 means no answer.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    if (size == 0) return {};
    std::vector<BYTE> user(size);
    if (!GetTokenInformation(token, TokenUser, user.data(), size, &size)) return {};
    // The SID lies inside the user buffer, which ends with this function, so its bytes are copied
    // out.
    const PSID sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
    std::vector<BYTE> bytes(GetLengthSid(sid));
    if (!CopySid(static_cast<DWORD>(bytes.size()), bytes.data(), sid)) return {};
    return bytes;
}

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
