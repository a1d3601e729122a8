#include "tests/support/program_command.h"

#include <array>
#include <cstddef>
#include <fstream>
#include <optional>

namespace qb::testing {
namespace {

/// The bytes of an ELF header that say which machine runs it: the magic, the word size and the
/// byte order (0..5), and e_machine (18..19).
using MachineBytes = std::array<char, 8>;

std::optional<MachineBytes> MachineOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<char, 20> head{};
    if (!in.read(head.data(), head.size())) return std::nullopt;
    if (head[0] != '\x7f' || head[1] != 'E' || head[2] != 'L' || head[3] != 'F') return std::nullopt;
    return MachineBytes{head[0], head[1], head[2], head[3], head[4], head[5], head[18], head[19]};
}

}  // namespace

const std::vector<std::string>& BuildEmulator() {
    static const std::vector<std::string> emulator = [] {
        // QB_BUILD_EMULATOR: the emulator's words as string literals, each followed by a comma.
        const char* const words[] = {QB_BUILD_EMULATOR nullptr};
        std::vector<std::string> out;
        for (const char* const* w = words; *w; ++w) out.emplace_back(*w);
        return out;
    }();
    return emulator;
}

bool BuiltForThisMachine(const std::string& program) {
    // Under user-mode qemu, /proc/self/exe still names the emulated program, not qemu.
    static const std::optional<MachineBytes> self = MachineOf("/proc/self/exe");
    const std::optional<MachineBytes> other = MachineOf(program);
    return self && other && *self == *other;
}

std::vector<std::string> CommandFor(const std::string& program) {
    std::vector<std::string> command;
    if (!BuildEmulator().empty() && BuiltForThisMachine(program)) command = BuildEmulator();
    command.push_back(program);
    return command;
}

}  // namespace qb::testing
