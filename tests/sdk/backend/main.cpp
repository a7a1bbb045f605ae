/*
 * Sets up GoogleTest and the log level, then runs tests.
 */
#include <gtest/gtest.h>

#include "host/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    host::log::SetLevel("info");
    return RUN_ALL_TESTS();
}
