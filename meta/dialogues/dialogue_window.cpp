/*
 * Builds the dialogue window and plays a dialogue in it one sentence at a time. When the in
 * transition ends, StartDialogue queues the sentences and ShowTop presents the front one, either
 * after the speaker's entrance or at once on a tap. Complete then takes it off the queue and waits
 * for a tap, which fades the bubble out and leads back to ShowTop. An empty queue ends the
 * dialogue: the data is dropped and the window closes.
 */
#include "meta/dialogues/dialogue_window.h"

#include "app/language/language.h"
#include "core/base/log.h"
#include "core/random/rand.h"
#include "meta/camera/camera_view.h"
#include "meta/dialogues/dialogue_figure.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "ui/framework/ui_builders.h"
#include "ui/framework/ui_settings.h"
#include "ui/widgets/panels_memento.h"

namespace qb {
namespace {

using namespace qb::engine;

const Color kInk = Color::FromHex(0x3B2A1A);

/// The panels along the edges, hidden while a character speaks.
std::shared_ptr<PanelsMemento> EdgePanels() {
    return std::make_shared<PanelsMemento>(
        std::vector<std::string>{"TopPanel", "TopRightPanel", "TopLeftPanel", "BottomPanel", "MiniShopPanel"});
}

CanvasGroup* Group(GameObject* go) {
    auto* g = go->GetComponent<CanvasGroup>();
    return g ? g : go->AddComponent<CanvasGroup>();
}

// Fades a group from its current alpha to `to`. InCubic starts slowly: halfway through a fade from
// 0 to 1 the alpha is 0.5 * 0.5 * 0.5 = 0.125. The handle turns late steps into no-ops once the
// group is gone.
tween::TweenPtr Fade(GameObject* go, float to, float seconds) {
    Handle<CanvasGroup> group(Group(go));
    auto t = tween::Tweens::To<float>([group] { return group ? group->alpha() : 0.f; },
                                      [group](const float& v) {
                                          if (group) group->alpha(v);
                                      },
                                      to, seconds);
    t->SetEase(tween::Ease::InCubic);
    return t;
}

/// A fading scale shake: duration, strength, vibrato.
tween::TweenPtr Shake(Transform* t, const float (&p)[4]) {
    Handle<Transform> handle(t);
    const Vector3 base = t->localScale();
    // The shake swings around 0 and is added to the base scale: an offset of 0.1 on a base of 1
    // gives 1.1 in x and y. The base is read when the tween is made, not when it starts.
    auto s = tween::Tweens::Shake<float>([] { return 0.f; },
                                         [handle, base](const float& v) {
                                             if (handle) handle->localScale({base.x + v, base.y + v, base.z});
                                         },
                                         p[1], p[0], static_cast<int>(p[2]));
    s->OnComplete([handle, base] {
        if (handle) handle->localScale(base);
    });
    return s;
}

IUIScreenController* BuildDialogueWindow(const ScreenSpec& spec, Transform* parent) {
    RectTransform* root = ui::StretchRect(spec.id + "(Clone)", parent);
    // The whole screen takes the tap.
    RectTransform* catcher = ui::StretchRect("AnyClick", root);
    ui::AddImage(catcher, Color(0.f, 0.f, 0.f, 0.35f), true);
    Button* tap = catcher->gameObject()->AddComponent<Button>();
    RectTransform* placement = ui::AnchoredRect("CharPlacement", root, {0.5f, 0.f}, {0.f, 560.f}, {1080.f, 800.f});
    // Each speaker stands on the placement's floor, one to each side.
    for (const auto& person : DialogueSettings::Current()->persons())
        BuildDialogueFigure(placement, *person, person->isLeftPlaced ? -270.f : 270.f, 0.f);

    RectTransform* bubble = ui::AnchoredRect("Bubble", root, {0.5f, 0.f}, {0.f, 1160.f}, {960.f, 420.f});
    Image* bg = ui::AddImage(bubble, Color::white(), false);
    bg->sprite(ArtKit::RoundedPanel(48, Color::FromHex(0xFFF8E7), Color::FromHex(0x8A5A3B), 6));
    bg->type(Image::Type::Sliced);
    RectTransform* name = ui::AnchoredRect("Name", bubble, {0.5f, 1.f}, {0.f, -50.f}, {860.f, 70.f});
    Text* nameText = ui::AddLabel(name, "", 46.f, Color::FromHex(0xC0602A));
    RectTransform* text = ui::AnchoredRect("Text", bubble, {0.5f, 0.5f}, {0.f, -20.f}, {860.f, 260.f});
    Text* label = ui::AddLabel(text, "", 50.f, kInk);
    RectTransform* skip = ui::AnchoredRect("Skip", bubble, {1.f, 0.f}, {-60.f, 50.f}, {80.f, 60.f});
    ui::AddLabel(skip, "▼", 44.f, kInk);
    // Nothing shows until the first sentence does.
    skip->gameObject()->SetActive(false);
    bubble->gameObject()->SetActive(false);

    auto* c = root->gameObject()->AddComponent<UIDialogueWindowController>();
    auto props = std::make_shared<UIDialogueWindowProperties>();
    ApplySerialisedProperties(spec.properties, *props);
    c->Properties(props);
    c->animInSO = spec.in;
    c->animOutSO = spec.out;
    c->dialogueText = label;
    c->nameText = nameText;
    c->charPlacement = placement->gameObject();
    c->bubble = bubble->gameObject();
    c->skip = skip->gameObject();
    Handle<UIDialogueWindowController> handle(c);
    tap->onClick().AddListener([handle] {
        if (handle) handle->UI_AnyClick();
    });
    return c;
}

}  // namespace

void RegisterDialogueScreens(ScreenFactoryRegistry& registry) { registry.Register("DialogueWindow", BuildDialogueWindow); }

// ---- the window

void UIDialogueWindowController::OnPropertiesSet() {
    auto memento = EdgePanels();
    memento->Observe(this);
    Handle<UIDialogueWindowController> handle(this);
    // The token is shared because the callback must unsubscribe itself, yet the token is known
    // only after Subscribe returns. Missing properties pass null on, which closes the window
    // again.
    auto token = std::make_shared<ScreenEvent::Token>(0);
    *token = InTransitionFinished().Subscribe([handle, token, memento](IUIScreenController* s) {
        s->InTransitionFinished().Unsubscribe(*token);
        if (auto* c = handle.get()) {
            auto p = c->Props();
            c->StartDialogue(p ? p->data : nullptr);
        }
    });
    // The memento lives until the window has gone and the panels are back.
    auto after = std::make_shared<ScreenEvent::Token>(0);
    *after = OutTransitionFinished().Subscribe([after, memento](IUIScreenController* s) mutable {
        s->OutTransitionFinished().Unsubscribe(*after);
        memento.reset();
    });
}

void UIDialogueWindowController::StartDialogue(std::shared_ptr<const DialogueSO> dialogue) {
    // If the in transition ends again with a dialogue still under way, that dialogue simply goes
    // on.
    if (_data) return;
    _data = std::move(dialogue);
    // Cleared before the null check, since EndDialogue does nothing while _ending is set.
    _ending = false;
    _waiting = false;
    _currentCharacter = nullptr;
    _sentences.clear();
    if (!_data) {
        EndDialogue();
        return;
    }
    SetupBack(*_data);
    // The queue points into _data, so _data must stay held while sentences remain.
    for (const Sentence& s : _data->_sentences) _sentences.push_back(&s);
    ShowTop(false);
}

void UIDialogueWindowController::SetupBack(const DialogueSO& dialogue) {
    if (!dialogue._setupBack) return;
    // The offset counts from the target if one is found and is a position of its own otherwise: a
    // target at (3, 4) with offset (1, -2) gives (4, 2).
    Vec2 spot = dialogue._backSetupOffset;
    if (!dialogue._backSetupTarget.empty()) {
        if (GameObject* target = GameObject::Find(dialogue._backSetupTarget)) {
            const Vector3 p = target->transform()->position();
            spot += Vec2(p.x, p.y);
        }
    }
    // Without the map's camera the dialogue plays where it is.
    if (auto* view = GameObject::FindObjectOfType<CameraViewBehaviour>()) view->ScrollTo(spot, dialogue._backSetupCameraZoom, false);
}

// Shows the speaker's figure, hides the others, starts its loop and returns the entrance. With no
// figure, or a speaker already on show, the sequence is empty but still valid, so the caller can
// hang its callback on it.
tween::TweenPtr UIDialogueWindowController::ApplyEmotion(const std::optional<EmotionSO>& emotion) {
    auto seq = tween::Tweens::NewSequence();
    seq->SetTarget(this);
    if (!emotion || !emotion->character || !charPlacement) return seq;
    GameObject* figure = nullptr;
    for (Transform* t : charPlacement->transform()->children()) {
        const bool mine = t->gameObject()->name() == emotion->character->name;
        t->gameObject()->SetActive(mine);
        if (mine) figure = t->gameObject();
    }
    if (nameText) nameText->text(LocalizationService::Instance().Get("dialogues", "person_" + emotion->character->name));
    // Called before the null check, because it also stops the previous loop. It moves just the
    // Head and Body children, so it can run alongside the entrance, which moves the root.
    PlayEmotionLoop(figure, emotion->animationChoice);
    if (!figure || emotion->character == _currentCharacter) return seq;
    _currentCharacter = emotion->character;
    // A new character rises into view and wobbles.
    auto* rect = static_cast<RectTransform*>(figure->transform());
    Handle<RectTransform> handle(rect);
    const Vector2 rest = rect->anchoredPosition();
    // With the default settings and a rest y of 0, the figure starts at -100 and climbs to 0 in
    // 0.3 s; the shake is inserted at that moment.
    rect->anchoredPosition({rest.x, rest.y - tweens.jumpOutStrength});
    seq->Insert(0.f, tween::Tweens::To<float>([handle] { return handle ? handle->anchoredPosition().y : 0.f; },
                                              [handle, rest](const float& y) {
                                                  if (handle) handle->anchoredPosition({rest.x, y});
                                              },
                                              rest.y, tweens.jumpOutTime));
    seq->Insert(tweens.jumpOutTime, Shake(rect, tweens.personShake));
    return seq;
}

namespace {

/// How a figure plays an emotion: its head and body move by (dx, dy) and grow by `grow` and back,
/// over `seconds` each way, again and again.
struct EmotionMotion {
    float headDx, headDy, bodyDx, bodyDy, grow, seconds;
    tween::Ease ease;
};

EmotionMotion MotionOf(const std::string& animation) {
    if (animation == "talk") return {0.f, 14.f, 0.f, 0.f, 0.f, 0.22f, tween::Ease::InOutSine};
    if (animation == "happy") return {0.f, 36.f, 0.f, 36.f, 0.f, 0.28f, tween::Ease::OutQuad};
    // Negative grow shrinks: at the far end the scale is 1 - 0.04 = 0.96.
    if (animation == "sad") return {0.f, -26.f, 0.f, -6.f, -0.04f, 1.1f, tween::Ease::InOutSine};
    if (animation == "wave") return {22.f, 0.f, 10.f, 0.f, 0.f, 0.45f, tween::Ease::InOutSine};
    // Anything else: the figure breathes.
    return {0.f, 6.f, 0.f, 0.f, 0.03f, 1.2f, tween::Ease::InOutSine};
}

}  // namespace

// The tween is killed before the restore, so no later step overwrites the rest pose.
void UIDialogueWindowController::StopEmotionLoop() {
    if (_loopTween) _loopTween->Kill();
    _loopTween = nullptr;
    if (_loopRestore) _loopRestore();
    _loopRestore = nullptr;
    _animation.clear();
}

void UIDialogueWindowController::PlayEmotionLoop(GameObject* figure, const std::vector<std::string>& choice) {
    // Must come before the rest pose is read below: a pose taken mid-swing would become the new
    // rest, and the figure would drift.
    StopEmotionLoop();
    if (!figure || choice.empty()) return;
    _animation = Rand::HasGlobal() ? Rand::global().Element(choice) : choice.front();
    auto* head = dynamic_cast<RectTransform*>(figure->transform()->Find("Head"));
    auto* body = dynamic_cast<RectTransform*>(figure->transform()->Find("Body"));
    if (!head || !body) return;
    const EmotionMotion m = MotionOf(_animation);
    Handle<RectTransform> h(head), b(body);
    const Vector2 headRest = head->anchoredPosition(), bodyRest = body->anchoredPosition();
    const Vector3 headScale = head->localScale(), bodyScale = body->localScale();
    // t runs from 0 at rest to 1 at the far end. For "wave" at 0.5 the head is 11 units and the
    // body 5 units to the side.
    auto apply = [h, b, m, headRest, bodyRest, headScale, bodyScale](const float& t) {
        const float grow = 1.f + m.grow * t;
        if (h) {
            h->anchoredPosition({headRest.x + m.headDx * t, headRest.y + m.headDy * t});
            h->localScale({headScale.x * grow, headScale.y * grow, headScale.z});
        }
        if (b) {
            b->anchoredPosition({bodyRest.x + m.bodyDx * t, bodyRest.y + m.bodyDy * t});
            b->localScale({bodyScale.x * grow, bodyScale.y * grow, bodyScale.z});
        }
    };
    _loopRestore = [apply] { apply(0.f); };
    auto at = std::make_shared<float>(0.f);
    _loopTween = tween::Tweens::To<float>([at] { return *at; },
                                          [at, apply](const float& v) {
                                              *at = v;
                                              apply(v);
                                          },
                                          1.f, m.seconds);
    _loopTween->SetEase(m.ease);
    // Endless, back and forth: "talk" takes 0.22 s each way, so 0.44 s a cycle, until
    // StopEmotionLoop kills it.
    _loopTween->SetLoops(-1, tween::LoopType::Yoyo);
    // Ambient: left alone, the figure ends its move at its rest pose and waits.
    _loopTween->SetAmbient();
    _loopTween->SetTarget(this);
}

// The front sentence stays in the queue until Complete, so a skipping call shows the same sentence
// again, in full.
void UIDialogueWindowController::ShowTop(bool skipping) {
    if (_sentences.empty()) {
        EndDialogue();
        return;
    }
    const Sentence* sentence = _sentences.front();
    if (!skipping) {
        if (skip) skip->SetActive(false);
        if (bubble) bubble->SetActive(false);
    }
    // A tap during the entrance replaces it: only the newest presentation completes the sentence.
    if (_emotionTween) _emotionTween->Kill();
    const int serial = ++_serial;
    const std::string text = sentence->localizedText();
    if (dialogueText) dialogueText->text(skipping ? text : "");
    if (skipping) {
        if (bubble) {
            bubble->SetActive(true);
            // The bubble may still be at alpha 0 from the fade that closed the last sentence.
            Group(bubble)->alpha(1.f);
        }
        Complete(serial);
        return;
    }
    _emotionTween = ApplyEmotion(sentence->_emotion);
    Handle<UIDialogueWindowController> handle(this);
    // Set before Play, so an empty sequence that ends at once still reports. The sentence counts
    // as complete when the bubble starts to fade in, not when the fade is over.
    _emotionTween->OnComplete([handle, serial, text] {
        UIDialogueWindowController* c = handle.get();
        if (!c) return;
        if (c->bubble) {
            c->bubble->SetActive(true);
            Group(c->bubble)->alpha(0.f);
            Fade(c->bubble, 1.f, c->tweens.bubbleFadeTime)->SetTarget(c);
            Shake(c->bubble->transform(), c->tweens.bubbleShake)->SetTarget(c);
        }
        if (c->dialogueText) c->dialogueText->text(text);
        c->Complete(serial);
    });
    _emotionTween->Play();
}

// Say a tap replaces presentation 1 with 2: number 2 completes and sets _completed to 2, and a
// late call with 1 is refused because 1 <= 2.
void UIDialogueWindowController::Complete(int serial) {
    // Each sentence leaves the queue once, whichever presentation got there first.
    if (serial <= _completed || _sentences.empty()) return;
    _completed = serial;
    _sentences.pop_front();
    StopPulse();
    _waiting = true;
    if (!skip) return;
    skip->SetActive(true);
    // The pulse starts unseen and takes 0.5 s each way. It loops without end, so _skipTween keeps
    // it for StopPulse to kill.
    Group(skip)->alpha(0.f);
    _skipTween = Fade(skip, 1.f, 0.5f);
    _skipTween->SetLoops(-1, tween::LoopType::Yoyo);
    // Ambient too, resting shown: the mark still says a tap goes on.
    _skipTween->SetAmbient(true, true);
    _skipTween->SetTarget(this);
}

void UIDialogueWindowController::StopPulse() {
    if (_skipTween) _skipTween->Kill();
    _skipTween = nullptr;
}

void UIDialogueWindowController::UI_AnyClick() {
    if (!_data || _ending) return;
    if (!_waiting) {
        // Still presenting: show the whole sentence at once. The sentence on show is the top one.
        _completed = _serial - 1;
        // If presentation 3 was running, _completed is now 2 and the repeat runs as 4, which
        // passes the check in Complete.
        ShowTop(true);
        return;
    }
    _waiting = false;
    StopPulse();
    if (_tapTween) _tapTween->Kill();
    if (!bubble) {
        ShowTop(false);
        return;
    }
    Handle<UIDialogueWindowController> handle(this);
    _tapTween = Fade(bubble, 0.f, tweens.bubbleFadeTime);
    _tapTween->SetTarget(this);
    // The next sentence waits until the bubble has faded. After the last one ShowTop finds the
    // queue empty and ends the dialogue.
    _tapTween->OnComplete([handle] {
        if (auto* c = handle.get()) c->ShowTop(false);
    });
}

void UIDialogueWindowController::EndDialogue() {
    if (_ending) return;
    _ending = true;
    // Completed, not killed, so a figure still rising reaches its end position. The queue is empty
    // whenever this runs, so a call to Complete from the callback returns early.
    if (_emotionTween) _emotionTween->Complete();
    if (_tapTween) _tapTween->Kill();
    StopPulse();
    StopEmotionLoop();
    // Dropped before closing, because DialogStartSystem reads data() once the window is out and
    // holds its callbacks back while it is set.
    _data = nullptr;
    UI_Close();
}

void UIDialogueWindowController::WhileHiding() {
    StopPulse();
    // A visible bubble keeps its text until it has faded, so it doesn't go blank on screen. _data
    // and the queue are left alone here, which lets a window that steps aside keep its place.
    if (bubble && bubble->activeSelf()) {
        Handle<UIDialogueWindowController> handle(this);
        auto fade = Fade(bubble, 0.f, tweens.bubbleFadeTime);
        fade->OnComplete([handle] {
            if (auto* c = handle.get())
                if (c->dialogueText) c->dialogueText->text("");
        });
    } else if (dialogueText) {
        dialogueText->text("");
    }
}

void UIDialogueWindowController::OnDestroy() {
    // Stops the tweens targeted at this window, the endless loop and pulse among them, before the
    // base class cleans up.
    tween::Tweens::Kill(this);
    WindowController<UIDialogueWindowProperties>::OnDestroy();
}

}  // namespace qb
