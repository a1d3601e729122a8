#include "meta/scene/map_scene.h"

#include "app/frame/root_controller.h"
#include "meta/scene/map_view.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/rect_transform.h"

namespace qb {

using namespace qb::engine;

Event<const PropertyID&>& BuildingBuilt() {
    static Event<const PropertyID&> event;
    return event;
}

void BuildMapScene(Scene& scene) {
    GameObject::Create("BuilderController")->AddComponent<BuilderControllerBehaviour>();
    GameObject* events = GameObject::Create("EventSystem");
    events->AddComponent<EventSystem>();
    events->AddComponent<StandaloneInputModule>();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    // Laid out for 1080 x 1920 and scaled to fit whole, as the UI root is: a landscape window
    // would otherwise scale it by its width and push the panels off the bottom.
    canvas->AddComponent<CanvasScaler>()->screenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
    canvas->AddComponent<GraphicRaycaster>();
    canvas->AddComponent<MapView>()->Setup(scene.name(), canvas->transform());
}

}  // namespace qb
