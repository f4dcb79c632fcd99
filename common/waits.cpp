/*
 * Sleeps, or hands the wait to a recorder when one is set.
 */
#include "waits.h"

#include <windows.h>

namespace jx {

namespace {
WaitRecorder& Recorder() {
    static WaitRecorder recorder;
    return recorder;
}
}  // namespace

void Wait(int milliseconds) {
    if (Recorder()) {
        Recorder()(milliseconds);
        return;
    }
    // Cast to DWORD, -1 would be INFINITE, so negatives become 0.
    Sleep(static_cast<DWORD>(milliseconds < 0 ? 0 : milliseconds));
}

void SetWaitRecorder(WaitRecorder recorder) { Recorder() = std::move(recorder); }

}  // namespace jx
