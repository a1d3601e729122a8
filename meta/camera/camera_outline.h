#pragma once
// The outline around selected map buildings: a behaviour on the map's camera that joins its
// drawing. Before the camera draws it borrows a one-channel mask of the screen's size from the
// pool; on the drawn picture a second camera, "Outline Camera", a copy of this one that sees
// only the layer "Outline", draws those objects into the mask as white on black; the outline
// material then blurs the mask by a Gaussian kernel and lays the part outside the silhouette
// over the picture; after drawing the mask goes back to the pool. With nothing in the layer
// the camera draws as if the behaviour were not there.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/draw_list.h"
#include "platform/engine/render/outline_pass.h"

namespace qb::engine {
class RenderTexture;
}

namespace qb {

/// A one-dimensional Gaussian kernel: `size` weights, weight i = 1 / (sigma * sqrt(2 pi)) *
/// e^(-x^2 / (2 sigma^2)) with x = i - size / 2 (integer division). Not normalised: the weights
/// of a short kernel sum below 1. A sigma that is not positive gives none (logged).
struct GaussianKernel {
    static std::vector<float> Calculate(float sigma, int size);
};

class CameraOutlineBehaviour final : public engine::Behaviour, public engine::ICameraRenderHook {
public:
    static constexpr float kSigma = 5.f;
    static constexpr int kKernelWidth = 21;
    /// The software shaders the outline is drawn with (the engine's names for its mask and
    /// outline steps); another name leaves the outline off, logged.
    static constexpr const char* kMaskShader = "Hidden/OutlineMask";
    static constexpr const char* kOutlineShader = "Hidden/OutlineCompose";
    std::string MaskShader = kMaskShader;
    std::string OutlineShader = kOutlineShader;
    /// The outline's colour, set on the material.
    engine::Color outlineColor{1.f, 0.93f, 0.45f, 1.f};

    CameraOutlineBehaviour() = default;
    ~CameraOutlineBehaviour() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnPreRender(engine::Camera& camera) override;
    void OnRenderImage(engine::Camera& camera, engine::Vector2 target, engine::DrawList& image) override;
    void OnPostRender(engine::Camera& camera) override;
    std::string TypeName() const override { return "CameraOutlineBehaviour"; }

    int cullingMask() const { return _cullingMask; }
    const std::vector<float>& kernel() const { return _kernel; }
    const engine::Material* outlineMaterial() const { return _outlineMaterial.get(); }
    engine::Camera* tempCamera() const { return _tempCamera.get(); }
    /// The mask of the frame being drawn (null between frames and with nothing to outline).
    const engine::RenderTexture* mask() const { return _rt; }
    /// Where the last frame's outline was laid (empty: none).
    engine::PixelBox outlineArea() const { return _area; }

private:
    void Hook(bool on);
    engine::Camera* HostCamera() const;
    engine::Handle<engine::Camera> _tempCamera;
    engine::Handle<engine::Camera> _hooked;
    int _cullingMask = 0;
    engine::MaterialPtr _outlineMaterial;
    std::vector<float> _kernel;
    engine::RenderTexture* _rt = nullptr;
    bool _started = false;
    engine::DrawList _maskList;
    /// The composed outline, kept between frames: redrawn only when the mask changes.
    engine::TexturePtr _picture;
    engine::PixelBox _area, _composed;
    std::uint64_t _maskHash = 0;
};

}  // namespace qb
