#pragma once
// The in-level tutors of the first levels. The holder ("Tutorials") picks the tutor of the level
// being played once the board is in the state its lesson needs, points it at its target and
// shows it; each tutor (`Tutorial`) pops its pointer, raises a mascot figure from below, and
// closes on a tap on its target or when play stops. While a tutor that asks for a press is up only
// the tap on its target reaches the board (`LetsTapThrough`); one that only shows something (the
// tray, the mascot) holds nothing back and goes with the player's first tap.
//
//   auto* tutorials = BuildTutorials(&scene);   // scene: an ITutorialScene (the core screen)
//   if (!tutorials->LetsTapThrough(touch)) return;   // in the screen's input reading
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace qb::engine {
class BoxCollider2D;
class GameObject;
class Transform;
}  // namespace qb::engine

namespace qb {

class ILevel;

/// What the tutors read of the core screen around them.
class ITutorialScene {
public:
    enum class Target : int {
        TopTile, TopSpecialTile, Tray, UndoButton, ShuffleButton, HintButton, Drop3Button, ExtraSlot, SecondTrayTile, Mascot,
    };
    virtual ~ITutorialScene() = default;
    /// A window is up: tutors stand still.
    virtual bool Paused() const = 0;
    /// The field is in play (Active).
    virtual bool FieldActive() const = 0;
    /// The level number whose tutor is considered; < 0 when unknown.
    virtual int LevelNumber() const = 0;
    virtual const ILevel* CurrentLevel() const = 0;
    /// Tiles in the tray.
    virtual int TrayCount() const = 0;
    /// The tray is at rest and holds more than three tiles.
    virtual bool Is3DropTilesEnabled() const = 0;
    /// Power-up button 0 undo, 1 shuffle, 2 hint, 3 drop-3 is enabled.
    virtual bool ButtonEnabled(int type) const = 0;
    /// The scene object of a target, null when there is none now.
    virtual engine::GameObject* TargetObject(Target target) = 0;
    /// The screen point (pixels) lies inside the screen's current tap rectangle.
    virtual bool InTapRect(engine::Vector2 screen) const = 0;
    /// The screen point on the board's plane, in world units.
    virtual engine::Vector2 ScreenToWorld(engine::Vector2 screen) const = 0;
    /// Analytics: a tutorial step was shown.
    virtual void TrackTutorialStep(int step, const std::string& levelName) { (void)step, (void)levelName; }
};

/// One tutor: its pointer pops in, its figure rises; a tap on its collider closes it.
class Tutorial final : public engine::Behaviour {
public:
    bool _finger = true;
    std::string _tutorialText;
    /// 1 / seconds of the appearance.
    float _appearSpeed = 1.f;
    /// The collider's size when the target gives none (world units).
    engine::Vector2 tapSize{1.2f, 1.2f};
    /// Its target is something to press, and only that press reaches the board while it shows;
    /// false when it points at what takes no press (the tray, the mascot).
    bool holdsBoard = true;
    ITutorialScene* scene = nullptr;

    void Start() override;
    void Update() override;
    std::string TypeName() const override { return "Tutorial"; }

    /// Points the tutor at pos; size is the target's collider size (zero: none).
    void SetTutorRect(engine::Vector3 pos, engine::Vector3 size);
    void ResetTutorial();
    void TutorialClose();
    /// Reads this frame's touch or mouse press and release and checks each.
    void Tap();
    void CheckTap(engine::Vector2 tappos);
    /// Whether a tap at this screen point may reach the board while the tutor is up: any tap
    /// while it is inactive or closing or holds nothing, none while it appears, only one on its
    /// collider when shown.
    bool LetsTapThrough(engine::Vector2 screen) const;
    /// A tap was refused: the pointer pulses, so the player sees where to tap instead.
    void Nudge() { _nudge = 0.f; }
    void StartClosing() {
        if (!closing()) _timerEnd = 0.f;
    }
    bool nudging() const { return _nudge >= 0.f; }

