// The programs' waits (half a second before a hidden Excel, a second at start-up, two before an
// automatic pass or an uninstall) are behaviour, so they go through one seam: a real sleep, unless
// a test has put a recorder in its place, which then sees each wait and costs no time.
#pragma once
#include <functional>

namespace jx {

void Wait(int milliseconds);

// Replaces the sleep with the recorder (null: real sleeps again).
using WaitRecorder = std::function<void(int milliseconds)>;
void SetWaitRecorder(WaitRecorder recorder);

}  // namespace jx
