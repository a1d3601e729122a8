// The engine layer on its own: sprites in sorting order, a routine moving a tile, particles, a
// label mixing text and emoji, a button that counts its clicks and a scroll view.
//
//   engine_demo                         a window
//   engine_demo --headless --frames 60  no window
//   engine_demo --screenshot out.png    headless; writes the last frame (30 frames by default)
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/base/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/emoji_atlas.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/render/sorting_layer.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/routine.h"
#include "platform/engine/sdl/screenshot_backend.h"
#include "platform/engine/sdl/sdl_backend.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/layout.h"
#include "platform/engine/ui/scroll_rect.h"

using namespace qb::engine;

namespace {

// BuildScene picks faces 0 to 5 for the tiles, and the scroll rows cycle through the list with i %
// 6, so that modulus has to follow the length of this array.
const char* kFaces[] = {"\xF0\x9F\x8D\x8E", "\xF0\x9F\x8D\x8B", "\xF0\x9F\x8D\x87", "\xF0\x9F\x8D\x92",
                        "\xF0\x9F\x8C\xB8", "\xF0\x9F\x8D\x84"};  // apple lemon grapes cherries blossom mushroom

/// Moves its object back and forth on x with an ease in and out, as a routine.
class Swing : public Behaviour {
public:
    // Reach to either side of the starting point, so the whole travel is twice this: 1.5 swings
    // from -1.5 to +1.5.
    float amplitude = 1.5f;
    // Seconds for one trip there and back. It divides the clock time in Run, so it must not be
    // zero.
    float period = 2.f;
    void Start() override { StartCoroutine(Run()); }

private:
    // The offset is worked out from the clock each frame instead of being added up, so the frame
    // rate does not alter the path and no error builds up. With the defaults, t = 0 gives eased 0
    // and offset -1.5, t = 0.5 gives 0.5 and 0, t = 1 gives 1 and +1.5, and the second half runs
    // back.
    Routine Run() {
        // Read once, before the loop: taken inside it, the last offset would be added again on the
        // next frame and the object would wander off.
        Vector3 origin = transform()->localPosition();
        for (;;) {
            float t = qb::Clock().time();
            float phase = std::fmod(t, period) / period;
            float eased = 0.5f - 0.5f * std::cos(phase * 2.f * Mathf::PI);
            transform()->localPosition(origin + Vector3(amplitude * (eased * 2.f - 1.f), 0.f, 0.f));
            // Hands control back until the next frame; without it this endless loop would never
            // return.
            co_await NextFrame();
        }
    }
};

// Builds a tile as a root holding the back, with the face and the optional frame as children, so
// that moving the root moves the whole tile. The root is returned for callers that add behaviour
// to it.
GameObject* Tile(const char* name, Vector3 pos, int order, const char* face, bool framed = false) {
    auto* go = GameObject::Create(name);
    go->transform()->position(pos);
    go->transform()->localScale({1.3f, 1.3f, 1.f});
    // The group sorts the tile as one unit by `order`; the small orders given to face and frame
    // below then matter just among the tile's own parts, and a neighbour cannot slip between them.
    auto* group = go->AddComponent<SortingGroup>();
    group->sortingLayerName("Tiles");
    group->sortingOrder(order);
    auto* back = go->AddComponent<SpriteRenderer>();
    back->sprite(ArtKit::TileBack(128));
    // The sprite set above serves as the source of texture and rect; this one is cut from the same
    // rect with its pivot in the middle and 128 pixels to the unit.
    back->sprite(Sprite::Create(back->sprite()->texture(), back->sprite()->rect(), {0.5f, 0.5f}, 128.f));
    auto* faceGo = GameObject::Create("face", go->transform());
    faceGo->transform()->localPosition({0.f, 0.04f, 0.f});
    // Multiplies with the root's scale: 1.3 x 0.7 leaves the face at 0.91, inside the back. The
    // frame below sets no scale and so keeps the full 1.3.
    faceGo->transform()->localScale({0.7f, 0.7f, 1.f});
    auto* pic = faceGo->AddComponent<SpriteRenderer>();
    pic->sprite(EmojiAtlas::Instance().Get(face));
    pic->sortingOrder(1);
    if (framed) {
        auto* frameGo = GameObject::Create("frame", go->transform());
        auto* fr = frameGo->AddComponent<SpriteRenderer>();
        fr->sprite(Sprite::Create(ArtKit::TileFrame(128)->texture(), 128.f));
        fr->sortingOrder(2);
    }
    return go;
}

// `size` goes into sizeDelta, which equals the real size just while the anchors coincide. A caller
// that spreads the anchors, as the scroll content does, has to set it again.
RectTransform* UiObject(const char* name, Transform* parent, Vector2 size, Vector2 pos = {}) {
    auto* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->sizeDelta(size);
    rt->anchoredPosition(pos);
    return rt;
}

Text* Label(Transform* parent, const std::string& text, Vector2 size, Vector2 pos, float fontSize) {
    RectTransform* rt = UiObject("Label", parent, size, pos);
    auto* t = rt->gameObject()->AddComponent<TextMeshProUGUI>();
    t->text(text);
    t->fontSize(fontSize);
    // The text lies over its parent's image, so it is left out of pointer hits and a tap on the
    // button's caption reaches the button.
    t->raycastTarget(false);
    return t;
}

void BuildScene() {
    // Listed from back to front. This comes first because the board, the tiles and the sparks look
    // their layers up by name.
    SortingLayer::SetLayers({"Background", "Default", "Tiles", "Effects"});

    auto* camGo = GameObject::Create("Main Camera");
    camGo->tag("MainCamera");
    camGo->transform()->position({0.f, 0.f, -10.f});
    auto* cam = camGo->AddComponent<Camera>();
    // Half the visible height: 5 shows 10 units, and at 540 x 960 about 5.6 units across, enough
    // for the 4.6 wide board.
    cam->orthographicSize(5.f);
    cam->backgroundColor(Color::FromHex(0x2B3A55));

    // A backdrop panel behind the tiles.
    auto* board = GameObject::Create("Board");
    board->transform()->position({0.f, 0.9f, 1.f});
    auto* boardSr = board->AddComponent<SpriteRenderer>();
    boardSr->sprite(ArtKit::RoundedPanel(24, Color::FromHex(0x3F567A)));
    // Sliced drawing stretches the middle and keeps the corners' shape, which lets `size` set the
    // panel's extent without distorting them.
    boardSr->drawMode(SpriteDrawMode::Sliced);
    boardSr->size({4.6f, 3.4f});
    boardSr->sortingLayerName("Background");

    // Tiles overlapping in sorting order: later orders on top, each tile a sorting group.
    Tile("tile0", {-1.2f, 1.6f, 0.f}, 0, kFaces[0]);
    Tile("tile1", {-0.6f, 1.3f, 0.f}, 1, kFaces[1]);
    Tile("tile2", {0.0f, 1.0f, 0.f}, 2, kFaces[2], true);
    Tile("tile3", {0.6f, 0.7f, 0.f}, 3, kFaces[3]);
    Tile("tile4", {1.2f, 0.4f, 0.f}, 4, kFaces[4]);
    GameObject* swinging = Tile("swinging", {0.f, -0.9f, 0.f}, 10, kFaces[5]);
    // Added after Tile has placed the object, since Swing takes the position it finds as the
    // centre of its motion.
    swinging->AddComponent<Swing>();

    auto* sparks = GameObject::Create("Sparks");
    sparks->transform()->position({0.f, -1.6f, 0.f});
    auto* ps = sparks->AddComponent<ParticleSystem>();
    // At 40 a second and 1.2 seconds of life, about 48 particles are alive once the stream has
    // settled.
    ps->rateOverTime = 40.f;
    ps->startLifetime = 1.2f;
    ps->startSpeed = 2.5f;
    ps->startSize = 0.18f;
    ps->gravityModifier = 0.15f;
    ps->startColor = Color::FromHex(0xFFD34D);
    ps->sortingLayerID = SortingLayer::NameToID("Effects");

    // The UI: one overlay canvas scaled from 1080 x 1920.
    auto* canvasGo = GameObject::Create("Canvas");
    canvasGo->AddComponent<RectTransform>();
    auto* canvas = canvasGo->AddComponent<Canvas>();
    canvas->sortingOrder(10);
    canvasGo->AddComponent<CanvasScaler>();
    canvasGo->AddComponent<GraphicRaycaster>();
    // Input needs both sides: the canvas's raycaster finds the graphic under the pointer, while
    // the event system and its input module deliver clicks and scrolling to it.
    auto* esGo = GameObject::Create("EventSystem");
    esGo->AddComponent<EventSystem>();
    esGo->AddComponent<StandaloneInputModule>();
    Transform* root = canvasGo->transform();

    RectTransform* title = UiObject("Title", root, {1000.f, 200.f});
    // Both anchors sit at the top centre, so the title keeps its distance from the top edge on a
    // screen of another height.
    title->anchorMin({0.5f, 1.f});
    title->anchorMax({0.5f, 1.f});
    title->anchoredPosition({0.f, -150.f});
    auto* titleBg = title->gameObject()->AddComponent<Image>();
    titleBg->sprite(ArtKit::RoundedPanel(40, Color::white()));
    titleBg->type(Image::Type::Sliced);
    titleBg->color(Color(0.f, 0.f, 0.f, 0.35f));
    Label(title, "Quillbay <color=#FFD34D>engine</color> demo \xF0\x9F\x90\xB1\xE2\x9C\xA8", {960.f, 180.f}, {}, 64.f);

    // A button that counts.
    RectTransform* buttonRt = UiObject("Button", root, {520.f, 150.f}, {-250.f, -560.f});
    auto* buttonImg = buttonRt->gameObject()->AddComponent<Image>();
    buttonImg->sprite(ArtKit::RoundedPanel(36, Color::white(), Color::FromHex(0x1E6B2E), 6));
    buttonImg->type(Image::Type::Sliced);
    buttonImg->color(Color::FromHex(0x4CC35E));
    auto* button = buttonRt->gameObject()->AddComponent<Button>();
    Text* buttonLabel = Label(buttonRt, "Tap me \xF0\x9F\x91\x86", {500.f, 140.f}, {}, 56.f);
    // The listener outlives this function, so the count lives on the heap and is owned by the
    // captured copy of the pointer. The label is captured as a raw pointer and must last as long
    // as the button that calls the listener.
    auto clicks = std::make_shared<int>(0);
    button->onClick().AddListener([buttonLabel, clicks] {
        ++*clicks;
        buttonLabel->text("Tapped " + std::to_string(*clicks) + " \xE2\x9D\xA4\xEF\xB8\x8F");
    });

    // A scroll view: a masked viewport, a column of rows sized by its layout.
    RectTransform* view = UiObject("Scroll View", root, {440.f, 620.f}, {270.f, -640.f});
    auto* viewBg = view->gameObject()->AddComponent<Image>();
    viewBg->sprite(ArtKit::RoundedPanel(28, Color::white()));
    viewBg->type(Image::Type::Sliced);
    viewBg->color(Color(1.f, 1.f, 1.f, 0.15f));
    // Clips the rows that lie outside the viewport, as the column is much taller than the view.
    view->gameObject()->AddComponent<RectMask2D>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal(false);
    scroll->scrollSensitivity(60.f);
    RectTransform* content = UiObject("Content", view, {440.f, 0.f});
    content->anchorMin({0.f, 1.f});
    content->anchorMax({1.f, 1.f});
    // With the pivot on the top edge the column grows downwards from the viewport's top when the
    // fitter sets its height.
    content->pivot({0.5f, 1.f});
    // The anchors now span the viewport's width and sizeDelta is added to that span: the 440 given
    // at creation would make the content 880 wide.
    content->sizeDelta({0.f, 0.f});
    content->anchoredPosition({0.f, 0.f});
    auto* column = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    column->spacing(12.f);
    column->padding({16, 16, 16, 16});
    column->childForceExpandHeight(false);
    auto* fitter = content->gameObject()->AddComponent<ContentSizeFitter>();
    // Takes the height from the layout: 20 rows of 90, 19 gaps of 12 and 32 of padding make 2060,
    // against a viewport of 620.
    fitter->verticalFit(ContentSizeFitter::FitMode::PreferredSize);
    scroll->content(content);
    for (int i = 0; i < 20; ++i) {
        RectTransform* row = UiObject("Row", content, {400.f, 90.f});
        auto* le = row->gameObject()->AddComponent<LayoutElement>();
        le->preferredHeight(90.f);
        auto* img = row->gameObject()->AddComponent<Image>();
        img->sprite(ArtKit::RoundedPanel(20, Color::white()));
        img->type(Image::Type::Sliced);
        img->color(i % 2 ? Color::FromHex(0x5B7DB1) : Color::FromHex(0x6E8FC4));
        Label(row, std::string("Row ") + std::to_string(i + 1) + " " + kFaces[i % 6], {380.f, 80.f}, {}, 44.f);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> rest;
    EngineSettings settings = EngineSettings::FromArgs(argc, argv, &rest);
    // A window unless asked for none (the settings' own default is headless).
    settings.headless = false;
    // Reads argv again because the assignment above has overwritten whatever the settings had
    // parsed.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--headless") settings.headless = true;
    // Has to run before the loop below, which reports whatever is still in `rest` as unknown.
    std::string shot = ScreenshotBackend::TakeScreenshotArgument(rest);
    for (const std::string& a : rest) qb::Log::Warning("demo", "unknown argument " + a);
    std::unique_ptr<IRenderBackend> backend;
    if (!shot.empty()) {
        settings.headless = true;
        // A negative count means none was given, and a screenshot run needs a last frame to write;
        // an explicit --frames value is kept.
        if (settings.maxFrames < 0) settings.maxFrames = 30;
        backend = std::make_unique<ScreenshotBackend>(shot, 0, ScreenInfo{540, 960, 160.f, Rect(0, 0, 540, 960)});
    } else if (!settings.headless) {
        backend = std::make_unique<SdlBackend>();
    }
    // The backend is null for a headless run without a screenshot. The scene is built after Start
    // has succeeded, and a failed start ends the program with 1.
    Engine engine(settings, std::move(backend));
    if (!engine.Start()) return 1;
    BuildScene();
    return engine.Run();
}
