/*
 * Tracks the cameras in drawing order and converts points between world, viewport, screen and
 * pixel space for an orthographic view. Constructors, the destructor and depth changes mark a
 * shared sorted list as stale, and the next lookup rebuilds it from the render registry.
 * Conversions go through view space, where the camera's position and rotation are removed, and
 * then scale by the orthographic size and the aspect of the pixel rectangle. Viewport and screen y
 * grow upwards; only the affine made for drawing flips y.
 */
#include "platform/engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "core/base/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/render_registry.h"
#include "platform/engine/world.h"

namespace qb::engine {

namespace {
// Last creation number given out. Copies take a new one too, so cameras of equal depth still have
// a definite order.
std::uint64_t g_cameraOrder = 0;

// Every registered camera by depth then creation. The input and the views ask for the main
// camera several times a frame; the order changes only when a camera comes, goes or changes
// its depth, so it is sorted again only then (which ones show is still asked on each call).
struct ByDepth {
    // Plain pointers, not owned. After a camera is destroyed the list may still hold its address,
    // so it must be read through CamerasByDepth, which rebuilds it when stale.
    std::vector<Camera*> cameras;
    bool stale = true;
};
ByDepth& Order() {
    static ByDepth* order = new ByDepth();  // cameras may outlive static destruction
    return *order;
}
void OrderChanged() { Order().stale = true; }

const std::vector<Camera*>& CamerasByDepth() {
    ByDepth& o = Order();
    if (o.stale) {
        // Sorts a copy, which leaves the registry's own order unchanged.
        o.cameras = RenderRegistry::cameras();
        std::stable_sort(o.cameras.begin(), o.cameras.end(), [](const Camera* a, const Camera* b) {
            if (a->depth() != b->depth()) return a->depth() < b->depth();
            return a->creationOrder() < b->creationOrder();
        });
        o.stale = false;
    }
    return o.cameras;
}

// Activity and world are tested at each lookup because changes to them do not mark the order
// stale.
bool Shows(const Camera* c, const World& world) {
    const GameObject* go = c->gameObject();
    return go && &go->world() == &world && c->isActiveAndEnabled();
}
}  // namespace

Camera::Camera() : order_(++g_cameraOrder) {
    RenderRegistry::Add(this);
    OrderChanged();
}
// The render hooks are not copied, though both callbacks are. The copy registers itself like a new
// camera.
Camera::Camera(const Camera& other)
    : Behaviour(other),
      onPreRender(other.onPreRender),
      onPostRender(other.onPostRender),
      orthographicSize_(other.orthographicSize_),
      backgroundColor_(other.backgroundColor_),
      clearFlags_(other.clearFlags_),
      depth_(other.depth_),
      cullingMask_(other.cullingMask_),
      rect_(other.rect_),
      targetTexture_(other.targetTexture_),
      sortMode_(other.sortMode_),
      sortAxis_(other.sortAxis_),
      imageEffect_(other.imageEffect_),
      order_(++g_cameraOrder) {
    RenderRegistry::Add(this);
    OrderChanged();
}
Camera::~Camera() {
    RenderRegistry::Remove(this);
    OrderChanged();
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    const World& world = World::Current();
    for (Camera* c : CamerasByDepth())
        if (Shows(c, world)) out.push_back(c);
    return out;
}

Camera* Camera::main() {
    const World& world = World::Current();
    // The tag is tried on all cameras before the name, so a tagged camera wins over an untagged
    // "Main Camera" of lower depth. Within each pass the lowest depth wins, then the oldest.
    const std::vector<Camera*>& cams = CamerasByDepth();
    for (Camera* c : cams)
        if (Shows(c, world) && c->gameObject()->CompareTag("MainCamera")) return c;
    for (Camera* c : cams)
        if (Shows(c, world) && c->gameObject()->name() == "Main Camera") return c;
    return nullptr;
}

void Camera::depth(float d) {
    // Compared before the new value is stored; setting the same depth keeps the sorted list.
    if (!(d == depth_)) OrderChanged();
    SetShown(depth_, d);
}

// The size being drawn comes first, then the engine's screen, then a fixed portrait size, so
// callers get a non-zero size even without an engine.
Vector2 Camera::ScreenSize() {
    if (RenderRegistry::drawingScreen().x > 0.f) return RenderRegistry::drawingScreen();
    if (Engine* e = Engine::Current()) {
        ScreenInfo s = e->screen();
        if (s.width > 0 && s.height > 0) return {float(s.width), float(s.height)};
    }
    return {540.f, 960.f};
}

void Camera::orthographicSize(float value) {
    // Written as a negated test so that NaN is refused too. The conversions divide by this size,
    // so zero must not get in.
    if (!(value > 0.f) || !std::isfinite(value)) {
        Log::Warning("Camera", "orthographic size must be positive; ignored");
        return;
    }
    orthographicSize_ = value;
}

Rect Camera::PixelRectFor(Vector2 size) const {
    // rect_ holds fractions of the target: (0.5, 0, 0.5, 1) on 540 x 960 gives (270, 0, 270, 960).
    return {rect_.x * size.x, rect_.y * size.y, rect_.width * size.x, rect_.height * size.y};
}

Rect Camera::pixelRect() const {
    Vector2 size = targetTexture_ ? Vector2(float(targetTexture_->width()), float(targetTexture_->height())) : ScreenSize();
    return PixelRectFor(size);
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0.f ? r.width / r.height : 1.f;
}

namespace {
// Camera-space point: rotation and position of the camera removed (scale ignored).
Vector3 ToView(const Camera& c, Vector3 world) {
    Transform* t = c.transform();
    if (!t) return world;
    // The position is subtracted before the inverse rotation; FromView undoes this in reverse
    // order, rotating first and then adding.
    return t->rotation().Inverse() * (world - t->position());
}
Vector3 FromView(const Camera& c, Vector3 view) {
    Transform* t = c.transform();
    if (!t) return view;
    return t->rotation() * view + t->position();
}
}  // namespace

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 v = ToView(*this, world);
    float a = aspect(), s = orthographicSize_;
    // The view is 2s high and 2sa wide. With s = 5 on 540 x 960, a is 0.5625 and the width 5.625,
    // so view x = 2.8125 lands on 1, the right edge. z stays a view depth in world units.
    return {v.x / (2.f * s * a) + 0.5f, v.y / (2.f * s) + 0.5f, v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
    float a = aspect(), s = orthographicSize_;
    Vector3 v{(vp.x - 0.5f) * 2.f * s * a, (vp.y - 0.5f) * 2.f * s, vp.z};
    return FromView(*this, v);
}

Vector3 Camera::ViewportToScreenPoint(Vector3 vp) const {
    Rect r = pixelRect();
    return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 sp) const {
    Rect r = pixelRect();
    // An empty rectangle gives 0 on that axis instead of a division by zero.
    return {r.width > 0 ? (sp.x - r.x) / r.width : 0.f, r.height > 0 ? (sp.y - r.y) / r.height : 0.f, sp.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
// ViewportToWorldPoint(ScreenToViewportPoint(screen)), step for step, with the pixel rectangle
// and the camera's pose read once: every sprite button converts the same touch on a press.
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Rect r = pixelRect();
    const Vector3 vp{r.width > 0 ? (screen.x - r.x) / r.width : 0.f, r.height > 0 ? (screen.y - r.y) / r.height : 0.f, screen.z};
    // Repeats the formula of aspect(), fallback of 1 included; a change to aspect() or to the two
    // conversions must be made here as well.
    const float a = r.height > 0.f ? r.width / r.height : 1.f, s = orthographicSize_;
    const Vector3 v{(vp.x - 0.5f) * 2.f * s * a, (vp.y - 0.5f) * 2.f * s, vp.z};
    return FromView(*this, v);
}

void Camera::ScreenPointToRay(Vector2 screen, Vector3& origin, Vector3& direction) const {
    // Depth 0 puts the origin on the camera's own plane. The direction is the same for every
    // screen point, as the view has no perspective.
    origin = ScreenToWorldPoint(Vector3(screen.x, screen.y, 0.f));
    Transform* t = transform();
    direction = t ? t->rotation() * Vector3::forward() : Vector3::forward();
}

float Camera::SortDepth(Vector3 world) const {
    if (sortMode_ == TransparencySortMode::CustomAxis) return Vector3::Dot(world, sortAxis_);
    return ToView(*this, world).z;
}

// Fills out so that pixel x = out[0] * x + out[1] * y + out[2], and pixel y likewise from out[3]
// to out[5]. World z has no term, so points are taken as lying at z = 0.
void Camera::WorldToPixelAffine(Vector2 targetSize, float out[6]) const {
    // pixel = viewport * rect + offset, flipped to y down; viewport from the view-space point.
    Rect r = PixelRectFor(targetSize);
    float a = r.height > 0 ? r.width / r.height : 1.f, s = orthographicSize_;
    Transform* t = transform();
    Quaternion inv = t ? t->rotation().Inverse() : Quaternion::identity();
    Vector3 p = t ? t->position() : Vector3::zero();
    Vector3 ex = inv * Vector3::right(), ey = inv * Vector3::up();  // world axes in view space
    // The world origin in view space, which supplies the constant terms.
    Vector3 o = inv * (Vector3::zero() - p);
    // Pixels per world unit. An unrotated camera at the origin with s = 5 and a full rectangle on
    // 540 x 960 gets 96 for both, so out is 96, 0, 270, 0, -96, 480 and the world point (1, 2)
    // maps to pixel (366, 288).
    float kx = r.width / (2.f * s * a), ky = r.height / (2.f * s);
    // screen x = r.x + (view.x * kx + r.width/2); pixel y = H - (r.y + view.y * ky + r.height/2)
    out[0] = ex.x * kx;
    out[1] = ey.x * kx;
    out[2] = o.x * kx + r.x + r.width * 0.5f;
    out[3] = -ex.y * ky;
    out[4] = -ey.y * ky;
    out[5] = targetSize.y - (o.y * ky + r.y + r.height * 0.5f);
}

void Camera::Render() {
    if (!targetTexture_) {
        Log::Error("Camera", "Render needs a target texture on " + name());
        return;
    }
    // Only files a request with the registry; no drawing happens in this method.
    RenderRegistry::RequestRender(this);
}

void Camera::AddRenderHook(ICameraRenderHook* hook) {
    // Null and repeated hooks are ignored. The pointer is kept as given, so a hook has to be
    // removed before it is destroyed.
    if (!hook || std::find(hooks_.begin(), hooks_.end(), hook) != hooks_.end()) return;
    hooks_.push_back(hook);
    FrameChanges::Mark();
}

void Camera::RemoveRenderHook(ICameraRenderHook* hook) {
    auto it = std::find(hooks_.begin(), hooks_.end(), hook);
    if (it == hooks_.end()) return;
    hooks_.erase(it);
    FrameChanges::Mark();
}

// Copies settings and pose, but not the hooks, the callbacks or the creation number.
void Camera::CopyFrom(const Camera& other) {
    orthographicSize_ = other.orthographicSize_;
    backgroundColor_ = other.backgroundColor_;
    clearFlags_ = other.clearFlags_;
    // Has to run before the assignment below, while the old depth can still be compared.
    if (!(depth_ == other.depth_)) OrderChanged();
    depth_ = other.depth_;
    cullingMask_ = other.cullingMask_;
    rect_ = other.rect_;
    targetTexture_ = other.targetTexture_;
    sortMode_ = other.sortMode_;
    sortAxis_ = other.sortAxis_;
    imageEffect_ = other.imageEffect_;
    Transform* mine = transform();
    const Transform* theirs = other.transform();
    if (mine && theirs) {
        // World position and rotation are copied, so the result matches even under different
        // parents; scale is left alone.
        mine->position(theirs->position());
        mine->rotation(theirs->rotation());
    }
}

}  // namespace qb::engine
