#pragma once
// The race's part of the keep-playing offer after a lost level
// ("LevelCleanupLoseCompetitionProgress"): how many of the race's items giving up takes away.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace qb {

class ScreenFactoryRegistry;
namespace engine {
class Text;
}

class CompetitionLoseProgressWidget : public engine::Behaviour {
public:
    static constexpr const char* kDecorator = "CompetitionLoseProgressWidget";
    static constexpr const char* kScreen = "LevelCleanupLoseCompetitionProgress";

    engine::Handle<engine::Text> _tileIcon;
    engine::Handle<engine::Text> _score;

    /// Shows the race's item and the items collected on this level; without a race, nothing changes.
    void Refresh();
    void OnEnable() override { Refresh(); }
    std::string TypeName() const override { return "CompetitionLoseProgressWidget"; }
};

/// Puts the widget on the offer's frame whenever the offer is built.
void PlaceCompetitionLoseProgressWidget(ScreenFactoryRegistry& registry);

}  // namespace qb
