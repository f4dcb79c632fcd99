// Routes robot failures into GoogleTest, at the test line that called the robot.
#pragma once
#include <gtest/gtest.h>

#include "robot.h"

namespace robot {

inline void ReportToGoogleTest() {
    SetFailureHandler(
        [](const char* file, int line, const std::string& message) { ADD_FAILURE_AT(file, line) << message; });
}

}  // namespace robot
