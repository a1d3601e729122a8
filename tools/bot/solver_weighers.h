#pragma once
// The solver's weighers: each writes a weight per uncovered tile, the search adds them up and
// plays the tiles by layer, weight and freed count. Minus infinity forbids a move.
#include <limits>
#include <memory>
#include <vector>

namespace qb::bot {

class Solver;
class BotField;

struct SolverWeights {
    static constexpr float Strong = 2.0f;
    static constexpr float Medium = 0.75f;
    static constexpr float Weak = 0.5f;
    static constexpr float NoMove = -std::numeric_limits<float>::infinity();
};

class FeatureWeigherBase {
public:
    explicit FeatureWeigherBase(Solver& solver);
    virtual ~FeatureWeigherBase() = default;
    void WipePreviousWeights();
    /// frontier: the available tiles in ascending index, locked ones included.
    virtual void Process(const std::vector<int>& frontier) = 0;
    const std::vector<float>& Weights() const { return weights_; }

protected:
    BotField& field();
    Solver& solver_;
    std::vector<float> weights_;
};

/// Reachable tiles of the most promising colour, by how cheaply they complete a triple.
class RegularWeighter final : public FeatureWeigherBase {
public:
    using FeatureWeigherBase::FeatureWeigherBase;
    void Process(const std::vector<int>& frontier) override;
    const std::vector<int>& potentials() const { return potentials_; }
    const std::vector<int>& parentsCount() const { return parentsCount_; }

private:
    void CachePotentialTiles(const std::vector<int>& candidates, int maxParents);
    std::vector<int> potentials_;
    std::vector<int> parentsCount_;
    // Scratch of CachePotentialTiles, kept between steps.
    std::vector<std::vector<int>> parents_;
    std::vector<char> reached_, locked_, pending_;
    std::vector<int> queue_, merged_, own_;
};

/// Tiles that match next to a shelf box on the tray, or the boxes themselves.
class ShelfBoxWeigher final : public FeatureWeigherBase {
public:
    using FeatureWeigherBase::FeatureWeigherBase;
    void Process(const std::vector<int>& frontier) override;
};

/// Unlocked flippers, Strong, when the count test holds.
class FlipperWeigher final : public FeatureWeigherBase {
public:
    using FeatureWeigherBase::FeatureWeigherBase;
    void Process(const std::vector<int>& frontier) override;
};

/// Open flycatchers on the frontier: Weak (a closed one locks its tile).
class FlycatcherWeigher final : public FeatureWeigherBase {
public:
    using FeatureWeigherBase::FeatureWeigherBase;
    void Process(const std::vector<int>& frontier) override;
};

/// Open curtains on the frontier: Weak.
class CurtainWeigher final : public FeatureWeigherBase {
public:
    using FeatureWeigherBase::FeatureWeigherBase;
    void Process(const std::vector<int>& frontier) override;
};

/// Unlocked pickaxes: Strong with a rock to break, else NoMove.
class PickaxeWeigher final : public FeatureWeigherBase {
public:
    using FeatureWeigherBase::FeatureWeigherBase;
    void Process(const std::vector<int>& frontier) override;
};

/// Every nailed rock on the frontier: NoMove.
class RockLockedWeigher final : public FeatureWeigherBase {
public:
    using FeatureWeigherBase::FeatureWeigherBase;
    void Process(const std::vector<int>& frontier) override;
};

/// The weighers' totals for the frontier (n entries; off the frontier 0).
std::vector<float> PrepareWeights(const std::vector<std::unique_ptr<FeatureWeigherBase>>& weighers,
                                  const std::vector<int>& frontier, int tileCount);

}  // namespace qb::bot
