#pragma once
// The feature views' chain. TileFeature binds a feature model to the field and its tile and keeps
// the view's style layer on the tile, built on the base style from the tiles definition;
// TileFeatureTpl adds the view's settings asset, looked up once in the tiles definition and
// checked for its type.
#include <memory>
#include <string>

#include "board/framework/feature_config.h"
#include "board/tile/tile_model.h"
#include "board/tile/tile_style.h"
#include "core/base/errors.h"
#include "core_game/features/regular_feature_view.h"
#include "levels/tiles/tiles_definition.h"

namespace qb {

/// A settings asset of the wrong type for its view.
class TypeLoadException : public Exception {
public:
    using Exception::Exception;
};

/// A new style with the back, editor and picture sprites of the view type's definition; a sprite
/// the definition lacks (or no definition installed) stays unset.
std::shared_ptr<TileStyle> GetBaseStyle(const std::string& viewType);

/// Nothing for no config; the config as a C; else TypeLoadException.
template <class C>
std::shared_ptr<C> ValidateConfigType(const std::shared_ptr<IFeatureConfig>& config, const std::string& viewType) {
    if (!config) return nullptr;
    if (auto typed = std::dynamic_pointer_cast<C>(config)) return typed;
    throw TypeLoadException(std::string("Не удается загрузить конфиг ") + C::kTypeName + " для " + viewType);
}

template <class TModel>
class TileFeature : public TModel, public IFieldBoundFeature {
public:
    using TModel::TModel;

    std::shared_ptr<TileStyle> GetBaseStyle() const { return qb::GetBaseStyle(this->Kind().typeName); }
    /// This view's look on its tile; the base style unless a view says more.
    virtual std::shared_ptr<TileStyle> GetStyle() { return GetBaseStyle(); }
    /// Adds GetStyle as this view's layer (priority 0) on its tile.
    void ApplyStyle() {
        if (auto* model = dynamic_cast<TileModel*>(this->tile_)) model->AddStyle(this, GetStyle(), 0);
    }
    void RemoveStyle() {
        if (auto* model = dynamic_cast<TileModel*>(this->tile_)) model->RemoveStyle(this);
    }
};

template <class TModel, class TConfig>
class TileFeatureTpl : public TileFeature<TModel> {
public:
    using TileFeature<TModel>::TileFeature;

    /// The settings asset from the installed tiles definition, looked up on first use; null when
    /// there is none (the view then keeps its built-in values).
    std::shared_ptr<TConfig> Config() {
        if (!configLooked_) {
            configLooked_ = true;
            if (const TilesDefinitionSO* defs = ZRCoreOptions::TilesConfig())
                config_ = ValidateConfigType<TConfig>(defs->GetConfigFor(this->Kind().typeName), this->Kind().typeName);
        }
        return config_;
    }

private:
    bool configLooked_ = false;
    std::shared_ptr<TConfig> config_;
};

}  // namespace qb
