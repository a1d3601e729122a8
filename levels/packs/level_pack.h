#pragma once
// Level packs: an ordered list of level assets and the two numbers that say which part of the
// list repeats once the player is past its end; the collection of packs by name; references
// that load a level asset on demand and let it go.
//
// Numbering: level number k takes list entry k (positions count from 0). A mapped number equal
// to the entry count (the last level of a pack that repeats as a whole) takes entry 0, so entry
// 0 is both "level 0" and the last level of each cycle, and every entry is reachable.
#include <memory>
#include <string>
#include <vector>

#include "core/collections/observed_list.h"
#include "model/types/options.h"

#include "core/base/errors.h"
#include "levels/asset/level.h"

namespace qb {

class ILevelTuningSource;

/// A pack without levels cannot map a number.
class EmptyLevelPackException : public InvalidOperationException {
public:
    using InvalidOperationException::InvalidOperationException;
};

/// A level number that maps to no list entry (a negative number).
class LevelPositionOutOfRangeException : public ArgumentOutOfRangeException {
public:
    using ArgumentOutOfRangeException::ArgumentOutOfRangeException;
};

/// Turns a level asset identifier into a loaded level.
class ILevelAssetLoader {
public:
    virtual ~ILevelAssetLoader() = default;
    /// The level, or null (logged) when it cannot be loaded.
    virtual std::shared_ptr<Level> LoadLevel(const std::string& identifier) = 0;
};

/// Level assets as JSON files: <folder>/<identifier>.json.
class FileLevelLoader final : public ILevelAssetLoader {
public:
    explicit FileLevelLoader(std::string folder) : folder_(std::move(folder)) {}
    /// The shipped levels under the assets folder.
    static std::string DefaultFolder();
    std::shared_ptr<Level> LoadLevel(const std::string& identifier) override;
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
};

class ILevelReference {
public:
    virtual ~ILevelReference() = default;
    /// Loads the asset when needed (synchronously); null when it cannot be loaded.
    virtual Level* Load() = 0;
    /// Lets the asset go; the next Load reads it again.
    virtual void Release() = 0;
};

/// A level asset by identifier, loadable on demand.
class AssetReferenceLevel {
public:
    AssetReferenceLevel(std::string identifier, std::shared_ptr<ILevelAssetLoader> loader)
        : identifier_(std::move(identifier)), loader_(std::move(loader)) {}
    const std::string& identifier() const { return identifier_; }
    /// The loaded level: the held one, else loaded now.
    Level* LoadLevel();
    void Release() { loaded_.reset(); }
    bool IsLoaded() const { return loaded_ != nullptr; }
    /// A new reference over this asset.
    std::unique_ptr<ILevelReference> RuntimeReference();

    class LevelRuntimeReference final : public ILevelReference {
    public:
        explicit LevelRuntimeReference(AssetReferenceLevel* asset) : _assetReference(asset) {}
        Level* Load() override { return _assetReference->LoadLevel(); }
        void Release() override { _assetReference->Release(); }

    private:
        AssetReferenceLevel* _assetReference;
    };

private:
    std::string identifier_;
    std::shared_ptr<ILevelAssetLoader> loader_;
    std::shared_ptr<Level> loaded_;
};

class ILevelsPack {
public:
    virtual ~ILevelsPack() = default;
    virtual std::string name() const = 0;
    /// The last playable level number.
    virtual int LastLevelIndex() const = 0;
    virtual bool Editor_Contain(const ILevel& level) const = 0;
    virtual ILevel* Editor_GetLevelByName(const std::string& name) = 0;
    /// The level of a number (past the end mapped back into the repeat range) and how many
    /// times the player has looped.
    virtual std::unique_ptr<ILevelReference> GetLevelAtIndex(int index, int& repetition) = 0;
};

class ILevelPacks {
public:
    virtual ~ILevelPacks() = default;
    /// The first pack of that name ignoring case, or null.
    virtual ILevelsPack* GetByName(const std::string& packName) const = 0;
};

class LevelPackSO final : public ILevelsPack {
public:
    std::string name_;
    int _firstRepeatableLevel = 0;
    /// 0: not set (the whole list is played and repeats).
    int _lastPlayableLevel = 0;
    /// The ordered level references, filled when the asset loads.
    ObservedList<std::shared_ptr<AssetReferenceLevel>> _levels;

    std::string name() const override { return name_; }
    bool IsValid() const { return true; }
    int FirstLevelIndex() const { return 1; }
    int LastLevelIndex() const override;
    /// Not available on this asset: NotImplementedException.
    bool Editor_Contain(const ILevel& level) const override;
    ILevel* Editor_GetLevelByName(const std::string& name) override;

    /// The level of a number without the repeat range; the repetition is dropped.
    std::unique_ptr<ILevelReference> GetLevelAtIndex(int indexOneBased);
    /// With the repeat range unless the game runs in level-design mode.
    std::unique_ptr<ILevelReference> GetLevelAtIndex(int indexOneBased, int& repetition) override;
    /// The list entry of the mapped number (see the numbering note above). An empty list throws
    /// EmptyLevelPackException, a number mapping to no entry LevelPositionOutOfRangeException.
    AssetReferenceLevel& GetLevelAtIndexWithLoop(int indexOneBased, bool wrap, int& repetition);
    /// The mapped number: inside first..last with the repeat range, else 1..count. An empty
    /// list throws EmptyLevelPackException.
    int GetIndexWithLoop(int index, bool wrap, int& repetition) const;
    /// The repeat-range rule alone: a number below first stays, others fold into first..last.
    static int Wrap(int i, int first, int last, int& rounds);
};

class LevelPacksSO final : public ILevelPacks {
public:
    /// Reads the pack list: {"packs": [{"name", "_firstRepeatableLevel", "_lastPlayableLevel",
    /// "_levels": [identifier, ...]}]}; bad text throws FormatException.
    static std::unique_ptr<LevelPacksSO> FromJson(const std::string& text, std::shared_ptr<ILevelAssetLoader> loader);
    static std::unique_ptr<LevelPacksSO> Load(const std::string& path, std::shared_ptr<ILevelAssetLoader> loader);
    /// The shipped pack list: assets/levels/packs.json over the shipped level folder.
    static std::unique_ptr<LevelPacksSO> LoadDefault();

    std::vector<ILevelsPack*> Packs() const;
    bool IsValid() const;
    ILevelsPack* GetByName(const std::string& packName) const override;

    std::vector<std::unique_ptr<ILevelsPack>> _packs;
};

class DevoVarizOptionsSO final : public IDevoVarizOptions {
public:
    DevoVarizOptionsSO(const ILevelPacks* packs, std::string defaultPackName)
        : packs_(packs), defaultPackName_(std::move(defaultPackName)) {}
    int startLevel() const override { return 1; }
    /// The default pack's LastLevelIndex; 0 (logged) when there is no such pack.
    int maxLevel() const override;

private:
    const ILevelPacks* packs_;
    std::string defaultPackName_;
};

/// The classic pack's name.
inline constexpr const char* kClassicLevelPack = "Levels";

/// A number past the pack's last level becomes a pick that depends only on the player's global
/// level order: Int(min(rndMax, last)) + 2 x last, rndMax the remote
/// "quillbay_extraLeveling_rndMax" (default last, at least 1). Other numbers, and every number in
/// level-design mode, stay.
int IfOffLimits_ChooseRandIndex(const ILevelsPack& pack, int levelNumber, int globalLevelOrder,
                                const ILevelTuningSource* remote);

}  // namespace qb