    bool fullyShown() const { return _timerStart >= 0.f && _timerStart * _appearSpeed >= 1.f; }
    bool closing() const { return _timerEnd >= 0.f; }
    float timer() const { return _timer; }
    engine::Vector3 tutorRectPos() const { return _tutorRectPos; }
    engine::GameObject* pointer() const;

    /// The pointer's pop for the appearance s in [0, 1]: 1 at s = 1.
    static float PointerPop(float s);
    /// The figure's drop below its place: a = max(1 - start, 0), b = max(end, 0).
    static float FigureDrop(float a, float b);

private:
    bool HitsCollider(engine::Vector2 screen) const;

    engine::Vector3 _tutorRectPos, _tutorRectSize;
    engine::Handle<engine::GameObject> _pointer, _catBottom;
    engine::Handle<engine::BoxCollider2D> collider_;
    float _timer = 0.f;
    float _timerStart = 0.f;
    float _timerEnd = -1.f;
    float _nudge = -1.f;  ///< seconds into the pulse after a refused tap; < 0: none
    engine::Vector3 _pos, _scale{1.f, 1.f, 1.f}, _posC, _scaleC{1.f, 1.f, 1.f};
    bool started_ = false;
};

class Tutorials final : public engine::Behaviour {
public:
    enum class Tips : std::int32_t { Undo = 0 };
    /// How a tutor finds where to point.
    enum class How : int { Collider2D, Collider2DInChildren, Object };
    /// The holder's choice for a level this frame.
    struct Plan {
        enum class Kind : int { None, Wait, Show };
        Kind kind = Kind::None;
        ITutorialScene::Target target = ITutorialScene::Target::TopTile;
        How how = How::Object;
        engine::Vector3 shift;
        bool operator==(const Plan&) const = default;
    };
    /// The tutor for level `level` given the board's state: none, not yet, or where to point.
    static Plan PlanFor(int level, const ITutorialScene& scene);

    ITutorialScene* scene = nullptr;

    void Start() override;
    void Update() override;
    std::string TypeName() const override { return "Tutorials"; }

    /// The tutors by level number; entry k must be named by k's decimal text.
    std::vector<engine::Handle<engine::GameObject>>& tutors() { return _tutors; }
    std::map<Tips, engine::Handle<Tutorial>>& tips() { return _tips; }
    bool tutorShown() const { return _tutorShown; }
    int numLevel() const { return _numLevel; }

    void ShowTip(Tips tip);
    void StartTutorOnCollider2D(engine::GameObject* o, engine::Vector3 shift);
    void StartTutorOnCollider2DInChildren(engine::GameObject* o, engine::Vector3 shift);
    void StartTutorOnObject(engine::GameObject* o);
    void ActivateTutor();
    void ActivateTutor(engine::GameObject* o, engine::Vector3 shift, engine::Vector3 size);
    void SendAnalyticsData();
    /// The tutor or tip showing now, null when none.
    Tutorial* ShownTutor() const;
    /// See Tutorial::LetsTapThrough; true when no tutor is up. A press that is refused nudges
    /// the tutor, one that a tutor holding nothing lets through closes it (`pressed`: the
    /// press's first frame).
    bool LetsTapThrough(engine::Vector2 screen) const;
    bool LetsTapThrough(engine::Vector2 screen, bool pressed);

private:
    Tutorial* CurrentTutor() const;

    int _numLevel = -1;
    bool _tutorShown = false;
    std::vector<engine::Handle<engine::GameObject>> _tutors;
    std::map<Tips, engine::Handle<Tutorial>> _tips;
};

/// The localised text of a tutor ("core" table), the key itself when there is none.
std::string TutorialText(const std::string& key);

/// Builds the holder "Tutorials" with the tutors of levels 1..11 (entry 0 a placeholder) and
/// the undo tip, each with its pointer, figure, text panel and collider, all inactive.
Tutorials* BuildTutorials(ITutorialScene* scene);

}  // namespace qb
