#pragma once
// The opener that brings the race's strip ("ShortCompetitionPanel") along with the screen that
// carries it (the level-win celebration), one frame after the screen starts to show, and takes
// it away as the screen hides.
//
//   PlaceShortCompetitionPanelOpeners(ScreenFactoryRegistry::Default());
#include <string>

#include "ui/widgets/screen_openers.h"

namespace qb {

class ScreenFactoryRegistry;

class ShortCompetitionPanelOpener : public Vellmark::BottomPanelOnScreenOpener {
public:
    static constexpr const char* kDecorator = "ShortCompetitionPanelOpener";
    /// The screens that carry the opener.
    static constexpr const char* kScreens[] = {"LevelCelebrationPopup"};

    void OnScreenWillShow() override { _showNextFrame = true; }
    void OnScreenWillHide() override;
    void Update() override;
    std::string TypeName() const override { return "ShortCompetitionPanelOpener"; }

protected:
    /// A race offered, running or just finished: before its start the strip offers the start
    /// button.
    bool NeedShowPanel() override;
    IUIPanelController* ShowPanel() override;
    /// The strip itself; the panel's root spans the screen.
    engine::RectTransform* DrawnPart(engine::RectTransform* panelRoot) const override;

private:
    bool _showNextFrame = false;
};

/// The screens of `ShortCompetitionPanelOpener::kScreens` get the opener when they are built.
void PlaceShortCompetitionPanelOpeners(ScreenFactoryRegistry& registry);
/// No screen gets it any more.
void RemoveShortCompetitionPanelOpeners(ScreenFactoryRegistry& registry);

}  // namespace qb
