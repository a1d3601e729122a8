#pragma once
// More of the game's screen transitions: the scene-change curtain, a sound with a screen, the
// blur of a screen's own "Blur" child, bringing panels in front of a fade panel, and swapping
// the goods the top panel shows.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/component.h"
#include "ui/framework/transitions.h"
#include "ui/goods/top_panel.h"

namespace qb::engine {
class AudioClip;
class Image;
class SkeletonAnimation;
}  // namespace qb::engine

namespace qb {

/// A skeletal curtain closing over the screen while it fades in, opening while it fades out; a
/// sticker pops with it. Finishes when both the fade and the curtain's animation have ended.
class CurtainTransitionSO : public TransitionSO {
public:
    static constexpr const char* kOpen = "open";
    static constexpr const char* kClosing = "closing";

    engine::Handle<engine::SkeletonAnimation> curtains;  ///< found on each Animate
    engine::Handle<engine::Image> sticker;               ///< found on each Animate
    std::string _curtainObjectName = "Curtains";
    std::string _imageObjectName = "Sticker";
    float duration = 0.5f;  ///< seconds
    bool _isOut = false;

    void IsOut(bool value) override { _isOut = value; }
    /// Any failure on the way finishes at once.
    void Animate(engine::Transform* target, std::function<void()> finish) override;
    /// Completes the fade and the sticker and clears the curtain's track (which ends it).
    void Complete(engine::Transform* target) override;

    /// The first descendant named `name`, depth first in child order, entering active children only.
    static engine::Transform* FindActiveDescendant(engine::Transform* root, const std::string& name);

private:
    void Start(engine::Transform* target, const std::function<void()>& event);
};

/// Plays a sound on the screen's audio source (added when missing) and finishes at once.
class PlaySoundTransitionSO : public TransitionSO {
public:
    bool isOutAnimation = false;
    std::shared_ptr<engine::AudioClip> _audioClip;
    /// Used when no clip is set: a clip registered with the audio system under that name.
    std::string clipName;
    float volume = 1.f;

    void IsOut(bool value) override { isOutAnimation = value; }
    void Animate(engine::Transform* target, std::function<void()> finish) override;
    void Complete(engine::Transform* target) override { (void)target; }
};

/// A blur on the screen's child "Blur" (its image's material): blurs in, clears out.
class BlurWidgetTransition : public TransitionBehaviour {
public:
    bool isOutAnimation = false;
    float duration = 0.5f;
    int ease = 1;

    void IsOut(bool value) override { isOutAnimation = value; }
    /// Without a "Blur" child with an image: finishes at once.
    void Animate(engine::Transform* target, std::function<void()> finish) override;
    void Complete(engine::Transform* target) override { (void)target; }
    std::string TypeName() const override { return "BlurWidgetTransition"; }
};

/// Marks the parts of a panel whose images fade while another panel is brought over it.
class PanelToTopElementToHide : public engine::Behaviour {
public:
    std::string TypeName() const override { return "PanelToTopElementToHide"; }
};

/// Moves listed panels across a fade panel (to the sibling index the fade panel has) and switches
/// their interaction: in brings them over it and makes them inert, out puts them back once no
/// screen that brought them over is still up.
class SwitchPanelsOrderTransitionSO : public TransitionSO {
public:
    std::vector<std::string> _panels;  ///< panel screen ids
    std::string _fadePanel;            ///< empty: nothing is reordered
    float _duration = 0.15f;           ///< seconds
    bool isOutAnimation = false;

    void IsOut(bool value) override { isOutAnimation = value; }
    void Animate(engine::Transform* target, std::function<void()> finish) override;
    void Complete(engine::Transform* target) override;

private:
    void Reorder(engine::Transform* target, bool out) const;
    /// The screens whose in brought the panels over (shared by the copies a wait keeps).
    std::shared_ptr<std::vector<engine::Handle<engine::Transform>>> _showing =
        std::make_shared<std::vector<engine::Handle<engine::Transform>>>();
};

/// Swaps which goods "TopPanel" shows while the screen is up; finishes at once.
class SwitchTopPanelGoodsTransitionSO : public TransitionSO {
public:
    float _duration = 0.15f;  ///< seconds for both halves together
    TopPanelGoodsType _show = TopPanelGoodsType::Hearts;
    TopPanelGoodsType _hide = TopPanelGoodsType::Diamonds;
    bool isOutAnimation = false;

    void IsOut(bool value) override { isOutAnimation = value; }
    void Animate(engine::Transform* target, std::function<void()> finish) override;
    void Complete(engine::Transform* target) override;
};

/// The transitions above from their settings ("curtain", "sound", "panelsOrder",
/// "topPanelGoods"); null for another kind. Bad values are logged and keep their defaults.
TransitionPtr GameTransitionFromJson(const std::string& kind, const nlohmann::json& json);

/// Gives the splash panel the curtain's halves, its skeleton ("Curtains") and the sticker.
void AddSplashCurtain(engine::Transform* panel);

}  // namespace qb
