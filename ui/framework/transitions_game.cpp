/*
 * Animates extra effects for a screen coming in or going out, and builds some of these transitions
 * from JSON settings. The direction flag must be set before Animate, which reads it to choose
 * start values, end values and order, then works on the screen's transform and reports through a
 * finish callback. Where several events could end an animation, the callback sits in a shared slot
 * that Once empties on first use. Tweens reach their objects through handles or weak pointers, so
 * one that outlives its object does nothing. Sequences that carry the screen's transform as their
 * target can be ended early by Complete, which kills by that key.
 */
#include "ui/framework/transitions_game.h"

#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/base/log.h"
#include "platform/engine/animation.h"
#include "platform/engine/audio.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/material.h"
#include "platform/engine/skeleton/skeleton_animation.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/tween/tween.h"
#include "ui/framework/ui_builders.h"
#include "ui/framework/ui_frame.h"
#include "ui/widgets/ui_skeleton.h"

namespace qb {

using engine::CanvasGroup;
using engine::GameObject;
using engine::Handle;
using engine::Transform;
using tween::Tweens;

namespace {

constexpr const char* kTag = "UI";

using Action = std::shared_ptr<std::function<void()>>;

// Runs the action at most once among all holders of the same pointer. Completion and kill handlers
// share one slot, so whichever comes first wins and the other finds it empty. A null pointer or an
// empty function is ignored.
void Once(const Action& action) {
    if (!action || !*action) return;
    // The function is moved out and the slot cleared before the call, so an action that triggers
    // its own handler again finds nothing to run.
    std::function<void()> run = std::move(*action);
    *action = nullptr;
    run();
}

// Searches the target and its parents for the frame, inactive ones included, so it also works for
// a screen that is already switched off. Null when the target is null or no frame is above it.
UIFrame* FrameOf(Transform* target) {
    return target != nullptr ? target->gameObject()->GetComponentInParent<UIFrame>(true) : nullptr;
}

// Tweens one float property of a material from its present value. The lambdas hold a weak pointer,
// so a running tween does not keep the material alive; once it has gone, the getter gives 0 and
// the setter does nothing.
tween::TweenPtr FloatTo(const engine::MaterialPtr& m, const std::string& key, float to, float duration) {
    std::weak_ptr<engine::Material> weak = m;
    auto t = Tweens::To<float>(
        [weak, key]() {
            auto mat = weak.lock();
            return mat ? mat->GetFloat(key) : 0.f;
        },
        [weak, key](const float& v) {
            if (auto mat = weak.lock()) mat->SetFloat(key, v);
        },
        to, duration);
    // The tween is keyed by the material, not by the screen, so killing the screen's tweens does
    // not touch it.
    t->SetTarget(m.get());
    return t;
}

// Fades from the group's alpha at the start, so a caller that needs a fixed starting value must
// set it beforehand. No target is set here: the caller puts the tween into a sequence that has
// one.
tween::TweenPtr AlphaTo(CanvasGroup* group, float to, float duration) {
    Handle<CanvasGroup> g(group);
    return Tweens::To<float>([g]() { return g.get() ? g->alpha() : 0.f; },
                             [g](const float& a) {
                                 if (CanvasGroup* c = g.get()) c->alpha(a);
                             },
                             to, duration);
}

// Scales evenly, reading x as the start and writing the same value to all three axes; differing
// axes would be levelled at the first step.
tween::TweenPtr ScaleTo(Transform* t, float to, float duration) {
    Handle<Transform> h(t);
    return Tweens::To<float>([h]() { return h.get() ? h->localScale().x : 0.f; },
                             [h](const float& s) {
                                 if (Transform* tr = h.get()) tr->localScale({s, s, s});
                             },
                             to, duration);
}

}  // namespace

// ---- curtain --------------------------------------------------------------------------------

Transform* CurtainTransitionSO::FindActiveDescendant(Transform* root, const std::string& name) {
    // The root itself is not matched, only what lies under it. An inactive child is passed over
    // with its whole subtree, so a hidden curtain counts as absent.
    if (root == nullptr) return nullptr;
    for (int i = 0; i < root->childCount(); ++i) {
        Transform* child = root->GetChild(i);
        if (child == nullptr || !child->gameObject()->activeSelf()) continue;
        if (child->gameObject()->name() == name) return child;
        if (Transform* found = FindActiveDescendant(child, name)) return found;
    }
    return nullptr;
}

void CurtainTransitionSO::Animate(Transform* target, std::function<void()> finish) {
    auto once = std::make_shared<std::function<void()>>(std::move(finish));
    // The finish waits for two events: the fade's end and the curtain's.
    auto events = std::make_shared<int>(0);
    // Counts towards two and then finishes. Start must therefore make sure that each of the two
    // parts reports exactly once, even when the curtain is absent: one missing report would leave
    // the finish hanging, and a double one would end the transition early.
    auto event = [events, once] {
        if (++*events == 2) Once(once);
    };
    try {
        if (target == nullptr) throw std::runtime_error("no target");
        Start(target, event);
    } catch (const std::exception& e) {
        Log::Error(kTag, std::string("[CurtainTransition] ") + e.what());
        // The slot is emptied here, so events from tweens that were started before the exception
        // can still bring the count to two without finishing a second time.
        Once(once);
    }
}

void CurtainTransitionSO::Start(Transform* target, const std::function<void()>& event) {
    Transform* image = FindActiveDescendant(target, _imageObjectName);
    Transform* curtain = FindActiveDescendant(target, _curtainObjectName);
    // Both lookups are optional. Without a sticker the pop is left out; without a curtain its
    // event is reported straight away and the fade alone decides the end.
    sticker = image ? image->gameObject()->GetComponent<engine::Image>() : nullptr;
    curtains = curtain ? curtain->gameObject()->GetComponent<engine::SkeletonAnimation>() : nullptr;

    const bool out = _isOut;
    const std::string animation = out ? kOpen : kClosing;
    // One pair of values drives both the fade and the sticker: in runs from 0 to 1, out from 1 to
    // 0.
    const float from = out ? 1.f : 0.f;
    const float to = out ? 0.f : 1.f;

    CanvasGroup* group = target->gameObject()->GetComponent<CanvasGroup>();
    if (group == nullptr) group = target->gameObject()->AddComponent<CanvasGroup>();
    // Set before the tween is made, so the fade covers the full range even if an earlier one
    // stopped halfway.
    group->alpha(from);
    auto fade = Tweens::NewSequence();
    auto alpha = AlphaTo(group, to, duration);
    alpha->SetEase(tween::Ease::OutQuart);
    fade->Append(alpha);
    // The screen's transform is the key by which Complete finds this sequence.
    fade->SetTarget(target);
    // A killed fade (the screen went) still counts as its end, so the finish is never lost.
    auto fadeDone = std::make_shared<std::function<void()>>(event);
    // The fade has its own slot around the event. If a completed sequence is also reported as
    // killed, the second call finds the slot empty; calling the event directly could count the
    // fade twice and finish before the curtain has ended.
    fade->OnComplete([fadeDone] { Once(fadeDone); });
    fade->OnKill([fadeDone] { Once(fadeDone); });

    if (engine::Image* s = sticker.get()) {
        Transform* st = s->transform();
        st->localScale({from, from, from});
        auto pop = Tweens::NewSequence();
        // The sticker waits for the first third and grows or shrinks over the other two, ending
        // together with the fade: with a duration of 0.6 that is 0.2 seconds of waiting and 0.4 of
        // scaling. It reports no event, so the finish does not depend on it.
        pop->AppendInterval(duration / 3.f);
        auto grow = ScaleTo(st, to, duration * 2.f / 3.f);
        grow->SetEase(tween::Ease::OutBack);
        pop->Append(grow);
        pop->SetTarget(target);
    }

    engine::SkeletonAnimation* sk = curtains.get();
    skeleton::TrackEntry* entry = nullptr;
    if (sk != nullptr) {
        // Ends whatever an earlier run left on the track. That entry reports to its own run's
        // counter, not to this one.
        sk->AnimationState().ClearTrack(0);
        entry = sk->AnimationState().SetAnimation(0, animation, false);
    }
    if (entry == nullptr) {
        // There is no curtain animation to wait for, so its half of the count is given now.
        event();
        return;
    }
    const float length = entry->animation().duration;
    // Fits the animation into the transition's duration: one of 1 second with a duration of 0.5
    // plays at a scale of 2 and ends with the fade. A duration of 0 or less keeps the animation's
    // own speed and avoids a division by zero.
    entry->timeScale = duration > 0.f ? length / duration : 1.f;
    auto curtainDone = std::make_shared<std::function<void()>>(event);
    // An entry may complete or be ended from outside, as when Complete clears the track. Both
    // handlers share one slot, so the curtain counts once either way.
    entry->Complete = [curtainDone](skeleton::TrackEntry&) { Once(curtainDone); };
    entry->End = [curtainDone](skeleton::TrackEntry&) { Once(curtainDone); };
}

void CurtainTransitionSO::Complete(Transform* target) {
    // This gives the fade's event and the cleared track gives the curtain's, so a running
    // transition reaches its finish inside this call.
    if (target != nullptr) Tweens::Kill(target, true);
    if (engine::SkeletonAnimation* sk = curtains.get()) sk->AnimationState().ClearTrack(0);
}

namespace {
/// The curtain's skeleton is made for a portrait screen (1080 units wide); a wider screen
/// stretches the rig, so that the halves meet across the whole width and leave it when open.
class CurtainFit final : public engine::Behaviour {
public:
    static constexpr float kDesignWidth = 1080.f;
    CurtainFit() { executionOrder(1001); }  // after the bones have placed the halves
    void LateUpdate() override {
        auto* rig = dynamic_cast<engine::RectTransform*>(transform());
        if (rig == nullptr) return;
        // A rig 1920 units wide gets a scale of about 1.78, one of 900 stays at 1, so narrow
        // screens are not squeezed. Only x is stretched; the cloth is tall enough as it is.
        const float k = std::max(1.f, rig->rect().width / kDesignWidth);
        // Writes only on a change, so the transform is left alone in frames where the width is
        // steady.
        if (rig->localScale().x != k) rig->localScale({k, 1.f, 1.f});
    }
    std::string TypeName() const override { return "CurtainFit"; }
};
}  // namespace

void AddSplashCurtain(Transform* panel) {
    if (panel == nullptr) return;
    // The curtain's skeleton moves its halves; it draws nothing of its own in the UI.
    engine::RectTransform* rig = ui::StretchRect("Curtains", panel);
    auto* sk = rig->gameObject()->AddComponent<engine::SkeletonAnimation>();
    sk->skeletonDataAsset("skeletons/curtain.json");
    sk->AnimationName("");
    rig->gameObject()->AddComponent<UISkeletonBones>();
    rig->gameObject()->AddComponent<CurtainFit>();
    const engine::Color cloth = engine::Color::FromBytes(142, 36, 52);
    // The halves start open, out of sight; their bones move them. The cloth stays opaque while
    // the panel fades: a see-through cloth opening over the scene reads as a stripe down the
    // screen, not as a curtain.
    for (auto [half, x] : {std::pair{"left", -1300.f}, std::pair{"right", 1300.f}}) {
        // At 700 wide and centred 1300 from the middle, a half covers 950 to 1650, well outside
        // the 540 units of half the design width. CurtainFit scales these offsets with the rig, so
        // they stay outside on wider screens too.
        engine::RectTransform* r = ui::AnchoredRect(half, rig, {0.5f, 0.5f}, {x, 0.f}, {700.f, 4000.f});
        ui::AddImage(r, cloth, false);
        r->gameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups(true);
    }
    // A child of the panel and not of the rig, so the widening does not distort it. Being added
    // after the rig, it is drawn over the cloth.
    engine::RectTransform* badge = ui::AnchoredRect("Sticker", panel, {0.5f, 0.55f}, {0.f, 0.f}, {260.f, 260.f});
    ui::AddImage(badge, engine::Color::FromBytes(255, 196, 64), false)->sprite(engine::ArtKit::Circle(256, engine::Color::white()));
    ui::AddLabel(ui::StretchRect("Face", badge), "🐱", 150.f);
}

// ---- sound ----------------------------------------------------------------------------------

void PlaySoundTransitionSO::Animate(Transform* target, std::function<void()> finish) {
    // A clip set directly wins over the name, which is looked up only when there is none.
    std::shared_ptr<engine::AudioClip> clip = _audioClip;
    if (!clip && !clipName.empty()) clip = engine::AudioSystem::Current().GetClip(clipName);
    if (target != nullptr && clip) {
        auto* source = target->gameObject()->GetComponent<engine::AudioSource>();
        if (source == nullptr) source = target->gameObject()->AddComponent<engine::AudioSource>();
        source->PlayOneShot(clip, volume);
    }
    // Called whether or not anything was played, and without waiting for the sound, so a missing
    // clip cannot hold up the screen.
    if (finish) finish();
}

// ---- blur child -----------------------------------------------------------------------------

void BlurWidgetTransition::Animate(Transform* target, std::function<void()> finish) {
    auto once = std::make_shared<std::function<void()>>(std::move(finish));
    Transform* child = target != nullptr ? target->Find("Blur") : nullptr;
    engine::Image* image = child != nullptr ? child->gameObject()->GetComponent<engine::Image>() : nullptr;
    if (image == nullptr) {
        Once(once);
        return;
    }
    // A material is made only when the image has none and then stays on it, so a later out
    // continues from the values that the in left behind.
    if (!image->material()) image->material(engine::Material::Create("Blur"));
    engine::MaterialPtr material = image->material();
    tween::TweenPtr fade;
    if (!isOutAnimation) {
        // Both values are reset so that each in starts unblurred. The out has no such reset and
        // fades from wherever the blur stands, even if the in was cut short.
        material->SetFloat("_Size", 0.f);
        material->SetFloat("_Opacity", 0.f);
        FloatTo(material, "_Size", 3.f, duration)->SetEase(tween::EaseFromInt(ease));
        fade = FloatTo(material, "_Opacity", 0.3f, duration);
        fade->SetEase(tween::EaseFromInt(ease));
    } else {
        FloatTo(material, "_Size", 0.f, duration);
        fade = FloatTo(material, "_Opacity", 0.f, duration);
    }
    // Only the opacity tween reports the end; the size tween has the same duration and needs no
    // handler of its own.
    fade->OnComplete([once] { Once(once); });
    fade->OnKill([once] { Once(once); });
}

// ---- panels over a fade ---------------------------------------------------------------------

namespace {
// Gives the panel only if its controller uses the plain PanelProperties; an unknown id or a panel
// with a properties type of its own yields null, which callers skip.
PanelController<PanelProperties>* PlainPanel(UIFrame* frame, const std::string& id) {
    if (frame == nullptr || id.empty()) return nullptr;
    return dynamic_cast<PanelController<PanelProperties>*>(frame->GetPanel(id));
}
}  // namespace

// Applies one side of the switch to every listed panel. Here out means putting panels back under
// the fade panel and making them usable again; false brings them over it and makes them inert.
// Without a frame or a fade panel nothing changes.
void SwitchPanelsOrderTransitionSO::Reorder(Transform* target, bool out) const {
    if (_fadePanel.empty()) return;
    UIFrame* frame = FrameOf(target);
    auto* fade = PlainPanel(frame, _fadePanel);
    if (fade == nullptr) return;
    Transform* fadeTransform = fade->screenObject()->transform();
    for (const std::string& id : _panels) {
        auto* panel = PlainPanel(frame, id);
        if (panel == nullptr) continue;
        GameObject* go = panel->screenObject();
        // Panels keep to the layer of their priority: only one beside the fade panel moves. It
        // takes the fade panel's place, which puts it over the fade panel (in) or under it (out);
        // one already on that side stays, so a panel shown again meanwhile is not flipped back.
        Transform* own = go->transform();
        if (own->parent() == fadeTransform->parent()) {
            const bool over = own->GetSiblingIndex() > fadeTransform->GetSiblingIndex();
            // The fade panel's index is read afresh for each panel, since every move shifts it.
            // With the order A, B, X, fade, bringing A and B over gives X, fade, B, A; putting
            // them back gives X, A, B, fade, so the two regain their relative order.
            if (over == out) own->SetSiblingIndex(fadeTransform->GetSiblingIndex());
        } else {
            Log::Warning(kTag, "[SwitchPanelsOrder] " + id + " is not in the layer of " + _fadePanel);
        }
        // Runs for a panel in another layer as well: it keeps its place but its interaction is
        // still switched.
        if (CanvasGroup* group = go->GetComponent<CanvasGroup>()) group->interactable(out);
        const float alpha = out ? 1.f : 0.f;
        // Inactive markers and images are included, so parts hidden at the moment have the right
        // alpha when they are shown again. The fade takes half the duration and nothing waits for
        // it.
        for (PanelToTopElementToHide* marker : go->GetComponentsInChildren<PanelToTopElementToHide>(true))
            for (engine::Image* image : marker->gameObject()->GetComponentsInChildren<engine::Image>(true)) {
                Handle<engine::Image> h(image);
                Tweens::To<float>([h]() { return h.get() ? h->color().a : 0.f; },
                                  [h](const float& a) {
                                      if (engine::Image* im = h.get()) {
                                          engine::Color c = im->color();
                                          c.a = a;
                                          im->color(c);
                                      }
                                  },
                                  alpha, _duration * 0.5f)
                    ->SetTarget(image);
            }
        for (engine::Button* button : go->GetComponentsInChildren<engine::Button>(true))
            for (engine::Animation* animation : button->gameObject()->GetComponents<engine::Animation>())
                animation->enabled(out);
    }
}

void SwitchPanelsOrderTransitionSO::Animate(Transform* target, std::function<void()> finish) {
    auto once = std::make_shared<std::function<void()>>(std::move(finish));
    // Screens gone without their out no longer keep the panels in front.
    std::vector<Handle<Transform>>& showing = *_showing;
    std::erase_if(showing, [](const Handle<Transform>& h) { return !h || !h->gameObject()->activeInHierarchy(); });
    if (!isOutAnimation || target == nullptr) {
        // A screen is listed once even if its in runs again, so a single out is enough to take it
        // off.
        if (target && std::find(showing.begin(), showing.end(), Handle<Transform>(target)) == showing.end())
            showing.emplace_back(target);
        // The in reorders at once and finishes without waiting. With a null target no frame is
        // found, so this does nothing and the call just finishes.
        Reorder(target, isOutAnimation);
        Once(once);
        return;
    }
    Handle<Transform> t(target);
    auto wait = Tweens::NewSequence();
    wait->AppendInterval(_duration);
    // The asset may go before the wait ends: the callback keeps its own copy of the settings
    // (the screens showing are shared). The panels go back behind the fade panel only when the
    // last screen that brought them over has gone.
    const SwitchPanelsOrderTransitionSO settings = *this;
    wait->AppendCallback([settings, t, once] {
        std::vector<Handle<Transform>>& still = *settings._showing;
        // The leaving screen is removed by comparison, as it may still be active. If screens A and
        // B both brought the panels over, A's out leaves B listed and the panels stay; B's out
        // empties the list and puts them back.
        std::erase_if(still, [&t](const Handle<Transform>& h) { return !h || h == t || !h->gameObject()->activeInHierarchy(); });
        if (still.empty()) settings.Reorder(t.get(), true);
        // Comes after the reordering, so the panels are already in place when the finish runs.
        Once(once);
    });
    wait->SetTarget(target);
    // Covers a wait that is killed before its callback; after a normal end the slot is already
    // empty.
    wait->OnKill([once] { Once(once); });
}

void SwitchPanelsOrderTransitionSO::Complete(Transform* target) {
    if (target != nullptr) Tweens::Kill(target, true);
}

// ---- top panel goods ------------------------------------------------------------------------

void SwitchTopPanelGoodsTransitionSO::Animate(Transform* target, std::function<void()> finish) {
    // The finish comes first, so the screen does not wait for the swap, and a frame without the
    // top panel cannot hold it up.
    if (finish) finish();
    UIFrame* frame = FrameOf(target);
    IUIPanelController* top = frame != nullptr ? frame->GetPanel("TopPanel") : nullptr;
    GameObject* go = top != nullptr ? top->screenObject() : nullptr;
    TopPanelGoods* goods = go != nullptr ? go->GetComponentInChildren<TopPanelGoods>(true) : nullptr;
    if (goods == nullptr) return;
    // The in hides _hide and then shows _show; the out does the reverse and restores the former
    // goods. Each step gets half the duration, 0.075 seconds of the default 0.15.
    const TopPanelGoodsType first = isOutAnimation ? _show : _hide;
    const TopPanelGoodsType second = isOutAnimation ? _hide : _show;
    const float half = _duration * 0.5f;
    Handle<TopPanelGoods> h(goods);
    // The second step starts from the first one's callback, so the two do not overlap. The handle
    // guards against the top panel having gone in between.
    goods->HideResource(first, half, [h, second, half] {
        if (TopPanelGoods* g = h.get()) g->ShowResource(second, half);
    });
}

void SwitchTopPanelGoodsTransitionSO::Complete(Transform* target) {
    if (target != nullptr) Tweens::Kill(target, true);
}

// ---- settings -------------------------------------------------------------------------------

namespace {
// A missing key or a null gives the fallback silently. A value of the wrong type makes the JSON
// library throw, which is logged and also gives the fallback, so one bad setting does not stop the
// rest from loading.
template <class T>
T Read(const nlohmann::json& j, const char* key, T fallback) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return fallback;
    try {
        return it->get<T>();
    } catch (const std::exception&) {
        Log::Warning(kTag, std::string("UI settings: bad value of \"") + key + "\"");
        return fallback;
    }
}

// Names are matched with their exact case: "Hearts" is known, while "hearts" is logged and gives
// the fallback.
TopPanelGoodsType ReadGoods(const nlohmann::json& j, const char* key, TopPanelGoodsType fallback) {
    static const std::map<std::string, TopPanelGoodsType> names{{"Diamonds", TopPanelGoodsType::Diamonds},
                                                                {"Hearts", TopPanelGoodsType::Hearts},
                                                                {"Stars", TopPanelGoodsType::Stars},
                                                                {"Timer", TopPanelGoodsType::Timer}};
    const std::string name = Read<std::string>(j, key, "");
    if (name.empty()) return fallback;
    auto it = names.find(name);
    if (it != names.end()) return it->second;
    Log::Warning(kTag, std::string("UI settings: unknown goods \"") + name + "\" for " + key);
    return fallback;
}
}  // namespace

