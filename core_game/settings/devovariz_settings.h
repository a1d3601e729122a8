#pragma once
// The tile-match core's settings asset and the interface code reads it through. Fourteen values
// can be overridden by console variables: a getter returns the variable's value when it holds
// one and the asset's value otherwise, and never stores a default into the variable.
#include <memory>
#include <string>

namespace qb {

class IDevoVarizSettings {
public:
    virtual ~IDevoVarizSettings() = default;
    virtual std::string DefaultPackName() const = 0;
    virtual int startPowerupUndo() const = 0;
    virtual int startPowerupHint() const = 0;
    virtual int startPowerupRand() const = 0;
    virtual int startPowerupDrop3() const = 0;
    virtual int unlockLevelPowerupUndo() const = 0;
    virtual int unlockLevelPowerupHint() const = 0;
    virtual int unlockLevelPowerupRand() const = 0;
    virtual int unlockLevelPowerupDrop3() const = 0;
    virtual int unlockLevelAutomove() const = 0;
    virtual std::string startLevelInterstitialId() const = 0;
    virtual int startLevelInterstitialTimeout() const = 0;
    virtual std::string buyPowerupVideoId() const = 0;
    virtual int winStreakStartLevel() const = 0;
    virtual int winStreakForGift() const = 0;
    virtual int minLevelForStarsAndDiamondsReward() const = 0;
    virtual int minLevelForAddSlot() const = 0;
    virtual int diffAddColorAbsoluteValue() const = 0;
    virtual int diffAddColorFromLevel() const = 0;
    virtual bool autoSaw() const = 0;
    virtual int autoSawFromLevel() const = 0;
    virtual int autoSawLevelFrequency() const = 0;
    virtual bool autoSaw2() const = 0;
    virtual int autoSaw2FromLevel() const = 0;
    virtual bool autoSaw3() const = 0;
    virtual int autoSaw3FromLevel() const = 0;
    virtual std::string autoSaw3Pattern() const = 0;
    virtual bool autoSaw4() const = 0;
};

/// The asset: its stored fields (the values a new asset has as initialisers) and the getters.
/// The level packs and the tile definitions are held by the levels library and handed to the
/// field separately.
class DevoVarizSettingsSO final : public IDevoVarizSettings {
public:
    /// Reads the asset's JSON object; absent keys keep their made values, a key of the wrong
    /// type is logged and keeps its made value. Text that is not a JSON object throws
    /// FormatException.
    static DevoVarizSettingsSO FromJson(const std::string& text);
    /// assets/settings/core/devovariz_settings.json under the source tree; a missing or broken
    /// file is logged and gives the made values.
    static DevoVarizSettingsSO LoadDefault();

    std::string DefaultPackName() const override { return _defaultPackName; }
    int startPowerupUndo() const override { return _powerupUndoDefault; }
    int startPowerupHint() const override { return _powerupHintDefault; }
    int startPowerupRand() const override { return _powerupReshuffleDefault; }
    int startPowerupDrop3() const override { return _powerupDrop3Default; }
    int unlockLevelPowerupUndo() const override { return _powerupUndoUnlockLevel; }
    int unlockLevelPowerupHint() const override { return _powerupHintUnlockLevel; }
    int unlockLevelPowerupRand() const override { return _powerupReshuffleUnlockLevel; }
    int unlockLevelPowerupDrop3() const override { return _powerupDrop3UnlockLevel; }
    int unlockLevelAutomove() const override { return _automoveUnlockLevel; }
    std::string startLevelInterstitialId() const override { return _startLevelInterstitialId; }
    int startLevelInterstitialTimeout() const override;
    std::string buyPowerupVideoId() const override { return _buyPowerupVideoId; }
    int winStreakStartLevel() const override;
    int winStreakForGift() const override;
    int minLevelForStarsAndDiamondsReward() const override { return _minLevelForStarsAndDiamondsReward; }
    int minLevelForAddSlot() const override { return _minLevelForAddSlot; }
    int diffAddColorAbsoluteValue() const override;
    int diffAddColorFromLevel() const override;
    bool autoSaw() const override;
    int autoSawFromLevel() const override;
    int autoSawLevelFrequency() const override;
    bool autoSaw2() const override;
    int autoSaw2FromLevel() const override;
    bool autoSaw3() const override;
    int autoSaw3FromLevel() const override;
    std::string autoSaw3Pattern() const override;
    bool autoSaw4() const override;

    // Stored fields, in declaration order.
    std::string _defaultPackName = "Levels";
    int _minLevelForStarsAndDiamondsReward = 3;
    int _minLevelForAddSlot = 3;
    int _winStreakStartLevel = 0;
    int _winStreakForGift = 0;
    std::string _buyPowerupVideoId;
    std::string _startLevelInterstitialId;
    int _startLevelInterstitialTimeout = 2;
    int _powerupUndoDefault = 0;
    int _powerupHintDefault = 0;
    int _powerupReshuffleDefault = 0;
    int _powerupDrop3Default = 0;
    int _powerupUndoUnlockLevel = 0;
    int _powerupHintUnlockLevel = 0;
    int _powerupReshuffleUnlockLevel = 0;
    int _powerupDrop3UnlockLevel = 0;
    int _automoveUnlockLevel = 0;
    int _diffAddColorAbsoluteValue = 0;
    int _diffAddColorFromLevel = 10;
    bool _autoSaw = false;
    int _autoSawFromLevel = 25;
    int _autoSawLevelFrequency = 4;
    bool _autoSaw2 = false;
    int _autoSaw2FromLevel = 25;
    bool _autoSaw3 = false;
    int _autoSaw3FromLevel = 25;
    std::string _autoSaw3Pattern = "[0001200123]";
    bool _autoSaw4 = false;
};

/// The console variable's value when it holds one, else the fallback (nothing is stored).
int CVarValueOrDefault(const char* name, int fallback);
bool CVarValueOrDefault(const char* name, bool fallback);
std::string CVarValueOrDefault(const char* name, const std::string& fallback);

}  // namespace qb
