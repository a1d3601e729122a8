#pragma once
// The automove: a bonus tile that plays the end of a level for the player. Every level carries
// one hidden automove tile; it is brought onto the field when the end is in sight (no obstacles or
// locks, at least seven coloured tiles, and the tray can take every tile left or every tile left
// is uncovered). Tapped, it flies to the field's centre and then plays field tiles one by one at a
// fixed rhythm, preferring the colour the tray holds most of, until nothing can be played.
#include <functional>
#include <memory>
#include <string>

#include "board/field/field_interfaces.h"
#include "board/framework/feature_algorithm.h"
#include "board/framework/feature_kind.h"
#include "features/bonus/bonus_feature_model.h"
#include "features/bonus/bonus_pawn.h"

namespace qb {

inline bool HasAutomove(ITileModel& m) {
    static const FeatureTag tag("IAutomoveFeature");
    return m.Tags().Has(tag);
}

class AutomoveAlgorithm final : public FeatureAlgorithm {
public:
    static inline const std::string kTypeName = "AutomoveAlgorithm";
    const std::string& TypeName() const override { return kTypeName; }

    /// The tile waits hidden, parked far to the side of the field, until it is brought in.
    void Init(ITileFeature* feature, IField* field, ITile* tile) const override;
    /// Leaves the field, holds it (keyed by this algorithm) and plays; a pickaxe passes over it.
    void ActivateAction(ITileFeature* feature, IField* field, ITile* tile, const ActivateReason* reason) const override;

    /// Called every frame while the field is active (from the unlock level on).
    static void CreateAutomoveIfNeeded(IField* field);
    static bool CanStartAutomove(IField* field);
    /// The lowest free cell of the field's grid, as far right as possible (z 0).
    static Vec3 FindBestPos(IField* field, ITile* tile);
    bool Begin(IField* field) const;
    /// One play; false when nothing could be played.
    bool ActivateOne(IField* field) const;
    /// Releases the field once no shown coloured tile moves.
    void Finish(IField* field) const;
    static bool AreTilesStatic(IField* field);
};

class IAutomoveFeature : public ITileFeature {
public:
    virtual void Appear() = 0;
    virtual void Animate(std::function<bool()> activateOne) = 0;
    virtual void DestroyFeature(float delay) = 0;
};

/// The updater: one play each time its timer has counted `_speed` seconds, waiting while the
/// tray is busy and full.
class AutomovePlayer {
public:
    float _speed = 0.27f;

    /// The first play comes in the first frame.
    explicit AutomovePlayer(std::function<bool()> activateOne, float speed = 0.27f)
        : _speed(speed), _activateOne(std::move(activateOne)), _timer(speed) {}
    /// One frame; false once a play found nothing (the player is done).
    bool Update(float dt, bool trayAtRest, bool trayHasFreeSpace);
    bool done() const { return done_; }

private:
    std::function<bool()> _activateOne;
    float _timer;
    bool done_ = false;
};

/// The automove on a tile model. Without a pawn factory it acts at once; the player is stepped by
/// whoever drives the field (the view's updater, or a test).
class AutomoveFeatureModel : public BonusFeatureModel<IAutomoveFeature> {
public:
    AutomoveFeatureModel(IField* field = nullptr, ITile* tile = nullptr, IBonusPawnFactory* pawns = nullptr)
        : BonusFeatureModel<IAutomoveFeature>(field, tile, pawns) {}

    IFeatureAlgorithm* Algorithm() override;
    const FeatureKind& Kind() const override { return feature_kinds::Automove(); }
    void StartLevelAction(float) override;
    void ActivateAction(const ActivateReason* reason) override { Algorithm()->ActivateAction(this, field_, tile_, reason); }
    void EndLevelAction(float delay) override { DestroyFeature(delay); }

    void Appear() override;
    void Animate(std::function<bool()> activateOne) override;
    /// Waits for a running appearance to end first.
    void DestroyFeature(float delay) override;

    bool IsAppeared() const { return appeared_; }
    AutomovePlayer* player() { return player_.get(); }
    /// Seconds between two plays.
    float speed = 0.27f;

protected:
    /// Starts the appearance; the model has none and has appeared at once.
    virtual void BeginAppearance() { OnAppear(); }
    void OnAppear();
    /// The player exists from now on (a view starts stepping it).
    virtual void OnPlayerStarted() {}
    virtual void OnPlayerStopped() {}
    void StartPlayer(std::function<bool()> activateOne);

    std::unique_ptr<AutomovePlayer> player_;
    bool appearing_ = false;
    bool appeared_ = false;
    std::function<void()> onAppeared_;
};

}  // namespace qb
