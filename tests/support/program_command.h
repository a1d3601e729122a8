#pragma once
// How a test starts a program of this build. A cross build's programs run under the build's
// emulator (qemu), named here rather than left to the kernel: many machines and containers hand
// no foreign executable to qemu by themselves, and there the child would not start at all.
#include <string>
#include <vector>

namespace qb::testing {

/// The emulator command this build's programs run under; empty for a native build.
const std::vector<std::string>& BuildEmulator();

/// Whether `program` is an executable for the machine these tests are built for (the machine of
/// this test program itself); false for scripts, host tools of a cross build, missing files.
bool BuiltForThisMachine(const std::string& program);

/// The command line that starts `program`: the emulator first when the build has one and
/// `program` is built for this machine, else `program` alone.
std::vector<std::string> CommandFor(const std::string& program);

}  // namespace qb::testing