// Each setting is read with the new object's own member as the fallback, so the defaults live in
// the class alone. The direction is not read here; it comes later through IsOut.
TransitionPtr GameTransitionFromJson(const std::string& kind, const nlohmann::json& json) {
    if (kind == "curtain") {
        auto t = std::make_shared<CurtainTransitionSO>();
        t->_curtainObjectName = Read<std::string>(json, "curtain", t->_curtainObjectName);
        t->_imageObjectName = Read<std::string>(json, "image", t->_imageObjectName);
        t->duration = Read<float>(json, "duration", t->duration);
        return t;
    }
    if (kind == "sound") {
        auto t = std::make_shared<PlaySoundTransitionSO>();
        t->clipName = Read<std::string>(json, "clip", "");
        t->volume = Read<float>(json, "volume", t->volume);
        // A clip of its own: a short chord of the given pitches.
        auto tone = json.find("tone");
        if (tone != json.end() && tone->is_array() && !tone->empty()) {
            std::vector<float> hz;
            for (const auto& f : *tone)
                if (f.is_number() && f.get<float>() > 0.f) hz.push_back(f.get<float>());
            const float seconds = Read<float>(json, "seconds", 0.12f);
            // At least one pitch must remain and the length must be above 0 and at most 5 seconds.
            // The chord is then stored as the clip itself, so it takes precedence over a
            // registered clip of the same name.
            if (!hz.empty() && seconds > 0.f && seconds <= 5.f)
                t->_audioClip = engine::AudioClip::Chord(t->clipName.empty() ? "screen_sound" : t->clipName, hz, seconds, 0.3f);
            else
                Log::Warning(kTag, "UI settings: a sound transition's tone is left out: " + json.dump());
        }
        return t;
    }
    if (kind == "panelsOrder") {
        auto t = std::make_shared<SwitchPanelsOrderTransitionSO>();
        t->_panels = Read<std::vector<std::string>>(json, "panels", {});
        t->_fadePanel = Read<std::string>(json, "fadePanel", "");
        t->_duration = Read<float>(json, "duration", t->_duration);
        return t;
    }
    if (kind == "topPanelGoods") {
        auto t = std::make_shared<SwitchTopPanelGoodsTransitionSO>();
        t->_show = ReadGoods(json, "show", t->_show);
        t->_hide = ReadGoods(json, "hide", t->_hide);
        t->_duration = Read<float>(json, "duration", t->_duration);
        return t;
    }
    return nullptr;
}

}  // namespace qb
