#pragma once
// The dialogue window ("DialogueWindow"): a character figure rises into view, a speech bubble
// shows one sentence at a time, a tap shows the whole sentence or moves on, and after the last
// sentence the window closes. The panels along the screen's edges hide while it shows.
//
//   RegisterDialogueScreens(ScreenFactoryRegistry::Default());
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "meta/dialogues/dialogue_data.h"
#include "platform/tween/tween.h"
#include "ui/framework/screen_controller.h"

namespace qb::engine {
class CanvasGroup;
class GameObject;
class Text;
}  // namespace qb::engine

namespace qb {

class ScreenFactoryRegistry;

/// The window's animation settings.
struct DialogueTweensSO {
    float jumpOutStrength = 100.f;
    float jumpOutTime = 0.3f;
    /// Duration, strength, vibrato, randomness.
    float personShake[4] = {0.3f, 0.1f, 5.f, 3.f};
    float bubbleShake[4] = {0.4f, 0.1f, 2.f, 1.f};
    float bubbleFadeTime = 0.2f;
};

class UIDialogueWindowProperties : public WindowPropertiesExt {
public:
    std::shared_ptr<const DialogueSO> data;
};

class UIDialogueWindowController : public WindowController<UIDialogueWindowProperties> {
public:
    /// A tap anywhere on the window.
    void UI_AnyClick();
    /// The sentences still to show.
    std::size_t SentencesLeft() const { return _sentences.size(); }
    /// The sentence on show is complete (the tap-to-continue mark pulses).
    bool Waiting() const { return _waiting; }
    const std::shared_ptr<const DialogueSO>& data() const { return _data; }
    /// The looping animation the speaking figure plays ("talk", "happy", ...); empty when none.
    const std::string& emotionAnimation() const { return _animation; }
    std::string TypeName() const override { return "UIDialogueWindowController"; }

    engine::Text* dialogueText = nullptr;
    engine::Text* nameText = nullptr;
    engine::GameObject* charPlacement = nullptr;
    engine::GameObject* bubble = nullptr;
    engine::GameObject* skip = nullptr;
    DialogueTweensSO tweens;

protected:
    void OnPropertiesSet() override;
    void WhileHiding() override;
    void OnDestroy() override;

private:
    void StartDialogue(std::shared_ptr<const DialogueSO> dialogue);
    void SetupBack(const DialogueSO& dialogue);
    void ShowTop(bool skipping);
    void Complete(int serial);
    tween::TweenPtr ApplyEmotion(const std::optional<EmotionSO>& emotion);
    void EndDialogue();
    void StopPulse();
    void PlayEmotionLoop(engine::GameObject* figure, const std::vector<std::string>& choice);
    void StopEmotionLoop();

    std::shared_ptr<const DialogueSO> _data;
    std::deque<const Sentence*> _sentences;
    std::shared_ptr<const PersonSO> _currentCharacter;
    tween::TweenPtr _skipTween;
    tween::TweenPtr _emotionTween;
    tween::TweenPtr _tapTween;
    tween::TweenPtr _loopTween;
    std::function<void()> _loopRestore;
    std::string _animation;
    int _serial = 0;
    int _completed = 0;
    bool _waiting = false;
    bool _ending = false;
};

void RegisterDialogueScreens(ScreenFactoryRegistry& registry);

}  // namespace qb
