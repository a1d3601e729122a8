#pragma once
// Where tests leave what they make (screenshots, saves, logs): a folder under the build folder,
// so a test run never rewrites tracked files. `make screens` copies the screenshots into
// docs/screens/ on purpose.
#include <string>

namespace qb::testing {

/// `<build folder>/test-output/<sub>/`, created when missing; ends with '/'.
std::string OutputDir(const std::string& sub);

/// The folder of the screenshots the tests draw: OutputDir("screens").
inline std::string ScreensDir() { return OutputDir("screens"); }

}  // namespace qb::testing
