/*
 * Supplies view creation, coordinate conversion between world and UI, and the UI and billing
 * answers used when no fuller service is present. The camera service's UI conversions go through
 * screen space, pairing the main camera with the canvas TopUICanvas picks at each call. Nothing is
 * cached between calls, so a changed camera or canvas takes effect on the next conversion.
 */
#include "app/services/basic_services.h"

#include "core/base/log.h"
#include "model/liveops/LiveopsContext.h"
#include "model/root/Contexts.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/ui/canvas.h"

namespace qb {

std::shared_ptr<IViewController> ShellViewService::LoadAsset(GameEntity* entity, const std::string& assetName) {
    // Uses find rather than operator[], which would insert an empty factory for an unknown name.
    auto it = _factories.find(assetName);
    if (it == _factories.end()) {
        Log::Error("View", "no view asset '" + assetName + "'");
        return nullptr;
    }
    return it->second(entity);
}

namespace {

engine::Vector3 ToEngine(const Vec3& v) { return {v.X, v.Y, v.Z}; }
Vec3 FromEngine(const engine::Vector3& v) { return {v.x, v.y, v.z}; }

/// The camera a screen-space canvas is mapped through; null for overlay.
const engine::Camera* CanvasCamera(const engine::Canvas* canvas) {
    if (!canvas || canvas->renderMode() == engine::RenderMode::ScreenSpaceOverlay) return nullptr;
    // May itself be null; callers then treat the canvas as an overlay and work in plain screen
    // pixels.
    return canvas->worldCamera();
}

}  // namespace

Vec3 WorldToUIPoint(const engine::Camera* worldCamera, const engine::Canvas* uiCanvas, const Vec3& world) {
    if (!worldCamera) return world;
    const engine::Vector3 screen = worldCamera->WorldToScreenPoint(ToEngine(world));
    // The plane distance is passed as depth, which puts the result on the canvas plane instead of
    // at the camera.
    if (const engine::Camera* ui = CanvasCamera(uiCanvas))
        return FromEngine(ui->ScreenToWorldPoint({screen.x, screen.y, uiCanvas->planeDistance()}));
    return {screen.x, screen.y, 0.f};
}

Vec3 UIToWorldPoint(const engine::Camera* worldCamera, const engine::Canvas* uiCanvas, const Vec3& ui) {
    if (!worldCamera) return ui;
    engine::Vector3 screen = ToEngine(ui);
    // Without a canvas camera the UI point already is a screen point, so this step is skipped.
    if (const engine::Camera* uiCamera = CanvasCamera(uiCanvas)) screen = uiCamera->WorldToScreenPoint(screen);
    engine::Vector3 world = worldCamera->ScreenToWorldPoint({screen.x, screen.y, 0.f});
    // Map positions lie on z = 0, so the depth that came back from the camera is dropped.
    world.z = 0.f;
    return FromEngine(world);
}

engine::Canvas* EngineCameraService::TopUICanvas() {
    engine::Canvas* top = nullptr;
    // Given overlay A, camera canvas B and world-space canvas C in that order, the result is B. If
    // only world-space canvases exist it is null, and WorldToUI then yields screen pixels.
    for (engine::Canvas* c : engine::Canvas::RootCanvases())
        if (c->renderMode() != engine::RenderMode::WorldSpace) top = c;  // drawing order: the last is on top
    return top;
}

Vec3 EngineCameraService::WorldToViewportPoint(const Vec3& world) {
    const engine::Camera* camera = engine::Camera::main();
    return camera ? FromEngine(camera->WorldToViewportPoint(ToEngine(world))) : world;
}

Vec3 EngineCameraService::WorldToUI(const Vec3& world) { return WorldToUIPoint(engine::Camera::main(), TopUICanvas(), world); }

Vec3 EngineCameraService::UIToWorld(const Vec3& ui) { return UIToWorldPoint(engine::Camera::main(), TopUICanvas(), ui); }

IUIPanel* ShellUIService::ShowPanel(const std::string& panelId, std::any properties) {
    // A null result can mean that no host is installed; the properties are then dropped.
    return _host ? _host->ShowPanel(panelId, std::move(properties)) : nullptr;
}

IUIPanel* ShellUIService::HidePanel(const std::string& panelId) { return _host ? _host->HidePanel(panelId) : nullptr; }

void ShellUIService::ShowScreen(const std::string& screenId) {
    // The UI framework opens screens; the shell only notes the request.
    Log::Info("UI", "screen requested: " + screenId);
}

void ShellUIService::ShowAndroidToastMessage(const std::string& text) { Log::Info("UI", "toast: " + text); }

void ShellUIService::GotoRateApp() { Log::Info("UI", "no store page without the game's UI"); }

// Read from the liveops context, so the answer does not depend on the empty catalogue.
bool BillingService::IsPayer() { return _contexts->liveops().isPayer(); }

}  // namespace qb
