// Several test cases run in one test process (scripts/test.sh runs them in batches, to save a Wine
// start per case), so each case must find the process as a new one would have it. What the family
// keeps for the length of a process is put back before every case, whatever its fixture.
#pragma once

namespace jxtest {

// Every piece of process-wide state of the shared library, as at the start of a program, and then
// whatever the test program added with AlsoResetBeforeEachCase.
void ResetProcessState();

// A reset of a library only some test programs link (the package manager's state); called before
// every case after the shared library's. Meant for a static object's initialiser.
bool AlsoResetBeforeEachCase(void (*reset)());

}  // namespace jxtest
