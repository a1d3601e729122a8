#pragma once
// The shelf box (a cookie): a colourless obstacle tapped into the tray like a plain tile. In the
// tray it never matches; the first triple matched right beside it destroys it.
#include <string>
#include <vector>

#include "board/field/field_interfaces.h"
#include "board/framework/feature_algorithm.h"
#include "board/framework/feature_kind.h"
#include "core/base/event.h"
#include "features/rock/rock_algorithm.h"

namespace qb {

inline bool HasShelfBox(ITileModel& m) {
    static const FeatureTag tag("IShelfBoxFeature");
    return m.Tags().Has(tag);
}

class IShelfBoxFeature : public ITileFeature {
public:
    virtual void DestroyShelfBox(float delay) = 0;
};

class ShelfBoxAlgorithm final : public FeatureAlgorithm {
public:
    static inline const std::string kTypeName = "ShelfBoxAlgorithm";
    const std::string& TypeName() const override { return kTypeName; }
    /// As the flying stone: a pickaxe breaks it, anything else collects it.
    void ActivateAction(ITileFeature* feature, IField* field, ITile* tile, const ActivateReason* reason) const override;
    /// A matched tile right beside the box (index distance 1, as the tray stood at the match):
    /// the collector destroys the box and the answer is true.
    static bool OnTilesMatched(ITileCollector* collector, ITileModel* box, const std::vector<ITileModel*>& matched);
};

/// The shelf box on a tile model: it listens to the tray's matches while it sits there.
class ShelfBoxFeatureModel : public StoneFeatureModel<IShelfBoxFeature> {
public:
    ShelfBoxFeatureModel(IField* field = nullptr, ITile* tile = nullptr) : StoneFeatureModel<IShelfBoxFeature>(field, tile) {}

    IFeatureAlgorithm* Algorithm() override;
    const FeatureKind& Kind() const override { return feature_kinds::ShelfBox(); }
    void ActivateAction(const ActivateReason* reason) override { Algorithm()->ActivateAction(this, field_, tile_, reason); }
    void EndLevelAction(float delay) override { DestroyShelfBox(delay); }
    void DestroyShelfBox(float delay) override { HideStone(delay); }

    /// Hides the field tile and remembers the tray; it listens to the tray's matches at once,
    /// or once its tray tile has landed when a view waits for that.
    void CollectedWith(ITileCollector* collector) override;
    /// Listens to the remembered tray's matches (once).
    void SubscribeToCollector();
    void DroppedFromCollector(ITileCollector*) override { UnsubscribeFromCollector(); }
    /// The tray destroyed it for another reason.
    void OnDestroyedInCollector() { UnsubscribeFromCollector(); }
    /// The level goes on after a loss: a box in the tray goes.
    void OnLevelContinue();
    void UnsubscribeFromCollector();
    ITileCollector* collector() const { return collector_; }
    bool listening() const { return token_ != 0; }

protected:
    /// A match in the tray; true when it destroyed the box.
    virtual bool OnTilesMatched(const std::vector<ITileModel*>& matched);

    ITileCollector* collector_ = nullptr;
    Event<const std::vector<ITileModel*>&>::Token token_ = 0;
    /// A tray tile of the box is on its way: matches are heard from its landing on.
    bool waitsForLanding_ = false;
};

}  // namespace qb
