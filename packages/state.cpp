/*
 * One function-local object serves every caller; a reset assigns into it, so references stay
 * valid.
 */
#include "state.h"

namespace packages {

PackagesState& State() {
    static PackagesState state;
    return state;
}

void ResetState() { State() = PackagesState{}; }

}  // namespace packages
