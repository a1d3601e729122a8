/*
 * Turns a world into draw lists, then replays those lists on a renderer. Build plans the passes,
 * those into textures first and one for the overlay canvases last, and fills one sorted list for
 * each; Submit and SubmitRange send them out. plan_ and passes_ share an index and carry the
 * result from one half to the other, so a Build must come first, and the cameras and textures it
 * planned, held as raw pointers, must outlive the submitting. Both halves tell RenderRegistry the
 * screen size while they work and reset it at the end.
 */
#include "platform/engine/render/scene_renderer.h"

#include <algorithm>
#include <cstdint>

#include "core/base/log.h"
#include "core/time/clock.h"
#include "platform/engine/debug_lines.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/render_registry.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/world.h"

namespace qb::engine {

namespace {
bool InWorld(const GameObject* go, const World& world) { return go && &go->world() == &world && go->activeInHierarchy(); }

/// The debug lines over a screen camera's picture, after everything else of its pass.
void AddDebugLines(DrawContext& ctx) {
    constexpr float kHalfWidth = 1.5f;  // pixels
    for (const DebugLine& l : Debug::LinesAt(Clock().time())) {
        const Vector2 a = ctx.ToPixels(l.from.x, l.from.y), b = ctx.ToPixels(l.to.x, l.to.y);
        const Vector2 d = b - a;
        const float len = d.magnitude();
        // Written as a negation so that a NaN length is skipped as well as a zero one, which would
        // divide by zero below.
        if (!(len > 0.f)) continue;
        // The normal, scaled to half the width. From (10, 20) to (110, 20) d is (100, 0) and n is
        // (0, 1.5), so the quad spans y 18.5 to 21.5.
        const Vector2 n{-d.y / len * kHalfWidth, d.x / len * kHalfWidth};
        RenderVertex q[4];
        const Vector2 corners[4] = {a + n, b + n, b - n, a - n};
        for (int i = 0; i < 4; ++i) {
            q[i].x = corners[i].x;
            q[i].y = corners[i].y;
            q[i].color = l.color;
        }
        SortKey key;
        // The list is sorted after this, so being on top has to come from the key, not from being
        // added last.
        key.bucket = INT32_MAX;
        key.sequence = ctx.list->NextSequence();
        ctx.list->AddQuad(nullptr, q, key);
    }
}

Vector2 TargetSize(const Camera& c, Vector2 screen) {
    return c.targetTexture() ? Vector2(float(c.targetTexture()->width()), float(c.targetTexture()->height())) : screen;
}
}  // namespace

void SceneRenderer::BuildCamera(World& world, Camera& camera, Vector2 target, DrawList& list, DrawStats* stats) {
    DrawContext ctx;
    ctx.list = &list;
    ctx.camera = &camera;
    ctx.targetSize = target;
    ctx.anySortingGroups = RenderRegistry::sortingGroupCount() > 0;
    if (ctx.anySortingGroups) {
        // Asking every drawn object's parents for a group component cost more than drawing.
        groupHosts_.clear();
        for (const SortingGroup* g : RenderRegistry::sortingGroups())
            if (g->gameObject()) groupHosts_.push_back(g->gameObject());
        // Ordered by address. The context only borrows this vector, so it must not change while
        // the drawables are collected.
        std::sort(groupHosts_.begin(), groupHosts_.end());
        ctx.sortingGroupHosts = &groupHosts_;
    }
    camera.WorldToPixelAffine(target, ctx.affine);
    for (std::size_t h = 0; h < camera.renderHooks().size(); ++h) camera.renderHooks()[h]->OnPreRender(camera);
    ctx.PrepareSortDepth();
    const int mask = camera.cullingMask();
    for (IWorldDrawable* d : RenderRegistry::drawables()) {
        GameObject* go = d->drawableObject();
        if (!InWorld(go, world) || !d->drawableEnabled()) continue;
        // The mask keeps the shift within 32 bits: layer 5 tests bit 5, and layer 33 would test
        // bit 1.
        if (!(mask & (1 << (go->layer() & 31)))) continue;
        d->CollectDraw(ctx);
    }
    if (stats) stats->worldItems += int(list.size());
    // The list already holds the world's commands, so the canvases are counted from here. Debug
    // lines and what the hooks add are in neither count.
    std::size_t before = list.size();
    for (Canvas* c : Canvas::RootCanvases()) {
        // A world canvas without a camera is drawn by every camera whose mask has its layer. A
        // screen-space camera canvas without one is left to the overlay pass in Build.
        bool mine = (c->renderMode() == RenderMode::ScreenSpaceCamera && c->worldCamera() == &camera) ||
                    (c->renderMode() == RenderMode::WorldSpace && (!c->worldCamera() || c->worldCamera() == &camera));
        if (!mine || !(mask & (1 << (c->gameObject()->layer() & 31)))) continue;
        float affine[6];
        if (c->renderMode() == RenderMode::WorldSpace) camera.WorldToPixelAffine(target, affine);
        else c->WorldToPixelAffine(target, affine);
        c->CollectDraw(list, affine, 0);
    }
    if (stats) stats->uiItems += int(list.size() - before);
    if (Debug::isDebugBuild() && !camera.targetTexture()) AddDebugLines(ctx);
    list.Sort();
    // Hooks add over the sorted picture (an outline over the camera's whole drawing).
    for (std::size_t h = 0; h < camera.renderHooks().size(); ++h) camera.renderHooks()[h]->OnRenderImage(camera, target, list);
    for (std::size_t h = 0; h < camera.renderHooks().size(); ++h) camera.renderHooks()[h]->OnPostRender(camera);
}

void SceneRenderer::Build(World& world, Vector2 screen, DrawStats* stats) {
    // Put back on the last line of Build, so an early return added in between would leave the
    // wrong world current.
    World* previous = World::SetCurrent(&world);
    RenderRegistry::drawingScreen(screen);
    // Layout first: canvases may follow cameras, and sprites do not depend on the UI.
    for (Canvas* c : Canvas::RootCanvases()) c->UpdateCanvas(screen);

    plan_.clear();
    std::vector<Camera*> requested = RenderRegistry::TakeRenderRequests();
    for (Camera* c : requested)
        if (c->gameObject() && &c->gameObject()->world() == &world && c->targetTexture())
            plan_.push_back({c, c->targetTexture().get()});
    // Requested cameras were dealt with above and are not planned again. The order of allCameras
    // survives the partition below because that is stable, so it decides which screen camera draws
    // over which.
    for (Camera* c : Camera::allCameras())
        if (std::find(requested.begin(), requested.end(), c) == requested.end())
            plan_.push_back({c, c->targetTexture() ? c->targetTexture().get() : nullptr});
    // Cameras into textures first, so the screen's cameras can show them.
    std::stable_partition(plan_.begin(), plan_.end(), [](const Pass& p) { return p.target != nullptr; });
    // One screen camera may pass its picture through an image effect (the ripple).
    for (Pass& p : plan_)
        if (!p.target && p.camera->imageEffect()) {
            // There is a single effectTarget_, so the loop stops at the first match; a later
            // camera with an effect draws straight to the screen.
            p.effect = true;
            const int w = std::max(1, int(screen.x)), h = std::max(1, int(screen.y));
            if (!effectTarget_ || effectTarget_->width() != w || effectTarget_->height() != h)
                effectTarget_ = Texture::CreateRenderTarget(w, h, "CameraImageEffect");
            break;
        }
    // Added even when there are no cameras, so the plan is never empty; the null camera is what
    // marks the overlay.
    plan_.push_back({nullptr, nullptr});

    passes_.resize(plan_.size());
    for (std::size_t i = 0; i < plan_.size(); ++i) {
        DrawList& list = passes_[i];
        list.Clear();
        if (Camera* cam = plan_[i].camera) {
            if (stats) ++stats->cameras;
            BuildCamera(world, *cam, TargetSize(*cam, screen), list, stats);
        } else {
            float affine[6];
            std::int32_t bucket = 0;
            std::size_t before = list.size();
            for (Canvas* c : Canvas::RootCanvases()) {
                bool overlay = c->renderMode() == RenderMode::ScreenSpaceOverlay ||
                               (c->renderMode() == RenderMode::ScreenSpaceCamera && !c->worldCamera());
                if (!overlay) continue;
                c->WorldToPixelAffine(screen, affine);
                c->CollectDraw(list, affine, bucket++);
            }
            list.Sort();
            if (stats) stats->uiItems += int(list.size() - before);
        }
    }
    RenderRegistry::drawingScreen({});
    World::SetCurrent(previous);
}

// An effect pass has a null target, as it ends on the screen, so its flag is tested separately.
bool SceneRenderer::rendersToTexture() const {
    return std::any_of(plan_.begin(), plan_.end(), [](const Pass& p) { return p.target != nullptr || p.effect; });
}

void SceneRenderer::Draw(World& world, IRenderer& renderer, DrawStats* stats) {
    Build(world, renderer.size(), stats);
    Submit(renderer);
}

void SceneRenderer::Submit(IRenderer& renderer) { SubmitRange(renderer, begin(), end()); }

// Render hooks do not count here: they ran during Build, and what they added is already in the
// lists.
bool SceneRenderer::hasRenderCallbacks() const {
    return std::any_of(plan_.begin(), plan_.end(),
                       [](const Pass& p) { return p.camera && (p.camera->onPreRender || p.camera->onPostRender); });
}

// With 10 commands in each pass, from {0, 4} to {1, 3} submits commands 4 to 9 of pass 0 without
// its clear, then clears pass 1 and submits its commands 0 to 2. The end is exclusive: a `to` of
// {1, 0} does not even clear pass 1.
void SceneRenderer::SubmitRange(IRenderer& renderer, Place from, Place to) {
    Vector2 screen = renderer.size();
    RenderRegistry::drawingScreen(screen);
    bool cleared = false;
    for (std::size_t i = 0; i < plan_.size() && Place{i, 0} < to; ++i) {
        Camera* cam = plan_[i].camera;
        const std::size_t count = passes_[i].size();
        // The pass's clear belongs to its first place; its commands to theirs.
        const bool opens = from <= Place{i, 0};
        const std::size_t first = i == from.pass ? from.command : 0;
        const std::size_t last = i == to.pass ? std::min(to.command, count) : count;
        const bool drawn = i >= from.pass;
        // An effect pass is never split. The range holding its start draws it whole, whatever
        // `to.command` says, and a range starting further in adds nothing.
        if (cam && plan_[i].effect && effectTarget_) {
            if (opens) {
                renderer.SetTarget(effectTarget_.get());
                if (cam->onPreRender) cam->onPreRender(*cam);
                renderer.Clear(cam->clearFlags() == CameraClearFlags::SolidColor ? cam->backgroundColor() : emptyColor);
                passes_[i].Submit(renderer);
                if (cam->onPostRender) cam->onPostRender(*cam);
                renderer.SetTarget(nullptr);
                // The camera's picture covers the screen, drawn through its effect.
                const Color white = Color::white();
                RenderVertex q[4] = {{0.f, 0.f, white, 0.f, 0.f}, {screen.x, 0.f, white, 1.f, 0.f},
                                     {screen.x, screen.y, white, 1.f, 1.f}, {0.f, screen.y, white, 0.f, 1.f}};
                DrawList composite;
                composite.AddQuad(effectTarget_.get(), q, SortKey{}, cam->imageEffect().get());
                composite.Submit(renderer);
            }
            cleared = true;
            continue;
        }
        if (!drawn) {
            // An earlier range drew this camera, so the screen counts as cleared; otherwise a
            // later pass would wipe its picture.
            if (cam && !plan_[i].target) cleared = true;
            continue;
        }
        renderer.SetTarget(plan_[i].target);
        if (cam) {
            if (opens) {
                if (cam->onPreRender) cam->onPreRender(*cam);
                // The first screen camera must not show the last frame behind it; later ones
                // without a solid colour draw over what is there.
                if (!plan_[i].target && !cleared && cam->clearFlags() != CameraClearFlags::SolidColor) {
                    renderer.Clear(emptyColor);
                }
                if (cam->clearFlags() == CameraClearFlags::SolidColor) {
                    // A camera covering part of the screen clears only its rectangle.
                    Rect pr = cam->pixelRect();
                    Vector2 size = renderer.size();
                    if (pr.x <= 0 && pr.y <= 0 && pr.width >= size.x && pr.height >= size.y) {
                        renderer.Clear(cam->backgroundColor());
                    } else {
                        Color bg = cam->backgroundColor();
                        // pixelRect counts y from the bottom, vertices from the top. In a target
                        // 1000 high, a rectangle from y 0 to 400 becomes rows 600 to 1000.
                        RenderVertex q[4] = {{pr.x, size.y - pr.yMax(), bg, 0, 0}, {pr.xMax(), size.y - pr.yMax(), bg, 0, 0},
                                             {pr.xMax(), size.y - pr.y, bg, 0, 0}, {pr.x, size.y - pr.y, bg, 0, 0}};
                        int idx[6] = {0, 1, 2, 0, 2, 3};
                        renderer.DrawTriangles(nullptr, q, 4, idx, 6, BlendMode::Alpha);
                    }
                }
            }
            if (!plan_[i].target) cleared = true;
            passes_[i].Submit(renderer, first, last);
            // Waits for the pass's last command, so a range that stops midway does not call it.
            if (last == count && cam->onPostRender) cam->onPostRender(*cam);
        } else {
            // Reached uncleared only when no camera has drawn to the screen.
            if (opens && !cleared) renderer.Clear(emptyColor);
            passes_[i].Submit(renderer, first, last);
        }
    }
    renderer.SetTarget(nullptr);
    RenderRegistry::drawingScreen({});
}

bool SaveScreenshot(World& world, int width, int height, const std::string& path) {
    auto r = SdlRenderer::CreateSoftware(width, height);
    if (!r) return false;
    SceneRenderer scene;
    scene.Draw(world, *r);
    // SavePng reads the surface's memory directly, so drawing still queued in SDL has to be
    // carried out first.
    r->Present();
    return r->SavePng(path);
}

}  // namespace qb::engine
