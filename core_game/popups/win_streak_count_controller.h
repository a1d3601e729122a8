#pragma once
// The win streak against the gift threshold: a bar filled by the levels won in a row, a mark
// that lights once the gift is earned, and the count as text. It follows the current player's
// streak as it changes while shown.
#include <string>

#include "model/profile/ProfileComponents.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace qb {

class Slider;

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class WinStreakCountController final : public engine::Behaviour,
                                       public IWinStreakListener,
                                       public IWinStreakRemovedListener {
public:
    /// All optional.
    engine::Handle<Slider> _progressBar;
    engine::Handle<engine::GameObject> _checkerOff;
    engine::Handle<engine::GameObject> _checkerOn;
    /// "count/goal" from the "winStreak" strings.
    engine::Handle<engine::Text> _progressText;

    void Start() override;
    void OnDestroy() override;
    /// The count against the gift threshold.
    void Show(int count);
    void OnWinStreak(ProfileEntity* entity, int count) override;
    void OnWinStreakRemoved(ProfileEntity* entity) override;

    int shown() const { return shown_; }
    std::string TypeName() const override { return "WinStreakCountController"; }

private:
    void StopListening();
    ProfileEntity* listening_ = nullptr;
    int shown_ = -1;
};

}  // namespace qb
