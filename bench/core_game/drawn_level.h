// A shipped level laid out and settled headless, and a window-like XRGB surface with SDL's
// software renderer to draw it into, as a window drawing into its own surface does.
#pragma once

#include <SDL2/SDL.h>

#include <memory>

#include "core/base/log.h"
#include "core_game/scene/devovariz_scene.h"
#include "core_game/settings/devovariz_settings.h"
#include "levels/packs/level_pack.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/resting_layer.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/tween/tween.h"

namespace qb::bench {

inline engine::EngineSettings Screen(int w, int h) {
    engine::EngineSettings s;
    s.screenWidth = w;
    s.screenHeight = h;
    return s;
}

struct SettledLevel {
    std::unique_ptr<LevelPacksSO> packs = LevelPacksSO::LoadDefault();
    DevoVarizSettingsSO settings;
    engine::HeadlessFixture fx;
    DevoVarizBehaviour* scene = nullptr;
    SDL_Surface* surface = nullptr;
    std::unique_ptr<engine::SdlRenderer> renderer;
    engine::SceneRenderer lists;
    engine::RestingLayer layer;
    engine::Vector2 size;

    SettledLevel(int level, int w, int h) : fx(Screen(w, h)), size(float(w), float(h)) {
        Log::SetQuiet(true);
        DevoVarizSceneOptions o;
        o.packs = packs.get();
        o.settings = &settings;
        o.levelIndex = level;
        o.seed = 17;
        scene = BuildDevoVarizScene(o);
        for (int i = 0; i < 1200 && !(scene->field() && scene->field()->IsActive() && scene->field()->Tray().IsStaticAll()); ++i)
            fx.Step();
        fx.Step(120);
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        renderer = engine::SdlRenderer::CreateForWindowSurface(surface);
    }
    ~SettledLevel() {
        renderer.reset();
        if (surface) SDL_FreeSurface(surface);
        tween::Tweens::KillAll();
    }
    /// The free tile nearest the top, to move as one flying to the tray does; none without one.
    Tile* FreeTile() const {
        Field& field = *scene->field();
        for (int i = field.TileCount() - 1; i >= 0; --i)
            if (field.GetTile(i)->activeSelf() && field.GetTile(i)->IsAvailable()) return field.GetTile(i);
        return nullptr;
    }
    SettledLevel(const SettledLevel&) = delete;
    SettledLevel& operator=(const SettledLevel&) = delete;
};

}  // namespace qb::bench
