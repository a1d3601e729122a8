#pragma once
// The options assets of the two kinds of scene, as the options context holds them.

namespace qb {

/// Marker of a map scene's options asset.
class IBuilderOptions {
public:
    virtual ~IBuilderOptions() = default;
};

/// The core scene's options asset.
class IDevoVarizOptions {
public:
    virtual ~IDevoVarizOptions() = default;
    /// First level index of the core scene.
    virtual int startLevel() const = 0;
    /// Last level index of the default level pack.
    virtual int maxLevel() const = 0;
};

}  // namespace qb
