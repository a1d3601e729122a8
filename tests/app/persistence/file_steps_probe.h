#pragma once
// File-step seams for the save writer's tests: one that records each step it passes to the real
// file system, and one that can stop the writer at a chosen step (for a kill there).
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/persistence/file_steps.h"

namespace qb::testing {

/// Passes every step to the real file system and records it as "<step> <file name>"; a run of
/// writes is one "write" entry. Calls `at(step)` before each step when set.
class RecordingFileSteps : public IFileSteps {
public:
    std::vector<std::string> Steps() {
        std::lock_guard lock(_mutex);
        return _steps;
    }
    std::vector<std::thread::id> Threads() {
        std::lock_guard lock(_mutex);
        return _threads;
    }
    /// Runs before each step, with the entry the step records.
    std::function<void(const std::string&)> at;
    /// Largest number of bytes one Write passes on (small: more steps inside the write).
    std::size_t chunk = 0;

    int Open(const std::string& path) override {
        Note("open " + Name(path));
        const int fd = Real().Open(path);
        std::lock_guard lock(_mutex);
        _names[fd] = Name(path);
        return fd;
    }
    long Write(int fd, const std::uint8_t* data, std::size_t size) override {
        Note("write " + NameOf(fd), true);
        return Real().Write(fd, data, chunk == 0 ? size : std::min(size, chunk));
    }
    int Sync(int fd) override {
        Note("sync " + NameOf(fd));
        return Real().Sync(fd);
    }
    int Close(int fd) override {
        Note("close " + NameOf(fd));
        return Real().Close(fd);
    }
    int Rename(const std::string& from, const std::string& to) override {
        Note("rename " + Name(from) + " " + Name(to));
        return Real().Rename(from, to);
    }
    int SyncFolder(const std::string& folder) override {
        Note("sync folder");
        return Real().SyncFolder(folder);
    }
    int Remove(const std::string& path) override {
        Note("remove " + Name(path));
        return Real().Remove(path);
    }
    int MakeFolder(const std::string& folder) override { return Real().MakeFolder(folder); }
    bool Exists(const std::string& path) override { return Real().Exists(path); }

private:
    static IFileSteps& Real() { return PosixFileSteps(); }
    static std::string Name(const std::string& path) { return std::filesystem::path(path).filename().string(); }
    std::string NameOf(int fd) {
        std::lock_guard lock(_mutex);
        return _names[fd];
    }
    void Note(const std::string& step, bool merge = false) {
        if (at) at(step);
        std::lock_guard lock(_mutex);
        if (!(merge && !_steps.empty() && _steps.back() == step)) _steps.push_back(step);
        _threads.push_back(std::this_thread::get_id());
    }

    std::mutex _mutex;
    std::vector<std::string> _steps;
    std::vector<std::thread::id> _threads;
    std::map<int, std::string> _names;
};

}  // namespace qb::testing
