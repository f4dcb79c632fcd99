#include "settings.h"

namespace jx {

SettingsState& Settings() {
    static SettingsState state;
    return state;
}

void ResetSettingsState() { Settings() = SettingsState{}; }

}  // namespace jx
