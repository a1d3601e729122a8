// The game starts as the tests' child on every build: a cross build's game under its emulator,
// host tools (cmake, strace, scripts) as themselves. Which is which comes from the ELF header.
#include <fstream>

#include "tests/main/main_fixture.h"
#include "tests/support/program_command.h"

namespace qb::testing {
namespace {

using GameProcessTest = MainFixture;

TEST_F(GameProcessTest, OnlyExecutablesForThisMachineCountAsThisBuildsPrograms) {
    // This test program's own header, then copies changed where an ELF file names its machine.
    std::string own(64, '\0');
    std::ifstream("/proc/self/exe", std::ios::binary).read(own.data(), std::streamsize(own.size()));
    ASSERT_EQ(own.substr(0, 4), "\x7f" "ELF");
    auto changed = [&](std::size_t at) {
        std::string copy = own;
        copy[at] = char(copy[at] ^ 0x41);
        return copy;
    };
    const struct Case {
        std::string name;
        std::string bytes;
        bool ours;
    } cases[] = {
        {"the same header", own, true},
        {"another machine", changed(18), false},
        {"another machine, high byte", changed(19), false},
        {"another word size", changed(4), false},
        {"another byte order", changed(5), false},
        {"no ELF magic", changed(1), false},
        {"cut before the machine", own.substr(0, 18), false},
        {"a script", "#!/bin/sh\nexit 0\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / "program";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_EQ(BuiltForThisMachine(path.string()), c.ours);
        // Only this build's programs are handed to the emulator.
        std::vector<std::string> expected = c.ours ? BuildEmulator() : std::vector<std::string>{};
        expected.push_back(path.string());
        EXPECT_EQ(CommandFor(path.string()), expected);
    }
    EXPECT_FALSE(BuiltForThisMachine((dir / "missing").string()));
    EXPECT_TRUE(BuiltForThisMachine(QB_GAME_EXE));
    EXPECT_FALSE(BuiltForThisMachine(QB_CMAKE) && !BuildEmulator().empty()) << "cmake is a host tool";
}

}  // namespace
}  // namespace qb::testing
