/*
 * Holds the process-wide lists of cameras, drawables, canvases and sorting groups, plus the
 * cameras waiting for a single render, and works out sorting depths for a drawing pass. Objects
 * add and remove themselves, and drawing code reads the lists by reference. PrepareSortDepth
 * caches the camera's values in the context, and SortDepth then uses them for each point.
 */
#include "platform/engine/render/render_registry.h"

#include <algorithm>

#include "platform/engine/frame_changes.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/transform.h"

namespace qb::engine {

namespace {
// The pointers are not owned, so each object must be removed before it dies.
struct Lists {
    std::vector<Camera*> cameras;
    std::vector<IWorldDrawable*> drawables;
    std::vector<Canvas*> canvases;
    std::vector<SortingGroup*> groups;
    std::vector<Camera*> requests;
    Vector2 screen;
};
// Built on first use, so registering works even during static initialisation.
Lists& L() {
    static Lists* lists = new Lists();  // components may outlive static destruction
    return *lists;
}
// Removes the first match and keeps the order of the rest; an unknown pointer changes nothing.
template <class T>
void Erase(std::vector<T*>& v, T* p) {
    auto it = std::find(v.begin(), v.end(), p);
    if (it != v.end()) v.erase(it);
}
}  // namespace

void RenderRegistry::Add(Camera* c) { L().cameras.push_back(c); }
void RenderRegistry::Remove(Camera* c) {
    Erase(L().cameras, c);
    // A pending request would otherwise hand out a dangling pointer later.
    Erase(L().requests, c);
}
void RenderRegistry::Add(IWorldDrawable* d) { L().drawables.push_back(d); }
void RenderRegistry::Remove(IWorldDrawable* d) { Erase(L().drawables, d); }
void RenderRegistry::Add(Canvas* c) { L().canvases.push_back(c); }
void RenderRegistry::Remove(Canvas* c) { Erase(L().canvases, c); }
void RenderRegistry::Add(SortingGroup* g) { L().groups.push_back(g); }
void RenderRegistry::Remove(SortingGroup* g) { Erase(L().groups, g); }
// These getters return the live lists, so adding or removing while iterating over one invalidates
// the iterators.
const std::vector<Camera*>& RenderRegistry::cameras() { return L().cameras; }
const std::vector<IWorldDrawable*>& RenderRegistry::drawables() { return L().drawables; }
const std::vector<Canvas*>& RenderRegistry::canvases() { return L().canvases; }
std::size_t RenderRegistry::sortingGroupCount() { return L().groups.size(); }
const std::vector<SortingGroup*>& RenderRegistry::sortingGroups() { return L().groups; }

// Call it again after the camera moves or its sort settings change, since SortDepth keeps using
// the values stored here.
void DrawContext::PrepareSortDepth() {
    depthPrepared = camera != nullptr;
    if (!camera) return;
    depthAlongAxis = camera->transparencySortMode() == TransparencySortMode::CustomAxis;
    depthAxis = camera->transparencySortAxis();
    const Transform* t = camera->transform();
    depthInView = t != nullptr;
    if (t) viewRotation = t->rotation().Inverse(), viewOrigin = t->position();
}

float DrawContext::SortDepth(Vector3 world) const {
    if (!depthPrepared) return camera ? camera->SortDepth(world) : 0.f;
    // The same arithmetic as the camera's, on the values it would read.
    if (depthAlongAxis) return Vector3::Dot(world, depthAxis);
    if (!depthInView) return world.z;
    // Depth along the camera's own z axis: for an unrotated camera at z -10, a point at z 0 gets
    // 10.
    return (viewRotation * (world - viewOrigin)).z;
}

// True only means "maybe" when there is no host list. The search needs that list sorted by
// pointer.
bool DrawContext::MayHoldSortingGroup(const GameObject* go) const {
    return !sortingGroupHosts || std::binary_search(sortingGroupHosts->begin(), sortingGroupHosts->end(), go);
}
Vector2 RenderRegistry::drawingScreen() { return L().screen; }
void RenderRegistry::drawingScreen(Vector2 size) { L().screen = size; }
void RenderRegistry::RequestRender(Camera* c) {
    FrameChanges::Mark();  // the next frame draws to serve it
    // Repeated requests before the next take count once.
    if (std::find(L().requests.begin(), L().requests.end(), c) == L().requests.end()) L().requests.push_back(c);
}
std::vector<Camera*> RenderRegistry::TakeRenderRequests() {
    std::vector<Camera*> out;
    // The swap empties the list, so a request made while these are being served waits for the next
    // take.
    out.swap(L().requests);
    return out;
}

}  // namespace qb::engine
