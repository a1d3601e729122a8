#pragma once
// What the field and the tray ask of the scene around them: sounds, vibration, the mascot, the
// score widgets, windows and reports. Every member does nothing by default, so the model plays
// headless with no scene at all; the core scene overrides what it shows.
#include <functional>
#include <string>

#include "core/values/vec.h"

namespace qb {

class ICoreGameHooks {
public:
    virtual ~ICoreGameHooks() = default;
    /// A named sound of the core scene ("level_start", "match_3", "tile_tap", ...).
    virtual void PlaySound(const std::string& name) { (void)name; }
    virtual void Vibrate(int milliseconds) { (void)milliseconds; }
    /// A short effect showing a picture at a world point.
    virtual void SpawnEffect(const std::string& effect, Vec3 world) { (void)effect, (void)world; }
    /// The predefined click effect.
    virtual void VibrateClick() {}
    /// A command of the core screen behaviour ("LevelCompleteMenu", "LevelFailedMenu").
    virtual void Manage(const std::string& command) { (void)command; }
    virtual void CloseAllWindows() {}
    /// A mascot animation played as a reaction ("in_happy1", "idle_angry", ...).
    virtual void Mascot(const std::string& animation) { (void)animation; }
    /// The mascot's tile drop: onCatDrop runs once when it lets go, and tilePosition is where the
    /// tile starts (world units). False when no mascot plays it: nothing will run then.
    virtual bool StartCatDropAnimation(std::function<void()> onCatDrop, Vec3& tilePosition) {
        (void)onCatDrop, (void)tilePosition;
        return false;
    }
    /// The score widget's text and a floating text at a world position.
    virtual void ScoreText(const std::string& text) { (void)text; }
    virtual void FloatingText(const std::string& text, Vec3 position, float scale) {
        (void)text, (void)position, (void)scale;
    }
    virtual void AddStar(Vec3 position, float delay, float speed) { (void)position, (void)delay, (void)speed; }
    /// Stars bar: thresholds at level start, progress (score / 3-star score) after each score.
    virtual void InitScore(int score1, int score2, int score3) { (void)score1, (void)score2, (void)score3; }
    virtual void StarsProgress(float progress) { (void)progress; }
    /// The level-in-progress marker's move counter (0 at set-up, +1 per completed move).
    virtual void LevelInProgress(int moves) { (void)moves; }
    /// Reports for analytics: "Field_LevelStart", "Field_MadeMove", "Field_MatchTiles", ...
    virtual void Report(const std::string& event, const std::string& detail) { (void)event, (void)detail; }
    /// Undo and drop-3 power-up buttons.
    virtual void PowerUpButtons(bool enabled) { (void)enabled; }
    /// The hint power-up for a colour (empty: the hint chooses), used to make room after a loss.
    virtual void HintPowerup(const std::string& color) { (void)color; }
    /// The loss menu's "give back" offer for a tile in the tray; answer(true) gives it back.
    virtual bool AskForUndo(bool isLastTile) { (void)isLastTile; return false; }
};

}  // namespace qb
