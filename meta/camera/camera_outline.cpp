/*
 * Lays an outline around the objects of one layer, over the picture of the camera on the same game
 * object. Start builds the kernel, the mask camera and the material before it hooks into that
 * camera; enabling and disabling then only add or remove the hook. In a frame the render callbacks
 * depend on their order: the first borrows the mask, the second fills it and queues the outline as
 * a quad, the last gives it back. The composed picture outlives the frame and is reused while the
 * hash of its inputs stays the same.
 */
#include "meta/camera/camera_outline.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/base/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/render_texture_pool.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/world.h"

namespace qb {

using namespace qb::engine;

std::vector<float> GaussianKernel::Calculate(float sigma, int size) {
    std::vector<float> weights;
    if (size <= 0) return weights;
    // Written as a negated comparison so that NaN is refused as well as zero and negative values.
    if (!(sigma > 0.f) || !std::isfinite(sigma)) {
        Log::Error("GaussianKernel", "sigma must be positive; no kernel");
        return weights;
    }
    weights.resize(std::size_t(size));
    const float scale = 1.f / (sigma * 2.5066283f);
    for (int i = 0; i < size; ++i) {
        // An odd size centres the kernel: for 21 weights x runs from -10 to 10, and with sigma 5
        // the peak at index 10 is about 0.08.
        const float x = float(i - size / 2);
        weights[std::size_t(i)] = scale * std::exp(-(x * x) / (2.f * sigma * sigma));
    }
    return weights;
}

CameraOutlineBehaviour::~CameraOutlineBehaviour() {
    if (Camera* hooked = _hooked.get()) hooked->RemoveRenderHook(this);
    if (_rt) RenderTexture::ReleaseTemporary(_rt);
}

Camera* CameraOutlineBehaviour::HostCamera() const { return gameObject() ? gameObject()->GetComponent<Camera>() : nullptr; }

void CameraOutlineBehaviour::Start() {
    _cullingMask = 1 << LayerMask::NameToLayer("Outline");
    _kernel = GaussianKernel::Calculate(kSigma, kKernelWidth);
    GameObject* go = GameObject::Create("Outline Camera", transform());
    Camera* temp = go->AddComponent<Camera>();
    // It draws only when asked, into the mask: never as a camera of the frame.
    temp->enabled(false);
    _tempCamera = temp;
    _outlineMaterial = std::make_shared<Material>(Material::Effect::None, OutlineShader);
    _outlineMaterial->SetFloatArray("_kernel", _kernel);
    _outlineMaterial->SetInt("_kernelWidth", kKernelWidth);
    _outlineMaterial->SetColor("_OutlineColor", outlineColor);
    _outlineMaterial->SetFloat("_OutlineStrength", kDefaultOutlineStrength);
    if (MaskShader != kMaskShader || OutlineShader != kOutlineShader) {
        Log::Error("CameraOutline", "unknown outline shaders '" + MaskShader + "', '" + OutlineShader + "'; no outline");
        // Leaving before _started is set also keeps a later OnEnable from hooking.
        return;
    }
    _started = true;
    Hook(true);
}

void CameraOutlineBehaviour::OnEnable() {
    // Before Start has run there is no mask camera or material to draw with, so Start does the
    // first hooking itself.
    if (_started) Hook(true);
}

void CameraOutlineBehaviour::OnDisable() { Hook(false); }

void CameraOutlineBehaviour::OnDestroy() { Hook(false); }

// Undoes the old hook before adding a new one, so repeated calls leave a single registration. It
// also returns a mask still borrowed when the behaviour is switched off between the render
// callbacks.
void CameraOutlineBehaviour::Hook(bool on) {
    if (Camera* hooked = _hooked.get()) hooked->RemoveRenderHook(this);
    _hooked = nullptr;
    if (_rt) {
        RenderTexture::ReleaseTemporary(_rt);
        _rt = nullptr;
    }
    if (!on) return;
    if (Camera* camera = HostCamera()) {
        camera->AddRenderHook(this);
        _hooked = camera;
    } else {
        Log::Error("CameraOutline", "no camera on " + gameObject()->name() + "; no outline");
    }
}

void CameraOutlineBehaviour::OnPreRender(Camera& camera) {
    // A mask already held must not be overwritten, or its pointer would be lost and it could not
    // go back to the pool.
    if (_rt || !_tempCamera.get()) return;
    // Nothing to outline: nothing is borrowed, drawn or added (and a mask left idle goes).
    if (!SeesLayers(World::Current(), camera, _cullingMask)) {
        RenderTexturePool::Shared().Trim();
        return;
    }
    const TexturePtr& target = camera.targetTexture();
    const Vector2 screen = target ? Vector2(float(target->width()), float(target->height())) : Camera::ScreenSize();
    _rt = RenderTexture::GetTemporary(int(screen.x), int(screen.y), 0, RenderTextureFormat::R8);
    _rt->filterMode(FilterMode::Point);
}

void CameraOutlineBehaviour::OnRenderImage(Camera& camera, Vector2 target, DrawList& image) {
    // Cleared first, so that each early return below reports no outline for this frame.
    _area = {};
    Camera* temp = _tempCamera.get();
    if (!_rt || !temp || _rt->width() != int(target.x) || _rt->height() != int(target.y)) return;
    // The mask camera: this camera's view, cleared to black, seeing the outlined layer only.
    temp->CopyFrom(camera);
    // These overrides have to follow CopyFrom on each frame, since the copy brings in the main
    // camera's own settings.
    temp->clearFlags(CameraClearFlags::SolidColor);
    temp->backgroundColor(Color(0.f, 0.f, 0.f, 1.f));
    temp->cullingMask(_cullingMask);
    temp->imageEffect(nullptr);
    _maskList.Clear();
    CollectLayers(World::Current(), *temp, camera, target, _cullingMask, _maskList);
    const PixelBox white = DrawMask(_maskList, *_rt);
    if (white.empty()) return;
    // The picture under the outline is this camera's own drawing (its target, or the screen).
    if (_outlineMaterial->GetTexture("_SceneTex") != camera.targetTexture())
        _outlineMaterial->SetTexture("_SceneTex", camera.targetTexture());

    // An FNV-style hash decides whether the outline must be composed again. The box is mixed in
    // with the pixels because the same silhouette at another place needs a new position.
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](std::uint64_t v) { hash = (hash ^ v) * 1099511628211ull; };
    for (int v : {white.x, white.y, white.w, white.h, _rt->width(), _rt->height()}) mix(std::uint64_t(std::uint32_t(v)));
    mix(_outlineMaterial->version());
    for (int y = white.y; y < white.y + white.h; ++y) {
        const std::uint8_t* row = _rt->row(y) + white.x;
        for (int x = 0; x < white.w; ++x) mix(row[x]);
    }
    if (hash != _maskHash || !_picture) {
        // The picture holds the ring's box only; it grows in steps and never shrinks, so a
        // building that breathes is not given a new one each frame.
        const PixelBox box = OutlineBox(*_rt, white, *_outlineMaterial);
        if (!_picture || _picture->width() < box.w || _picture->height() < box.h) {
            const int w = std::max(box.w, _picture ? _picture->width() : 0), h = std::max(box.h, _picture ? _picture->height() : 0);
            // Sizes round up to multiples of 64: a box 70 wide gets a picture 128 wide, and growth
            // up to 128 needs no new texture.
            _picture = Texture::Create((w + 63) / 64 * 64, (h + 63) / 64 * 64, "CameraOutline");
            _picture->filterMode(FilterMode::Point);
        }
        _composed = ComposeOutline(*_rt, white, *_outlineMaterial, *_picture);
        _picture->MarkDirty();
        _maskHash = hash;
    }
    // The area was cleared at the start of the call, so an unchanged mask takes it from the last
    // composition.
    _area = _composed;
    if (_area.empty()) return;
    // Over everything the camera drew: the ring's box, pixel for pixel.
    const float W = float(_picture->width()), H = float(_picture->height());
    const float x0 = float(_area.x), y0 = float(_area.y), x1 = float(_area.x + _area.w), y1 = float(_area.y + _area.h);
    // The picture is usually larger than the ring's box, so only the used share is sampled: 70 of
    // 128 pixels gives about 0.55.
    const float u1 = float(_area.w) / W, v1 = float(_area.h) / H;
    const Color white4 = Color::white();
    const RenderVertex q[4] = {{x0, y0, white4, 0.f, 0.f}, {x1, y0, white4, u1, 0.f},
                               {x1, y1, white4, u1, v1}, {x0, y1, white4, 0.f, v1}};
    SortKey key;
    key.bucket = INT32_MAX;
    for (SortKey::Level& l : key.levels) l = {INT32_MAX, INT32_MAX, -1e30f};
    key.sequence = image.NextSequence();
    image.AddQuad(_picture.get(), q, key);
}

void CameraOutlineBehaviour::OnPostRender(Camera& camera) {
    (void)camera;
    // There is no mask to return when nothing was outlined or when Hook has already released it.
    if (!_rt) return;
    RenderTexture::ReleaseTemporary(_rt);
    _rt = nullptr;
}

}  // namespace qb
