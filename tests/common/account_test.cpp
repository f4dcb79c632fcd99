// The two decisions taken from the process token, on the real token Wine gives the test program and
// on tokens that cannot be read. Their effects are tested where they show, through the seam.
#include "world.h"

#include "account.h"

using namespace jxtest;

namespace {

class Account : public CleanWorld {};

// Wine runs every program as an ordinary user with a whole (unfiltered) administrator's token, so
// on the real token both answers are no, whatever elevation type Wine reports.
TEST_F(Account, TheRealTokenIsNeitherTheSystemAccountNorAFilteredAdministrator) {
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
    DWORD size = 0;
    const bool typeRead = GetTokenInformation(token, TokenElevationType, &type, sizeof type, &size);
    const jx::TokenFacts facts = jx::ReadTokenFacts(token);
    CloseHandle(token);
    SCOPED_TRACE("elevation type as Wine reports it: " + (typeRead ? std::to_string((int)type) : "unread"));
    EXPECT_FALSE(facts.systemAccount);
    EXPECT_FALSE(facts.filteredAdministrator);
    EXPECT_FALSE(jx::RunsAsSystemAccount());
    EXPECT_FALSE(jx::IsFilteredAdministrator());
}

// A token that cannot be read answers no to both: no elevation prompt, and the user's own desktop
// and start-up folder. Each of these handles makes GetTokenInformation fail.
struct UnreadableCase {
    const char* name;
    HANDLE (*open)();
};

HANDLE NoHandle() { return nullptr; }
// Opened without the right to ask it anything (Wine refuses the question with access denied).
HANDLE TokenWithoutQueryRight() {
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_DEFAULT, &token);
    return token;
}
HANDLE NotAToken() { return CreateEventW(nullptr, TRUE, FALSE, nullptr); }

class UnreadableToken : public Account, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableToken, AnswersNoToBoth) {
    const HANDLE handle = GetParam().open();
    DWORD size = 0;
    BYTE buffer[256];
    EXPECT_FALSE(GetTokenInformation(handle, TokenUser, buffer, sizeof buffer, &size)) << "the token was readable";
    const jx::TokenFacts facts = jx::ReadTokenFacts(handle);
    if (handle) CloseHandle(handle);
    EXPECT_FALSE(facts.systemAccount);
    EXPECT_FALSE(facts.filteredAdministrator);
}

INSTANTIATE_TEST_SUITE_P(Handles, UnreadableToken,
                         ::testing::Values(UnreadableCase{"None", NoHandle},
                                           UnreadableCase{"WithoutQueryRight", TokenWithoutQueryRight},
                                           UnreadableCase{"NotAToken", NotAToken}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
