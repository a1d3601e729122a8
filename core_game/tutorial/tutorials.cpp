/*
 * Shows one lesson per tutorial level, pointing at a tile, button or tray, and decides which
 * presses reach the board meanwhile. BuildTutorials makes the hidden tutors; Tutorials::Update
 * waits until PlanFor finds the level ready, then places the matching tutor on its target and
 * activates it. From there each Tutorial runs on two timers, _timerStart for appearing and
 * _timerEnd for closing, where a negative value means not running. A tap on the target starts the
 * closing, and the board asks LetsTapThrough whether a press may pass.
 */
#include "core_game/tutorial/tutorials.h"

#include <algorithm>
#include <cmath>

#include "board/field/level_interfaces.h"
#include "core/base/log.h"
#include "core/time/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/emoji_atlas.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/render/text.h"
#include "platform/engine/transform.h"
#include "platform/l10n/l10n.h"
#include "ui/framework/small_screens.h"

namespace qb {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Target = ITutorialScene::Target;

namespace {
constexpr const char* kTag = "Tutorials";
constexpr float kPi = 3.14159265358979f;
constexpr int kLevels = 11;  // tutors for levels 1..11

// Size of the collider's bounds, not its local size. Without a collider the result is empty, which
// SetTutorRect answers with a tile-sized ring and the default tap area. The object must be
// non-null; callers check it.
engine::Vector3 ColliderSize(GameObject* o, bool inChildren) {
    engine::Collider2D* c = inChildren ? o->GetComponentInChildren<engine::Collider2D>() : o->GetComponent<engine::Collider2D>();
    if (!c) return {};
    const engine::Rect b = c->bounds();
    return {b.width, b.height, 0.f};
}
}  // namespace

std::string TutorialText(const std::string& key) {
    l10n::Localization* strings = ui::Strings();
    return strings ? strings->Get("core", key) : key;
}

// ---- Tutorial ---------------------------------------------------------------------------------

float Tutorial::PointerPop(float s) {
    // A damped swing around full size: 0.8 at s = 0, 1.05 at s = 0.2, then ever smaller waves. The
    // cut at 1 makes the end exactly the resting size.
    if (s >= 1.f) return 1.f;
    return 1.f + 0.2f * std::pow(2.f, -10.f * s) * std::sin((s - 0.1f) * 2.f * kPi / 0.4f);
}

// How far the figure sits below its place. The first term is the entry, with a running from 1 to
// 0: 15 units at 1, about 0.23 at 0.5. The second is the exit, with b in seconds since closing
// began: about 15.6 units after 0.25 s.
float Tutorial::FigureDrop(float a, float b) { return 15.f * std::pow(a, 6.f) + 4000.f * std::pow(b, 4.f); }

GameObject* Tutorial::pointer() const { return _pointer.get(); }

// Remembers the resting positions and scales, then shrinks both parts to nothing, so they stay
// unseen until Update grows them. The values have to be read before the scales are zeroed.
void Tutorial::Start() {
    if (engine::Transform* p = transform()->Find("Pointer")) _pointer = p->gameObject();
    if (engine::Transform* c = transform()->Find("CatBottom")) _catBottom = c->gameObject();
    collider_ = gameObject()->GetComponent<engine::BoxCollider2D>();
    _timerStart = 0.f;
    _timerEnd = -1.f;
    if (GameObject* p = _pointer.get()) {
        // If SetTutorRect has already run, this is the target's place and not the one the pointer
        // was built at.
        _pos = p->transform()->localPosition();
        _scale = p->transform()->localScale();
        p->transform()->localScale({0.f, 0.f, 0.f});
    }
    if (GameObject* c = _catBottom.get()) {
        _posC = c->transform()->localPosition();
        _scaleC = c->transform()->localScale();
        c->transform()->localScale({0.f, 0.f, 0.f});
    }
    started_ = true;
}

// Aims the tutor: moves the pointer, fits the ring, picks the finger's side and lays the collider
// over the target. It may run before Start, so it finds the pointer and collider itself when they
// aren't known yet.
void Tutorial::SetTutorRect(Vector3 pos, Vector3 size) {
    _tutorRectPos = pos;
    _tutorRectSize = size;
    if (!_pointer)
        if (engine::Transform* p = transform()->Find("Pointer")) _pointer = p->gameObject();
    if (GameObject* p = _pointer.get()) {
        p->transform()->position({pos.x, pos.y, -20.f});
        p->SetActive(true);
        // A target below the text panel (the tray) is pointed at from below, so the finger
        // never covers the text.
        // The ring frames the target: its own size when it gives one, else a tile's.
        if (engine::Transform* ring = p->transform()->Find("Ring"))
            if (auto* sr = ring->gameObject()->GetComponent<engine::SpriteRenderer>()) {
                const bool own = size.x > 0.f && size.y > 0.f;
                // Dividing by the sprite's width turns a wanted world size into a scale. For a
                // target of 2 by 1 and a sprite 1.28 wide, the scales are 2.24 / 1.28 = 1.75 and
                // 1.08 / 1.28 = 0.84. The width serves both axes, so the ring's sprite should be
                // square.
                const float art = sr->sprite() ? std::max(sr->sprite()->size().x, 1e-4f) : 1.f;
                ring->localScale({(own ? size.x * 1.12f : 1.05f) / art, (own ? size.y * 1.08f : 1.05f) / art, 1.f});
            }
        if (engine::Transform* panel = transform()->Find("Panel"))
            if (engine::Transform* finger = p->transform()->Find("Finger")) {
                bool below = pos.y < panel->position().y - 0.5f;
                // Unless the screen ends there: a target at the bottom edge (the undo button) is
                // pointed at from above, or the finger would be cut off.
                if (below)
                    if (engine::Camera* camera = engine::Camera::main()) {
                        const float bottom = camera->ViewportToWorldPoint({0.5f, 0.f, 10.f}).y;
                        // 0.66 is the finger's offset and 0.4 half of its 0.8 side. With the
                        // screen's bottom at -5, a target at -4.2 would put the fingertip's far
                        // end at -5.26, so the finger goes above.
                        if (pos.y - 0.66f - 0.4f < bottom) below = false;
                    }
                finger->localPosition({0.18f, below ? -0.66f : 0.66f, -0.1f});
                if (auto* sr = finger->gameObject()->GetComponent<engine::SpriteRenderer>())
                    sr->sprite(engine::EmojiAtlas::Instance().Get(below ? "👆" : "👇"));
            }
        // A tutor shown again keeps appearing where it points now, not where it pointed first.
        if (started_) _pos = p->transform()->localPosition();
    }
    // The collider sits on the target: a tap there closes the tutor and reaches the board.
    if (!collider_) collider_ = gameObject()->GetComponent<engine::BoxCollider2D>();
    if (!collider_) collider_ = gameObject()->AddComponent<engine::BoxCollider2D>();
    const Vector3 own = transform()->position();
    // The offset is relative to the tutor, so its own position is taken off. This holds as long as
    // the tutor is neither scaled nor rotated.
    collider_->offset({pos.x - own.x, pos.y - own.y});
    // Each axis falls back to tapSize on its own when the target gives no size there.
    collider_->size({size.x > 0.f ? size.x : tapSize.x, size.y > 0.f ? size.y : tapSize.y});
}

// Puts the timers back to the start of the appearing. A tutor that has closed still has _timerEnd
// running, and would close again at once if shown without this.
void Tutorial::ResetTutorial() {
    _timer = 0.f;
    _timerStart = 0.f;
    _timerEnd = -1.f;
}

void Tutorial::TutorialClose() { gameObject()->SetActive(false); }

// The order matters: appearing writes the pointer's scale each frame, then the nudge and the
// closing overwrite it. While the scene is paused no timer moves and no tap is read.
void Tutorial::Update() {
    if (scene && scene->Paused()) return;
    const float dt = Clock().deltaTime();
    _timer += dt;
    if (_timerStart >= 0.f) {
        _timerStart += dt;
        // Reaches 1 after 1 / _appearSpeed seconds and stays there, while _timerStart itself keeps
        // growing.
        const float s = std::min(_timerStart * _appearSpeed, 1.f);
        if (GameObject* p = _pointer.get()) {
            p->transform()->localScale(_scale * PointerPop(s));
            p->transform()->localPosition(_pos);
        }
        if (GameObject* c = _catBottom.get()) {
            // The figure's entry takes one second whatever _appearSpeed is. Until closing begins
            // _timerEnd is negative, so b is 0 and adds no drop.
            const float a = std::max(1.f - _timerStart, 0.f), b = std::max(_timerEnd, 0.f);
            c->transform()->localPosition(_posC + Vector3{0.f, -1.f, 0.f} * FigureDrop(a, b));
            c->transform()->localScale(_scaleC);
        }
    }
    if (_nudge >= 0.f && _timerEnd < 0.f) {
        // Two quick swells of the pointer, back to its size after half a second.
        _nudge += dt;
        // The absolute sine has two humps in half a second, peaking at 1.3 times the size at 0.125
        // s and 0.375 s.
        const float k = _nudge >= 0.5f ? 1.f : 1.f + 0.3f * std::fabs(std::sin(_nudge * 2.f * 3.14159265f / 0.5f));
        if (_nudge >= 0.5f) _nudge = -1.f;
        if (GameObject* p = _pointer.get(); p && fullyShown()) p->transform()->localScale(_scale * k);
    }
    if (_timerEnd >= 0.f) {
        _timerEnd += dt;
        // Closing runs four times as fast as appearing: at a speed of 1 it takes a quarter of a
        // second. The shrinking starts slowly, with 0.875 of the size left at the halfway point.
        const float e = std::min(_timerEnd * _appearSpeed * 4.f, 1.f);
        if (GameObject* p = _pointer.get()) p->transform()->localScale(_scale * (e >= 1.f ? 0.f : 1.f - e * e * e));
        if (e >= 1.f) {
            TutorialClose();
            // Leaves at once, so a tutor that has just hidden itself reads no tap in the same
            // frame.
            return;
        }
    }
    // When the field stops being active the tutor closes by itself, though not within its first
    // second.
    if (_timerEnd < 0.f && scene && !scene->FieldActive() && _timerStart >= 1.f) _timerEnd = 0.f;
    Tap();
}

// Both the press and the release count, so a finger put down elsewhere and lifted on the target
// closes the tutor too. Nothing is read while it is still appearing or already closing.
void Tutorial::Tap() {
    if (!fullyShown() || closing()) return;
    engine::Input& in = engine::Input::Current();
    if (in.touchCount() > 0) {
        const engine::Touch t = in.GetTouch(0);
        if (t.phase == engine::TouchPhase::Began || t.phase == engine::TouchPhase::Ended) CheckTap(t.position);
        // While there is a touch the mouse is left unread, so one press isn't handled through
        // both.
        return;
    }
    if (in.GetMouseButtonDown(0)) CheckTap(in.mousePosition());
    if (in.GetMouseButtonUp(0)) CheckTap(in.mousePosition());
}

// Compares in world space against the collider's bounds, edges included. Without a scene there is
// no conversion from the screen, so nothing hits.
bool Tutorial::HitsCollider(Vector2 screen) const {
    engine::BoxCollider2D* c = collider_.get();
    if (!c || !scene) return false;
    const Vector2 w = scene->ScreenToWorld(screen);
    const engine::Rect b = c->bounds();
    return w.x >= b.x && w.x <= b.x + b.width && w.y >= b.y && w.y <= b.y + b.height;
}

void Tutorial::CheckTap(Vector2 tappos) {
    if (scene && !scene->InTapRect(tappos)) return;
    // Only starts the closing timer; Update plays the shrinking and hides the object at its end.
    if (gameObject()->activeInHierarchy() && HitsCollider(tappos)) _timerEnd = 0.f;
}

// While it appears, a tutor that holds the board stops presses everywhere, even on its target;
// once fully shown it passes only those on the target. A hidden, closing or non-holding tutor
// stops none.
bool Tutorial::LetsTapThrough(Vector2 screen) const {
    if (!gameObject()->activeInHierarchy() || closing() || !holdsBoard) return true;
    if (!fullyShown()) return false;
    return HitsCollider(screen);
}

// ---- Tutorials --------------------------------------------------------------------------------

Tutorials::Plan Tutorials::PlanFor(int level, const ITutorialScene& s) {
    using K = Plan::Kind;
    auto show = [](Target t, How how, Vector3 shift = {}) { return Plan{K::Show, t, how, shift}; };
    // An unmet condition keeps the plan but marks it Wait, and Update asks again next frame.
    auto when = [](bool ready, Plan p) { return ready ? p : Plan{K::Wait, p.target, p.how, p.shift}; };
    const int tray = s.TrayCount();
    switch (level) {
        case 1:
        case 10: return show(Target::TopTile, How::Collider2D);
        case 2: return show(Target::Tray, How::Object);
        // The tray count makes sure there is something to show the button on: with 4 tiles in the
        // tray this waits, with 5 and the button enabled it shows. The button indexes here are 0
        // undo, 1 shuffle, 2 hint and 3 drop3.
        case 3: return when(s.ButtonEnabled(0) && tray >= 5, show(Target::UndoButton, How::Collider2DInChildren));
        case 4: return when(s.ButtonEnabled(1) && tray >= 4, show(Target::ShuffleButton, How::Collider2DInChildren));
        case 5: return when(s.ButtonEnabled(2), show(Target::HintButton, How::Collider2DInChildren));
        case 6: return when(tray >= 4, show(Target::ExtraSlot, How::Collider2D));
        case 7: return show(Target::TopSpecialTile, How::Collider2D);
        case 8: return when(s.ButtonEnabled(3) && tray >= 3, show(Target::Drop3Button, How::Collider2DInChildren));
        case 9: return when(s.Is3DropTilesEnabled(), show(Target::SecondTrayTile, How::Object));
        // The shift raises the aim 0.35 above the mascot's position; the size still comes from its
        // collider.
        case 11: return show(Target::Mascot, How::Collider2D, {0.f, 0.35f, 0.f});
        default: return {};
    }
}

// Hides the level tutors and clears the state, so Update looks for a lesson again.
void Tutorials::Start() {
    for (auto& t : _tutors)
        if (GameObject* o = t.get()) o->SetActive(false);
    _tutorShown = false;
    _numLevel = -1;
}

// Runs its checks each frame until something has been shown; after that _tutorShown ends the
// search.
void Tutorials::Update() {
    if (!scene || scene->Paused() || !scene->FieldActive() || _tutorShown) return;
    _numLevel = scene->LevelNumber();
    if (_numLevel < 0 || _numLevel >= static_cast<int>(_tutors.size())) return;
    GameObject* tutor = _tutors[static_cast<std::size_t>(_numLevel)].get();
    // The list is indexed by level number, and the name confirms that the slot really belongs to
    // that level; a misplaced tutor isn't shown.
    if (!tutor || tutor->name() != std::to_string(_numLevel)) return;
    const ILevel* level = scene->CurrentLevel();
    if (!level || !level->IsTutorial()) return;
    const Plan plan = PlanFor(_numLevel, *scene);
    if (plan.kind != Plan::Kind::Show) return;  // none, or check again next frame
    GameObject* o = scene->TargetObject(plan.target);
    // The tray and the mascot take no press: a tutor there must not keep the tiles from the player.
    if (Tutorial* t = tutor->GetComponent<Tutorial>())
        t->holdsBoard = plan.target != Target::Tray && plan.target != Target::Mascot;
    switch (plan.how) {
        case How::Collider2D: StartTutorOnCollider2D(o, plan.shift); break;
        case How::Collider2DInChildren: StartTutorOnCollider2DInChildren(o, plan.shift); break;
        case How::Object: StartTutorOnObject(o); break;
    }
}

Tutorial* Tutorials::CurrentTutor() const {
    if (_numLevel < 0 || _numLevel >= static_cast<int>(_tutors.size())) return nullptr;
    GameObject* o = _tutors[static_cast<std::size_t>(_numLevel)].get();
    return o ? o->GetComponent<Tutorial>() : nullptr;
}

void Tutorials::StartTutorOnCollider2D(GameObject* o, Vector3 shift) {
    // Without a target the tutor still opens with its text and figure. Its pointer stays inactive,
    // because only SetTutorRect turns it on.
    if (!o) return ActivateTutor();
    ActivateTutor(o, shift, ColliderSize(o, false));
}

void Tutorials::StartTutorOnCollider2DInChildren(GameObject* o, Vector3 shift) {
    if (!o) return ActivateTutor();
    ActivateTutor(o, shift, ColliderSize(o, true));
}

void Tutorials::StartTutorOnObject(GameObject* o) {
    if (!o) return ActivateTutor();
    // A drawn object (a tray slot, a tray tile) gives the highlight its own size.
    Vector3 size;
    if (auto* sr = o->GetComponent<engine::SpriteRenderer>()) {
        const engine::Bounds b = sr->bounds();
        // Extents are half sizes, so 0.5 by 0.5 gives a highlight for a 1 by 1 object.
        size = {2.f * b.extents.x, 2.f * b.extents.y, 0.f};
    }
    ActivateTutor(o, {}, size);
}

void Tutorials::ActivateTutor(GameObject* o, Vector3 shift, Vector3 size) {
    if (o)
        if (Tutorial* t = CurrentTutor()) t->SetTutorRect(o->transform()->position() + shift, size);
    // Activated after the aiming, so the tutor is already in place when it becomes visible.
    ActivateTutor();
}

// The common end of all the level tutor paths. It hands over the scene before activation, as the
// tutor needs it to read taps, and then reports the step and stops the search in Update.
void Tutorials::ActivateTutor() {
    if (_numLevel < 0 || _numLevel >= static_cast<int>(_tutors.size())) return;
    if (GameObject* o = _tutors[static_cast<std::size_t>(_numLevel)].get()) {
        if (Tutorial* t = o->GetComponent<Tutorial>()) t->scene = scene;
        o->SetActive(true);
    }
    SendAnalyticsData();
    _tutorShown = true;
}

void Tutorials::SendAnalyticsData() {
    if (!scene) return;
    const ILevel* level = scene->CurrentLevel();
    scene->TrackTutorialStep(_numLevel, level ? level->name() : std::string());
}

// Reuses a single tip object, so it has to be reset and aimed again before each showing.
void Tutorials::ShowTip(Tips tip) {
    if (tip != Tips::Undo || !scene) return;
    GameObject* button = scene->TargetObject(Target::UndoButton);
    auto it = _tips.find(Tips::Undo);
    if (!button || it == _tips.end() || !it->second) return;
    Tutorial* t = it->second.get();
    t->scene = scene;
    t->ResetTutorial();
    t->SetTutorRect(button->transform()->position(), {});
    t->gameObject()->SetActive(true);
    // Makes ShownTutor find the tip, and also keeps Update from opening a level tutor afterwards.
    _tutorShown = true;
}

Tutorial* Tutorials::ShownTutor() const {
    // Every tutor is built hidden and hidden again at the start; only ActivateTutor and ShowTip
    // show one, and both say so: until then no press pays for a walk over every tutor.
    if (!_tutorShown) return nullptr;
    // Level tutors come before tips, so with both visible the level tutor decides about presses.
    for (const auto& h : _tutors)
        if (GameObject* o = h.get(); o && o->activeInHierarchy())
            if (Tutorial* t = o->GetComponent<Tutorial>()) return t;
    for (const auto& [tip, h] : _tips)
        if (Tutorial* t = h.get(); t && t->gameObject()->activeInHierarchy()) return t;
    return nullptr;
}

// Only answers the question; the overload with pressed also changes the tutor.
bool Tutorials::LetsTapThrough(Vector2 screen) const {
    Tutorial* t = ShownTutor();
    return !t || t->LetsTapThrough(screen);
}

bool Tutorials::LetsTapThrough(Vector2 screen, bool pressed) {
    Tutorial* t = ShownTutor();
    if (t && !t->holdsBoard) {
        // What it shows is seen: the player's first press goes on to the board and ends it.
        if (pressed && (!scene || scene->InTapRect(screen))) t->StartClosing();
        return true;
    }
    if (!t || t->LetsTapThrough(screen)) return true;
    // A refused press makes the pointer swell to draw the eye to the target, but not while it is
    // still growing in.
    if (pressed && t->fullyShown()) t->Nudge();
    return false;
}

// ---- Building ---------------------------------------------------------------------------------

namespace {

engine::SpritePtr TextSprite(const std::string& text, float width) {
    engine::TextSettings settings;
    settings.fontSize = 28.f;
    settings.style = engine::FontStyle::Bold;
    settings.color = engine::Color::FromHex(0x3B2A1A);
    settings.wrap = true;
    const engine::TextLayout layout = engine::LayoutText(text, settings, {width, 100.f});
    Vector2 origin;
    engine::TexturePtr texture = engine::RenderTextLayout(layout, origin);
    // At 100 pixels per unit a wrap width of 380 comes out at most about 3.8 units wide, the limit
    // BuildTutor fits the label to.
    return texture ? engine::Sprite::Create(texture, 100.f) : nullptr;
}

// Used as a divisor: the floor prevents a division by zero, and a missing sprite counts as one
// unit wide.
float Width(const engine::SpritePtr& s) { return s ? std::max(s->size().x, 1e-4f) : 1.f; }

engine::SpriteRenderer* Emoji(GameObject* o, const char* emoji, float side, int order) {
    auto* sr = o->AddComponent<engine::SpriteRenderer>();
    sr->sprite(engine::EmojiAtlas::Instance().Get(emoji));
    sr->sortingOrder(order);
    // Scales by width alone and keeps the proportions: a sprite 1.28 wide with a side of 0.8 gets
    // 0.625.
    const float k = side / Width(sr->sprite());
    o->transform()->localScale({k, k, 1.f});
    return sr;
}

// Builds one hidden tutor. Tutorial finds its parts by the names Pointer, Ring, Finger, Panel and
// CatBottom, so a renamed child would silently lose its behaviour. The sorting orders stack the
// panel at 85, text at 86, figure at 87, ring at 90 and finger at 92.
GameObject* BuildTutor(const std::string& name, const std::string& textKey, engine::Transform* parent) {
    GameObject* tutor = GameObject::Create(name, parent);
    auto* tutorial = tutor->AddComponent<Tutorial>();
    tutorial->_tutorialText = textKey;
    tutor->AddComponent<engine::BoxCollider2D>()->size(tutorial->tapSize);

    // The pointer: a ring on the target and a finger whose tip touches it from above.
    GameObject* pointer = GameObject::Create("Pointer", tutor->transform());
    auto* ring = GameObject::Create("Ring", pointer->transform());
    auto* ringSr = ring->AddComponent<engine::SpriteRenderer>();
    ringSr->sprite(engine::ArtKit::TileFrame(128, engine::Color::FromHex(0xFFD34D), 10));
    ringSr->sortingOrder(90);
    const float rs = 1.05f / Width(ringSr->sprite());
    ring->transform()->localScale({rs, rs, 1.f});
    auto* finger = GameObject::Create("Finger", pointer->transform());
    Emoji(finger, "👇", 0.8f, 92);
    finger->transform()->localPosition({0.18f, 0.66f, -0.1f});
    // Stays off until a target is set, so a tutor without one shows no stray finger.
    pointer->SetActive(false);

    // The text panel over the lower board, the mascot figure beside it.
    GameObject* panel = GameObject::Create("Panel", tutor->transform());
    panel->transform()->localPosition({0.45f, -2.35f, -1.f});
    auto* back = panel->AddComponent<engine::SpriteRenderer>();
    back->sprite(engine::ArtKit::RoundedPanel(24, engine::Color::FromHex(0xFFF8E8), engine::Color::FromHex(0xC9A46B), 4));
    back->drawMode(engine::SpriteDrawMode::Sliced);
    back->size({4.1f, 0.95f});
    back->sortingOrder(85);
    GameObject* label = GameObject::Create("Text", panel->transform());
    auto* text = label->AddComponent<engine::SpriteRenderer>();
    text->sprite(TextSprite(TutorialText(textKey), 380.f));
    text->sortingOrder(86);
    // Only ever shrinks: a text 4 units wide gets 0.95, a shorter one keeps its size.
    const float ts = std::min(1.f, 3.8f / Width(text->sprite()));
    label->transform()->localScale({ts, ts, 1.f});
    label->transform()->localPosition({0.f, 0.f, -0.01f});
    GameObject* cat = GameObject::Create("CatBottom", tutor->transform());
    cat->transform()->localPosition({-1.95f, -2.45f, -1.f});
    Emoji(cat, "🐱", 0.95f, 87);

    tutor->SetActive(false);
    return tutor;
}

}  // namespace

// Creates the holder, one tutor per level and the undo tip. The scene is kept as a plain pointer,
// so it has to outlive the tutors.
Tutorials* BuildTutorials(ITutorialScene* scene) {
    GameObject* holder = GameObject::Create("Tutorials");
    auto* tutorials = holder->AddComponent<Tutorials>();
    tutorials->scene = scene;
    GameObject* none = GameObject::Create("0", holder->transform());  // no lesson before level 1
    none->SetActive(false);
    // Fills index 0, so that a tutor's index equals its level number.
    tutorials->tutors().push_back(none);
    for (int k = 1; k <= kLevels; ++k) {
        const std::string name = std::to_string(k);
        // Level 3 becomes the object "3" with the text key "core.tutorial.3"; Update relies on
        // that name.
        tutorials->tutors().push_back(BuildTutor(name, "core.tutorial." + name, holder->transform()));
    }
    GameObject* tip = BuildTutor("UndoTip", "core.tutorial.tip_undo", holder->transform());
    tutorials->tips()[Tutorials::Tips::Undo] = tip->GetComponent<Tutorial>();
    // The filler at index 0 has no Tutorial, hence the check. The tip isn't in this list and gets
    // its scene in ShowTip.
    for (auto& t : tutorials->tutors())
        if (auto* tut = t->GetComponent<Tutorial>()) tut->scene = scene;
    Log::Info(kTag, "tutors ready for levels 1.." + std::to_string(kLevels));
    return tutorials;
}

}  // namespace qb
