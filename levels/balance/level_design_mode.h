#pragma once
// Level-design mode: the game was started for one chosen level ("--levelindex"). The pack then
// maps numbers onto its list without the repeat range, and the balance uses only its table.
namespace qb {

/// "--levelindex" is among the launch arguments (or a test forced the mode).
bool IsLevelDesignMode();

/// Forces the mode on or off for a scope (tests, tools).
class ScopedLevelDesignMode {
public:
    explicit ScopedLevelDesignMode(bool on);
    ~ScopedLevelDesignMode();
    ScopedLevelDesignMode(const ScopedLevelDesignMode&) = delete;
    ScopedLevelDesignMode& operator=(const ScopedLevelDesignMode&) = delete;

private:
    int previous_;
};

}  // namespace qb
