// The test programs' entry: GoogleTest's, with the process-wide state put back before every case
// (process_state.h), since a test process runs several cases one after another.
#include <gtest/gtest.h>

#include "process_state.h"

namespace {
class ProcessStateReset : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { jxtest::ResetProcessState(); }
};
}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateReset);
    return RUN_ALL_TESTS();
}
