// Pictures of the windows a user sees, for the life cycle's picture run (scripts/lifecycle.sh):
// when JX_LIFECYCLE_PICTURES names a folder, each Take saves what the screen shows where the
// window is, as "<NN>-<name>.bmp" numbered in order. Without it (the test run under the null
// driver, which draws nothing) Take does nothing.
#pragma once
#include <windows.h>

#include <string>

namespace lifecycle {

class Pictures {
public:
    Pictures();
    bool on() const { return !folder_.empty(); }
    // Waits (bounded) until the window and its controls are painted, then saves it.
    void Take(HWND window, const std::string& name);

private:
    std::string folder_;
    int taken_ = 0;
};

}  // namespace lifecycle
