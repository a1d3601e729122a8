/*
 * Creates a folder for test output when asked; a failure marks the running test as failed but the
 * path is still returned.
 */
#include "tests/support/output_dir.h"

#include <filesystem>
#include <system_error>

#include <gtest/gtest.h>

namespace qb::testing {

std::string OutputDir(const std::string& sub) {
    const std::filesystem::path dir = std::filesystem::path(QB_TEST_OUTPUT_DIR) / sub;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    EXPECT_FALSE(ec) << "cannot make " << dir.string() << ": " << ec.message();
    return dir.string() + "/";
}

}  // namespace qb::testing
