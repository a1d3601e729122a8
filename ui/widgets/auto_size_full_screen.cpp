/*
 * Scales a sprite uniformly at start so that it fills an orthographic camera's view. Start gathers
 * the sprite's bounds, size and scale, and a static function does the arithmetic without touching
 * the scene.
 */
#include "ui/widgets/auto_size_full_screen.h"

#include "platform/engine/game_object.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/transform.h"

namespace qb {

float AutoSizeFullScreen::CoverScale(float w, float h, float ex, float ey, float ortho, float aspect, float scaleX,
                                     float scaleY) {
    // A flat sprite or a view of no size has nothing to cover: keep the scale it has.
    if (w <= 0.f || h <= 0.f || ex <= 0.f || ey <= 0.f || ortho <= 0.f || aspect <= 0.f) return scaleY;
    // World extents already include the current scale, hence the multiplication by it. For a 4x2
    // sprite at scale 1 and ortho 5, aspect 1.5 fits the height: 10 / 2 = 5, giving 20x10 over a
    // 15x10 view.
    if (aspect <= w / h) return 2.f * ortho / (2.f * ey) * scaleY;
    return 2.f * ortho * aspect / (2.f * ex) * scaleX;
}

void AutoSizeFullScreen::Start() {
    auto* renderer = GetComponent<engine::SpriteRenderer>();
    engine::Camera* camera = engine::Camera::main();
    if (renderer == nullptr || camera == nullptr) return;
    const engine::Vector3 extents = renderer->bounds().extents;
    const engine::Vector2 size = renderer->size();
    const engine::Vector3 scale = transform()->localScale();
    const float s = CoverScale(size.x, size.y, extents.x, extents.y, camera->orthographicSize(), camera->aspect(),
                               scale.x, scale.y);
    transform()->localScale({s, s, s});
}

}  // namespace qb
