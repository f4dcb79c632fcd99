/*
 * Puts the library's process-wide state back with a fixed run of resets, then calls the registered
 * extra ones in the order they were added.
 */
#include "process_state.h"

#include <optional>
#include <vector>

#include "account.h"
#include "excel.h"
#include "folders.h"
#include "messages.h"
#include "ownership.h"
#include "run_log.h"
#include "settings.h"
#include "trace.h"
#include "waits.h"

namespace jxtest {

namespace {
std::vector<void (*)()>& MoreResets() {
    // Built on first use, so static initialisers in other source files can add to it whatever
    // order they run in.
    static std::vector<void (*)()> resets;
    return resets;
}
}  // namespace

void ResetProcessState() {
    jx::ResetSettingsState();
    jx::ResetMessages();
    jx::SetAutomationFailureExitCode(0);
    jx::ForgetProgramsFolder();
    jx::CloseRunLog();
    jx::SetTraceSink(nullptr);
    jx::SetWaitRecorder(nullptr);
    jx::SetProtectionRecorder(nullptr);
    jx::SetTokenFactsOverride(std::nullopt);
    for (auto reset : MoreResets()) reset();
}

bool AlsoResetBeforeEachCase(void (*reset)()) {
    MoreResets().push_back(reset);
    // The constant result gives a static object something to be initialised with.
    return true;
}

}  // namespace jxtest
