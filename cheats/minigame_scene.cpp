/*
 * Builds a grid of coloured cells when its scene is loaded and turns queued swipes into swaps.
 * Build fills the colour indices and creates one sprite per cell; Update then empties the queue,
 * exchanging indices and repainting the two cells concerned. The sprites stay where they are and
 * only change colour. Both arrays use the index y * kSize + x, and swipe positions come in the
 * same world units as the cells.
 */
#include "cheats/minigame_scene.h"

#include <cmath>
#include <utility>

#include "cheats/cheat_panel.h"
#include "cheats/minigame_window.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/scene.h"

namespace qb {

using namespace engine;

namespace {

const Color kCellColors[] = {Color::FromHex(0xE4572E), Color::FromHex(0x4C9BE8), Color::FromHex(0x7BC950),
                             Color::FromHex(0xF3C13A)};

}  // namespace

// The pattern steps by 1 along a row and by 2 up a column, modulo 4: row 0 reads 0 1 2 3, row 1
// reads 2 3 0 1.
void MiniGameBoard::Build() {
    const int layer = UIMiniGameWindowController::kMiniGameLayer;
    gameObject()->layer(layer);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // A fixed pattern with no three alike in a row or a column.
            cells_[static_cast<std::size_t>(y * kSize + x)] = (x + 2 * y) % 4;
            GameObject* cell = GameObject::Create("Cell", transform());
            // The window's camera draws this layer alone, so a cell on another one would be
            // missing from the picture.
            cell->layer(layer);
            // The board spans 0..4 on both axes: the window's camera looks at (2, 2).
            cell->transform()->position({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 0.f});
            cell->transform()->localScale({0.9f, 0.9f, 1.f});
            auto* view = cell->AddComponent<SpriteRenderer>();
            view->sprite(ArtKit::White());
            // Stored before Paint, which finds the sprite through `views_`.
            views_[static_cast<std::size_t>(y * kSize + x)] = view;
            Paint(x, y);
        }
}

void MiniGameBoard::Paint(int x, int y) {
    if (SpriteRenderer* view = views_[static_cast<std::size_t>(y * kSize + x)].get())
        view->color(kCellColors[CellAt(x, y) % 4]);
}

void MiniGameBoard::Update() {
    auto& queue = MiniGameInput::Queue(1);
    while (!queue.empty()) {
        const MiniGameInputElement swipe = queue.front();
        // Taken off before the checks, so a rejected swipe is used up too and the loop ends.
        queue.pop_front();
        // Rounding down, not towards zero, keeps positions left of or below the board outside:
        // -0.3 becomes -1, where a plain cast would give column 0.
        const int x = static_cast<int>(std::floor(swipe.position.x));
        const int y = static_cast<int>(std::floor(swipe.position.y));
        int dx = 0, dy = 0;
        switch (swipe.type) {
            case TypeTouch::SwipeLeft: dx = -1; break;
            case TypeTouch::SwipeRight: dx = 1; break;
            case TypeTouch::SwipeUp: dy = 1; break;
            case TypeTouch::SwipeDown: dy = -1; break;
            default: continue;
        }
        const int nx = x + dx, ny = y + dy;
        auto inside = [](int a, int b) { return a >= 0 && a < kSize && b >= 0 && b < kSize; };
        // A swipe over the edge is dropped uncounted: right from column 3 would need column 4.
        if (!inside(x, y) || !inside(nx, ny)) continue;
        std::swap(cells_[static_cast<std::size_t>(y * kSize + x)], cells_[static_cast<std::size_t>(ny * kSize + nx)]);
        Paint(x, y);
        Paint(nx, ny);
        ++swaps_;
    }
}

void RegisterMiniGameScene(SceneManager& scenes) {
    scenes.RegisterScene(UICheatPanelController::kMiniGameScene, [](Scene&) {
        GameObject* camera = GameObject::Create("MiniGameCamera");
        camera->AddComponent<Camera>();
        GameObject::Create("MiniGameBoard")->AddComponent<MiniGameBoard>()->Build();
    });
}

}  // namespace qb
