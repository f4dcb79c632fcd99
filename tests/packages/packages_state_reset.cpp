// The package manager's state is process-wide too: put back before every case of a program that
// links it (tests/support/process_state.h).
#include "process_state.h"
#include "state.h"

namespace {
const bool registered = jxtest::AlsoResetBeforeEachCase(&packages::ResetState);
}  // namespace
