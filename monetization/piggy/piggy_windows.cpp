/*
 * Builds the object trees of the three piggy windows and registers one builder for each under its
 * controller's id. Each builder lays out the root and frame, adds its own parts and ends by
 * passing the root to Finish with the controller type. The node names are a contract: the shared
 * controller code finds the piggy, the points and the diamond stack by path, trying Frame/Slide
 * before Frame for the piggy and the points. Renaming or moving such a node means changing those
 * paths too.
 */
#include "monetization/piggy/piggy_windows.h"

#include "monetization/piggy/piggy_windows_parts.h"

namespace qb {

using namespace engine;
using namespace popup_kit;
using namespace piggy_parts;
using tween::Ease;
using tween::Tweens;

namespace {

// Screens.

RectTransform* DiamondStack(RectTransform* frame) {
    RectTransform* score = ui::AnchoredRect("ScorePanel", frame, {0.5f, 0.f}, {0.f, 170.f}, {560.f, 170.f});
    score->gameObject()->AddComponent<CanvasGroup>();
    RectTransform* stack = ui::AnchoredRect("DiamondStack", score, {0.5f, 0.5f}, {-90.f, 0.f}, {150.f, 150.f});
    ui::AddLabel(stack, kDiamondGlyph, 110.f);
    Line(score, "Increment", 0.f, 120.f, " ", 80.f);
    // The count is moved to x 90, across the middle from the glyph at -90.
    if (Transform* inc = score->Find("Increment")) static_cast<RectTransform*>(inc)->anchoredPosition({90.f, 0.f});
    return score;
}

// Diamonds land on EndPoint, then drop to InsidePoint or, when the piggy is full, fall away to
// FallPoint. Both windows put the inside point 90 below the landing point, so an accepted diamond
// sinks that far.
void Points(RectTransform* parent, Vector2 end, Vector2 inside, Vector2 fall) {
    ui::AnchoredRect("EndPoint", parent, {0.5f, 0.5f}, end, {10.f, 10.f});
    ui::AnchoredRect("InsidePoint", parent, {0.5f, 0.5f}, inside, {10.f, 10.f});
    ui::AnchoredRect("FallPoint", parent, {0.5f, 0.5f}, fall, {10.f, 10.f});
}

IUIScreenController* BuildFill(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = Frame(root, {900.f, 1150.f}, PiggyText("piggy.title"), false);
    // Piggy, tooltip and points share this layer, so moving it keeps the diamonds aimed at the
    // piggy; the score panel hangs on the frame and stays put.
    RectTransform* slide = ui::StretchRect("Slide", frame);
    BuildPiggy(slide, {0.f, 90.f});
    // Left of the middle: the piggy steps right to make room for it.
    RectTransform* tooltip = ui::AnchoredRect("Tooltip", slide, {0.5f, 0.5f}, {-120.f, 300.f}, {600.f, 110.f});
    ui::AddLabel(tooltip, " ", 76.f, Color::FromHex(0x2F7FC0));
    tooltip->gameObject()->AddComponent<CanvasGroup>()->alpha(0.f);
    Points(slide, {0.f, 150.f}, {0.f, 60.f}, {0.f, -700.f});
    DiamondStack(frame);
    // A tap anywhere during the fill stops the piggy's bouncing.
    RectTransform* tap = ui::StretchRect("TapArea", root);
    ui::AddButton(tap, Color(0.f, 0.f, 0.f, 0.f), "", 10.f);
    return Finish<UIPiggyWindowController>(root, s);
}

IUIScreenController* BuildFull(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = Frame(root, {900.f, 1150.f}, PiggyText("piggy.title"), true);
    BuildPiggy(frame, {0.f, 90.f});
    Points(frame, {0.f, 150.f}, {0.f, 60.f}, {0.f, -700.f});
    RectTransform* increment = DiamondStack(frame);
    // DiamondStack names its panel ScorePanel; with the new name the Frame/IncrementPanel paths
    // match in this window and the Frame/ScorePanel ones find nothing.
    increment->gameObject()->name("IncrementPanel");
    // Its button stands as high above the frame's bottom edge as the buy popup's.
    RectTransform* guide = ui::AnchoredRect("GuidePanel", frame, {0.5f, 0.f}, {0.f, 260.f}, {800.f, 300.f});
    guide->gameObject()->AddComponent<CanvasGroup>()->alpha(0.f);
    Line(guide, "Text", 60.f, 110.f, PiggyText("piggy.full"), 46.f);
    static_cast<RectTransform*>(guide->Find("Text"))->sizeDelta({760.f, 110.f});
    Action(guide, "BuyButton", {0.f, 10.f}, {460.f, 140.f}, kGreen, PiggyText("piggy.break"));
    return Finish<UIPiggyFullWindowController>(root, s);
}

// The icon starts empty and the amount as a "{0}" placeholder; the plate is handed both components
// directly, so it need not search the tree for them.
RewardPlate* MakePlate(RectTransform* parent, Vector2 at) {
    RectTransform* rect = ui::AnchoredRect("DiamondsReward", parent, {0.5f, 0.5f}, at, {260.f, 230.f});
    Image* bg = ui::AddImage(rect, Color::white(), false);
    bg->sprite(ArtKit::RoundedPanel(30, Color::FromHex(0xFFE9B8), kBorder, 4));
    bg->type(Image::Type::Sliced);
    RectTransform* iconRect = ui::AnchoredRect("Icon", rect, {0.5f, 0.5f}, {0.f, 30.f}, {140.f, 130.f});
    Text* icon = ui::AddLabel(iconRect, "", 100.f);
    RectTransform* labelRect = ui::AnchoredRect("Amount", rect, {0.5f, 0.f}, {0.f, 40.f}, {240.f, 64.f});
    ui::AddLabel(labelRect, "{0}", 52.f, kInk);
    auto* label = labelRect->gameObject()->AddComponent<LabelBehaviour>();
    auto* plate = rect->gameObject()->AddComponent<RewardPlate>();
    plate->_icon = icon;
    plate->_label = label;
    return plate;
}

// Has a still picture and no Piggy widget, diamond stack or landing points, since its controller
// is not built on the shared throwing code. The time and the button's caption start blank.
IUIScreenController* BuildBuy(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = Frame(root, {900.f, 1150.f}, PiggyText("piggy.buy.title"), true);
    Line(frame, "Picture", 290.f, 260.f, kFullGlyph, 200.f);
    Line(frame, "Text", 110.f, 100.f, PiggyText("piggy.buy.text"), 46.f);
    MakePlate(frame, {0.f, -80.f});
    Line(frame, "TimeLeft", -250.f, 80.f, "", 42.f, kGrey);
    Action(frame, "BuyButton", {0.f, 120.f}, {460.f, 160.f}, kGreen, " ");
    return Finish<UIPiggyBuyPopupController>(root, s);
}

}  // namespace

void RegisterPiggyWindows(ScreenFactoryRegistry& registry) {
    // Windows are opened by these ids: OpenBuyPopup passes the same kId to the frame.
    registry.Register(UIPiggyWindowController::kId, [](const ScreenSpec& s, Transform* p) { return BuildFill(s, p); });
    registry.Register(UIPiggyFullWindowController::kId, [](const ScreenSpec& s, Transform* p) { return BuildFull(s, p); });
    registry.Register(UIPiggyBuyPopupController::kId, [](const ScreenSpec& s, Transform* p) { return BuildBuy(s, p); });
}

}  // namespace qb
