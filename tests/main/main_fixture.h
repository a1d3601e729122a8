/*
 * Gives each test a folder of its own, derives the child's environment from it and passes that to
 * the process runner. The helpers depend on the folder, so a derived SetUp has to call this one
 * before using them.
 */
#pragma once
// A temporary folder per test and the game's executable run in a clean environment: no display,
// the data folder inside the temporary folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/main/game_process.h"

namespace qb::testing {

class MainFixture : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Parameterized tests have slashes in their names, which would split the folder name.
        for (char& c : name)
            if (c == '/') c = '_';
        // The process id keeps test programs that run at the same time apart.
        dir = std::filesystem::temp_directory_path() / ("qb_main_" + std::to_string(::getpid()) + "_" + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // A failed test's folder stays on disk with its files.
        if (!HasFailure()) std::filesystem::remove_all(dir);
    }

    // Must agree with XDG_DATA_HOME in Env().
    std::string DataDir() const { return (dir / "xdg" / "quillbay").string(); }

    /// No display and the data folder under `dir`; `extra` on top.
    std::vector<std::string> Env(std::map<std::string, std::string> extra = {}) const {
        std::map<std::string, std::string> set{{"DISPLAY", ""},
                                               {"WAYLAND_DISPLAY", ""},
                                               {"SDL_VIDEODRIVER", ""},
                                               {"QB_LOG_LEVEL", ""},
                                               {"XDG_DATA_HOME", (dir / "xdg").string()}};
        // `extra` wins: {"DISPLAY", ":0"} replaces the empty value that would unset the variable.
        for (auto& [k, v] : extra) set[k] = v;
        return Environment(set);
    }

    GameRun Run(const std::vector<std::string>& args, std::map<std::string, std::string> extra = {}) const {
        return RunProgram(QB_GAME_EXE, args, Env(std::move(extra)));
    }

    static std::string ReadFile(const std::filesystem::path& path) {
        // A file that can't be opened reads as an empty string, so its existence needs a check of
        // its own.
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

}  // namespace qb::testing
