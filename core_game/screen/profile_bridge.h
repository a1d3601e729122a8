#pragma once
// What the core scene's bridge to the profile reads and writes for the developer's panels and
// the mini shop: the current profile's level and diamonds.
namespace qb {

class Contexts;

class ProfileBridge {
public:
    /// contexts may be null: there is no profile then.
    explicit ProfileBridge(Contexts* contexts) : contexts_(contexts) {}

    /// The current profile's PermLevel; -1 without a current profile or without a level.
    int debugCurrentLevel() const;
    /// Sets the current profile's PermLevel (added when missing); logged and ignored without a
    /// current profile.
    void debugCurrentLevel(int value);
    /// The current profile's diamonds; 0 without a current profile or a diamonds component.
    int DiamondsAmount() const;

private:
    Contexts* contexts_;
};

}  // namespace qb
