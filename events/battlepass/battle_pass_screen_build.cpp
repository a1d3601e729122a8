// Building the battle-pass screens and registering them.
#include "events/battlepass/battle_pass_screen.h"

#include "events/battlepass/battle_pass_screen_parts.h"
#include "ui/widgets/hotbar_button.h"
#include "ui/widgets/screen_openers.h"

namespace qb {

using namespace engine;
using namespace popup_kit;
using namespace battle_pass_parts;
using State = CompetitionStateComponent::eState;

// ---- building the screens -------------------------------------------------------------------

namespace {

// Returns the dark background; the coloured part is its child "Fill", whose right anchor holds the
// level as a share of the width. On the 760-wide keys bar a right anchor of 0.25 gives a fill of
// 190 units, and the share stays right if the bar is resized.
RectTransform* Bar(RectTransform* parent, const std::string& name, Vector2 at, Vector2 size, Color fill) {
    RectTransform* bar = ui::AnchoredRect(name, parent, {0.5f, 0.5f}, at, size);
    Image* bg = ui::AddImage(bar, Color::white(), false);
    bg->sprite(ArtKit::RoundedPanel(24, Color::FromHex(0x3A4466), kBorder, 4));
    bg->type(Image::Type::Sliced);
    RectTransform* f = ui::StretchRect("Fill", bar);
    // With both horizontal anchors at 0 the fill has no width, so a new bar is empty until its
    // right anchor is moved.
    f->anchorMax({0.f, 1.f});
    Image* fi = ui::AddImage(f, Color::white(), false);
    fi->sprite(ArtKit::RoundedPanel(24, fill, Color(0.f, 0.f, 0.f, 0.f), 0));
    fi->type(Image::Type::Sliced);
    return bar;
}

// x counts from the centre of a 1080-wide row. Base at -200 spans -390 to -10 and gold at 300
// spans 110 to 490, which leaves the strip left of -390 to the stage badge. The column titles use
// the same two x values, so moving a column means changing both places.
void Cell(RectTransform* row, const std::string& name, float x, bool gold) {
    RectTransform* r = ui::AnchoredRect(name, row, {0.5f, 0.5f}, {x, 0.f}, {380.f, 200.f});
    Image* bg = ui::AddImage(r, Color::white());
    bg->sprite(ArtKit::RoundedPanel(30, Color::white(), gold ? kGold : kBorder, 6));
    bg->type(Image::Type::Sliced);
    r->gameObject()->AddComponent<Button>();
    ui::AddLabel(ui::AnchoredRect("Goods", r, {0.5f, 0.5f}, {0.f, 30.f}, {350.f, 120.f}), "", 40.f, kInk);
    RectTransform* chest = ui::AnchoredRect("Chest", r, {0.5f, 0.5f}, {0.f, 30.f}, {120.f, 110.f});
    ui::AddLabel(chest, "🎁", 90.f, kInk);
    // Goods and Chest take the same place in the cell, so only one of them can show at a time; the
    // text is the default and the chest starts hidden.
    chest->gameObject()->SetActive(false);
    RectTransform* status = ui::AnchoredRect("Status", r, {0.5f, 0.f}, {0.f, 35.f}, {350.f, 60.f});
    ui::AddLabel(status, "", 38.f, kInk);
    // A group of its own lets the status label fade without changing the cell around it.
    status->gameObject()->AddComponent<CanvasGroup>();
    // A taken reward's tick, in the corner the gold cell's lock leaves free.
    RectTransform* tick = ui::AnchoredRect("Tick", r, {0.f, 1.f}, {35.f, -35.f}, {70.f, 70.f});
    Image* tickImg = ui::AddImage(tick, Color::white(), false);
    tickImg->sprite(ArtKit::Circle(70, kGreen));
    ui::AddLabel(ui::StretchRect("Icon", tick), "✔", 44.f, Color::white());
    tick->gameObject()->AddComponent<CanvasGroup>();
    // A new cell starts as not taken; the tick stays off until a state is drawn.
    tick->gameObject()->SetActive(false);
    // A gold cell is locked until the gold pass is bought.
    if (gold) ui::AddLabel(ui::AnchoredRect("Lock", r, {1.f, 1.f}, {-30.f, -30.f}, {80.f, 80.f}), "🔒", 56.f, kInk);
}

/// A short (landscape) screen shrinks the pass until its header and a few rows fit, instead of
/// cutting the header off: the layout keeps at least `kTall` units of height.
class TallLayoutFit : public Behaviour {
public:
    // Compared with the parent's height: 1400 units or more keep the scale at 1, and less shrinks
    // the whole layout in proportion.
    static constexpr float kTall = 1400.f;
    // Checking after every frame's updates catches a rotated or resized window; the check in
    // OnEnable places the layout without waiting for a frame.
    void LateUpdate() override { Fit(); }
    void OnEnable() override { Fit(); }
    std::string TypeName() const override { return "TallLayoutFit"; }

private:
    // Scales the rect down and enlarges it by the inverse, so that it still covers its parent
    // exactly. For a parent of 1600 x 700, k is 0.5, the rect becomes 3200 x 1400 and is drawn at
    // half size. It does nothing without a RectTransform parent.
    void Fit() {
        auto* rect = dynamic_cast<RectTransform*>(transform());
        auto* parent = rect ? dynamic_cast<RectTransform*>(rect->parent()) : nullptr;
        if (!parent) return;
        const Vector2 size{parent->rect().width, parent->rect().height};
        // A parent that has no size yet would give a scale of 0 and then a division by it, so the
        // fit waits for a later frame.
        if (size.x <= 0.f || size.y <= 0.f) return;
        const float k = std::min(1.f, size.y / kTall);
        // Nothing is written while the parent keeps its size, which spares a layout change in
        // every frame.
        if (k == _k && size.x == _size.x && size.y == _size.y) return;
        _k = k;
        _size = size;
        rect->localScale({k, k, 1.f});
        // sizeDelta is counted relative to the parent because the root is stretched over it. In
        // the 1600 x 700 example it is 1600 and 700, the amounts added to the parent's own size.
        // With other anchors this sum would be wrong.
        rect->sizeDelta({size.x / k - size.x, size.y / k - size.y});
    }
    // A real scale lies above 0 and at most at 1, so -1 never matches and the first valid fit is
    // written.
    float _k = -1.f;
    Vector2 _size{0.f, 0.f};
};

// Builds the whole pass under p with empty texts and start states; no season data is read here.
// Later siblings draw over earlier ones, so the order of creation is also the order of layers.
// Parts are told apart by their object names, so a renamed part must be renamed wherever it is
// looked up.
IUIScreenController* BuildScreen(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    ui::AddImage(root, kNight, true);
    root->gameObject()->AddComponent<CanvasGroup>();
    root->gameObject()->AddComponent<TallLayoutFit>();
    RectTransform* header = ui::AnchoredRect("Header", root, {0.5f, 1.f}, {0.f, -300.f}, {1080.f, 600.f});
    // Moved 40 to the right of the centre to clear the close button: the band begins at -340 and
    // the button ends at -390, both counted from the header's centre.
    RectTransform* band = ui::AnchoredRect("TitleBand", header, {0.5f, 1.f}, {40.f, -120.f}, {760.f, 150.f});
    Image* bandImg = ui::AddImage(band, Color::white(), false);
    bandImg->sprite(ArtKit::RoundedPanel(30, kGold, kBorder, 6));
    bandImg->type(Image::Type::Sliced);
    ui::AddLabel(ui::StretchRect("Title", band), T("title"), 70.f, Color::white());
    // Top left: over the core scene the top right corner is the board's settings button, which
    // takes taps through the UI.
    RectTransform* close = ui::AnchoredRect("CloseButton", header, {0.f, 1.f}, {90.f, -120.f}, {120.f, 120.f});
    ui::AddButton(close, kRed, "✕", 64.f);
    close->gameObject()->AddComponent<CloseButtonBehaviour>();
    // The circle is drawn white so that the image's own colour tints it unchanged.
    if (auto* bg = close->gameObject()->GetComponent<Image>()) bg->sprite(ArtKit::Circle(120, Color::white()));
    RectTransform* timer = ui::AnchoredRect("Timer", header, {0.5f, 1.f}, {0.f, -240.f}, {640.f, 70.f});
    ui::AddLabel(timer, "", 44.f, Color::white());
    timer->gameObject()->AddComponent<TimePanel>();
    RectTransform* keysTotal = ui::AnchoredRect("Keys", header, {0.5f, 1.f}, {0.f, -310.f}, {640.f, 60.f});
    ui::AddLabel(keysTotal, "", 44.f, kGold);
    // Keys won while the pass shows land here; the screen counts them in itself.
    keysTotal->gameObject()->AddComponent<BattlePassKeyController>(false)->_icon = static_cast<Transform*>(keysTotal);
    RectTransform* info = ui::AnchoredRect("InfoButton", header, {1.f, 1.f}, {-80.f, -270.f}, {100.f, 100.f});
    ui::AddButton(info, kBlue, "?", 60.f);
    if (auto* bg = info->gameObject()->GetComponent<Image>()) bg->sprite(ArtKit::Circle(100, Color::white()));
    RectTransform* keys = Bar(header, "KeysBar", {40.f, -100.f}, {760.f, 80.f}, kGold);
    // Hangs left of the bar: 120 wide and centred 70 outside the bar's left edge, it ends 10 units
    // before the bar begins. The diamond and the stage number use the same rect.
    RectTransform* plate = ui::AnchoredRect("Plate", keys, {0.f, 0.5f}, {-70.f, 0.f}, {120.f, 120.f});
    Image* plateImg = ui::AddImage(plate, Color::white(), false);
    plateImg->sprite(ArtKit::Circle(120, kGold));
    // Plate, diamond and stage number each have a group, so one can fade out while another fades
    // in at the same place.
    plate->gameObject()->AddComponent<CanvasGroup>();
    // Past the last stage the bar counts towards the bank: a diamond plate takes the stage's place.
    RectTransform* diamond = ui::AnchoredRect("Diamond", keys, {0.f, 0.5f}, {-70.f, 0.f}, {120.f, 120.f});
    Image* diamondImg = ui::AddImage(diamond, Color::white(), false);
    diamondImg->sprite(ArtKit::Circle(120, kBlue));
    ui::AddLabel(ui::StretchRect("Icon", diamond), "💎", 64.f, Color::white());
    diamond->gameObject()->AddComponent<CanvasGroup>();
    diamond->gameObject()->SetActive(false);
    RectTransform* stageNo = ui::AnchoredRect("Stage", keys, {0.f, 0.5f}, {-70.f, 0.f}, {120.f, 120.f});
    ui::AddLabel(stageNo, "0", 56.f, Color::white());
    // The number is a sibling of the plate, not its child, so fading the plate does not fade the
    // number with it.
    stageNo->gameObject()->AddComponent<CanvasGroup>();
    ui::AddLabel(ui::StretchRect("Text", keys), "", 44.f, Color::white());
    // Between the keys bar and the column titles, clear of both.
    Action(header, "GoldButton", {0.f, 75.f}, {640.f, 110.f}, kGold, T("gold_button"), {0.5f, 0.f});
    // Shares its strip with the gold button: 40 to 120 units above the header's bottom against 20
    // to 130. The two are alternatives, and neither is hidden here.
    ui::AddLabel(ui::AnchoredRect("GoldOwned", header, {0.5f, 0.f}, {0.f, 80.f}, {800.f, 80.f}), T("gold_owned"), 48.f, kGold);
    ui::AddLabel(ui::AnchoredRect("BaseTitle", root, {0.5f, 1.f}, {-200.f, -630.f}, {380.f, 60.f}), T("column_base"), 44.f,
                 Color::white());
    ui::AddLabel(ui::AnchoredRect("GoldTitle", root, {0.5f, 1.f}, {300.f, -630.f}, {380.f, 60.f}), T("column_gold"), 44.f, kGold);

    // The band of the column titles; the list starts where it ends.
    RectTransform* columns = ui::StretchRect("Columns", root);
    // Together with the offsets below this pins the band to the top edge over the full width, from
    // 600 to 680 units down. The header is 600 high, so the band starts where the header ends.
    columns->anchorMin({0.f, 1.f});
    columns->offsetMin({0.f, -680.f});
    columns->offsetMax({0.f, -600.f});
    // The rows scroll inside a masked view between the column titles and the bottom.
    RectTransform* view = ui::StretchRect("Scroll", root);
    // Only the lower edge is set here, 40 above the bottom; the upper edge comes from the fit to
    // the column band.
    view->offsetMin({0.f, 40.f});
    auto* fit = columns->gameObject()->AddComponent<FitElementAfter>();
    fit->target = view;
    // The target is set first, and this call places the view during the build.
    fit->Fit();
    // Nearly invisible, but it takes touches, so a drag that starts in a gap between cells still
    // scrolls the list.
    ui::AddImage(view, Color(1.f, 1.f, 1.f, 0.04f), true);
    view->gameObject()->AddComponent<RectMask2D>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal(false);
    // The list stops at its ends and does not spring past them.
    scroll->movementType(ScrollRect::MovementType::Clamped);
    RectTransform* content = ui::AnchoredRect("Content", view, {0.5f, 1.f}, {0.f, 0.f}, {1080.f, kRows * kRowHeight + kBankHeight});
    // The pivot at the top edge makes position 0 show the first row right under the view's top,
    // and scrolling down raises the position.
    content->pivot({0.5f, 1.f});
    content->anchoredPosition({0.f, 0.f});
    scroll->content(content);
    // Rows are named from Row0 and stacked without gaps: row i is centred i + 0.5 row heights
    // below the top, so Row3 sits 3.5 row heights down.
    for (int i = 0; i < kRows; ++i) {
        RectTransform* row = ui::AnchoredRect("Row" + std::to_string(i), content, {0.5f, 1.f},
                                              {0.f, -kRowHeight * (i + 0.5f)}, {1080.f, kRowHeight});
        // The current stage's line: its horizontal anchors say how much of it shows.
        RectTransform* current = ui::AnchoredRect("Current", row, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, kRowHeight - 10.f});
        // The rect has no width of its own, so the anchors alone decide it. From 0 to 1 the line
        // covers the row; from 0 to 0.5 it would cover the left 540 of 1080 units.
        current->anchorMin({0.f, 0.5f});
        current->anchorMax({1.f, 0.5f});
        Image* line = ui::AddImage(current, Color(1.f, 0.85f, 0.2f, 0.25f), false);
        line->sprite(ArtKit::RoundedPanel(30, Color::white(), Color(0.f, 0.f, 0.f, 0.f), 0));
        line->type(Image::Type::Sliced);
        // The way to the next stage, under the stage numbers; it fills as the next stage is reached.
        RectTransform* slider = ui::AnchoredRect("Slider", row, {0.5f, 0.5f}, {-450.f, -100.f}, {18.f, 120.f});
        ui::AddImage(slider, Color::FromHex(0x3A4466), false);
        RectTransform* sliderFill = ui::StretchRect("Fill", slider);
        // The fill hangs from the slider's top with no height, so it starts empty. Lowering this
        // anchor fills it downwards: at 0.5 it covers 60 of the 120 units.
        sliderFill->anchorMin({0.f, 1.f});
        ui::AddImage(sliderFill, kGold, false);
        // Cells, badge and texts are created after the line and the slider, so they draw over
        // them.
        Cell(row, "Base", -200.f, false);
        Cell(row, "Gold", 300.f, true);
        RectTransform* badge = ui::AnchoredRect("Badge", row, {0.5f, 0.5f}, {-450.f, 15.f}, {120.f, 120.f});
        // The badge takes touches for its button, unlike the line and the slider, which let them
        // through to the list.
        Image* badgeImg = ui::AddImage(badge, Color::white(), true);
        badge->gameObject()->AddComponent<Button>();
        badgeImg->sprite(ArtKit::Circle(120, Color::FromHex(0x5B6BA8)));
        ui::AddLabel(ui::AnchoredRect("Stage", row, {0.5f, 0.5f}, {-450.f, 15.f}, {120.f, 120.f}), "", 54.f, Color::white());
        ui::AddLabel(ui::AnchoredRect("Need", row, {0.5f, 0.5f}, {-450.f, -75.f}, {170.f, 50.f}), "", 30.f, Color::white());
    }
    // Centred half a bank below the last row, in the room that the content's height keeps for it.
    // The frame is 20 lower than that room, which leaves 10 above and 10 below.
    RectTransform* bank = ui::AnchoredRect("Bank", content, {0.5f, 1.f}, {0.f, -kRows * kRowHeight - kBankHeight * 0.5f},
                                           {1000.f, kBankHeight - 20.f});
    Image* bankImg = ui::AddImage(bank, Color::white(), false);
    bankImg->sprite(ArtKit::RoundedPanel(36, kCell, kGold, 6));
    bankImg->type(Image::Type::Sliced);
    ui::AddLabel(ui::AnchoredRect("Title", bank, {0.5f, 1.f}, {0.f, -45.f}, {900.f, 60.f}), T("bank_title"), 50.f, kInk);
    // Moved left of the centre so that it ends at 280, 30 units before the safe begins at 310.
    ui::AddLabel(ui::AnchoredRect("Text", bank, {0.5f, 1.f}, {-90.f, -130.f}, {740.f, 110.f}), "", 36.f, kInk);
    // The safe, locked until the last stage is reached; it stands open once its diamonds are taken.
    ui::AddLabel(ui::AnchoredRect("Safe", bank, {0.5f, 0.5f}, {380.f, 30.f}, {140.f, 130.f}), kSafe, 96.f, kInk);
    // Created after the safe, so it draws over the safe's lower right corner.
    ui::AddLabel(ui::AnchoredRect("Lock", bank, {0.5f, 0.5f}, {420.f, -10.f}, {80.f, 80.f}), "🔒", 56.f, kInk);
    RectTransform* bankBar = Bar(bank, "Bar", {-120.f, -90.f}, {640.f, 64.f}, kBlue);
    // The pivot moves to the left end so that a change of width or scale keeps that end in place.
    // The position moves with it: centre -120 minus half of 640 is -440, the same place as before.
    // The right end stays at 200, where the collect button begins.
    bankBar->pivot({0.f, 0.5f});
    bankBar->anchoredPosition({-440.f, -90.f});
    bankBar->gameObject()->AddComponent<CanvasGroup>();
    // The text lies exactly over the bar but beside it in the tree, so each can fade alone through
    // its own group.
    RectTransform* bankProgress = ui::AnchoredRect("Progress", bank, {0.5f, 0.5f}, {-440.f, -90.f}, {640.f, 64.f});
    bankProgress->pivot({0.f, 0.5f});
    bankProgress->anchoredPosition({-440.f, -90.f});
    ui::AddLabel(bankProgress, "", 36.f, Color::white());
    bankProgress->gameObject()->AddComponent<CanvasGroup>();
    // Inside the bank's frame, under the safe.
    Action(bank, "Collect", {330.f, 70.f}, {260.f, 100.f}, kGreen, T("bank_collect"), {0.5f, 0.f});
    // The button is looked up by the name given just above, so the two strings must stay equal; if
    // they differ, the group is silently left out.
    if (Transform* collect = bank->Find("Collect")) collect->gameObject()->AddComponent<CanvasGroup>();

    // The rows' shared speech bubble, above everything; it takes no taps.
    RectTransform* tipRoot = ui::AnchoredRect("ToolTip", root, {0.5f, 0.5f}, {0.f, 0.f}, {10.f, 10.f});
    // The bubble is 170 high and centred 95 above the root, so its lower edge floats 10 units over
    // the point where the root is placed.
    RectTransform* bubble = ui::AnchoredRect("Bubble", tipRoot, {0.5f, 0.5f}, {0.f, 95.f}, {480.f, 170.f});
    // What a chest holds, inside the bubble's bottom, below the text; the bubble grows for it.
    RectTransform* items = ui::AnchoredRect("Items", bubble, {0.5f, 0.f}, {0.f, 70.f}, {440.f, 110.f});
    Image* itemsImg = ui::AddImage(items, Color::white(), false);
    itemsImg->sprite(ArtKit::RoundedPanel(24, Color::FromHex(0xFFF8E7), kBorder, 4));
    itemsImg->type(Image::Type::Sliced);
    ui::AddLabel(items, "", 34.f, kInk);
    // Hidden by default, so a tip without chest contents shows only its text.
    items->gameObject()->SetActive(false);
    Image* bubbleImg = ui::AddImage(bubble, Color::white(), false);
    bubbleImg->sprite(ArtKit::RoundedPanel(30, Color::FromHex(0xFFF8E7), kBorder, 4));
    bubbleImg->type(Image::Type::Sliced);
    RectTransform* tipText = ui::StretchRect("Text", bubble);
    tipText->offsetMin({24.f, 12.f});
    tipText->offsetMax({-24.f, -12.f});
    Text* tipLabel = ui::AddLabel(tipText, "", 38.f, kInk);
    ToolTip* tip = tipRoot->gameObject()->AddComponent<ToolTip>();
    // The tip is handed its parts directly, not by name. The text and its base are the same object
    // here, and the table is where its text keys are looked up.
    tip->rectBubble = bubble;
    tip->text = tipLabel;
    tip->textBase = tipText->gameObject();
    tip->table = kTable;
    return Finish<UIBattlePassScreenController>(root, s);
}

// Passes false to Frame and adds its own close button, while the rules and the first window pass
// true and add none. The description starts empty.
IUIScreenController* BuildBuy(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = popup_kit::Frame(root, {900.f, 900.f}, T("buy_title"), false);
    RectTransform* close = ui::AnchoredRect("CloseButton", frame, {1.f, 1.f}, {-40.f, -40.f}, {120.f, 120.f});
    ui::AddButton(close, kRed, "✕", 64.f);
    if (auto* bg = close->gameObject()->GetComponent<Image>()) bg->sprite(ArtKit::Circle(120, Color::white()));
    Line(frame, "Description", 20.f, 400.f, "", 46.f);
    Action(frame, "BuyButton", {0.f, 110.f}, {560.f, 150.f}, kGreen, T("buy_button"));
    return Finish<UIBattlePassBuyController>(root, s);
}

// The three tips are 220 high and 240 apart, at 300, 60 and -180, which leaves 20 between them.
// Their names count from 1, unlike the rows, and their number has to agree with kItems in the
// controller.
IUIScreenController* BuildInfo(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = popup_kit::Frame(root, {900.f, 1200.f}, T("info_title"), true);
    Line(frame, "Tip1", 300.f, 220.f, T("info_tip1"), 44.f);
    Line(frame, "Tip2", 60.f, 220.f, T("info_tip2"), 44.f);
    Line(frame, "Tip3", -180.f, 220.f, T("info_tip3"), 44.f);
    Action(frame, "OkButton", {0.f, 110.f}, {560.f, 150.f}, kGreen, T("info_ok"));
    return Finish<UIBattlePassInfoController>(root, s);
}

// All its texts are fixed at build. The heading uses the same text key as the pass screen, so
// changing that text changes both.
IUIScreenController* BuildAbout(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = popup_kit::Frame(root, {900.f, 1000.f}, T("title"), true);
    Line(frame, "Text", 30.f, 520.f, T("about_text"), 46.f);
    Action(frame, "ContinueButton", {0.f, 110.f}, {560.f, 150.f}, kGreen, T("about_continue"));
    return Finish<UIBattlePassAboutController>(root, s);
}

// The panel's controller is an empty one; the work is done by BattlepassButtonBehaviour on the
// root, which gets its parts at the end of the build.
IUIScreenController* BuildMapButtonPanel(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    // The first button of the hot bar's left column: a season ticket with its key, the rewards
    // waiting on its badge, the season's time left on its plate.
    RectTransform* button = ui::AnchoredRect("BattlePassButton", root, {0.f, 1.f}, {0.f, 0.f}, kHotbarSlotSize);
    button->gameObject()->AddComponent<HotbarSlot>(HotbarSlot::Column::Left, 0);
    HotbarArt art;
    art.disc = Color::FromHex(0x6B3FC9);
    art.rim = kGold;
    // The key is listed after the ticket and set off to the lower right, so the two overlap only
    // in part.
    art.glyphs = {{"🎟️", 104.f, {-4.f, 8.f}}, {"🔑", 62.f, {38.f, -34.f}}};
    HotbarButtonParts parts = BuildHotbarButton(button, art);
    AddHotbarPlate(button);
    auto* panel = AddHotbarPlateText(button, "Timer")->gameObject()->AddComponent<TimePanel>();
    // The keys held, on a pill beside the disc: won keys fly in and count up here. The pill is
    // part of the button: a tap on it opens the pass, and a building's flag under it hides as
    // under the disc (its price shows at the building's foot meanwhile).
    const Vector2 keysAt{kHotbarDisc * 0.5f + 56.f, -130.f};
    RectTransform* pillRect = ui::AnchoredRect("KeysPill", button, {0.5f, 1.f}, keysAt, {124.f, 54.f});
    // The pill takes the touch and the text over it does not, so a tap reaches the pill and passes
    // up to the button that is its parent.
    Image* pill = ui::AddImage(pillRect, Color::white(), true);
    pill->sprite(ArtKit::RoundedPanel(27, Color(0.14f, 0.10f, 0.22f, 0.88f), kGold, 3));
    pill->type(Image::Type::Sliced);
    RectTransform* keys = ui::AnchoredRect("Keys", button, {0.5f, 1.f}, keysAt, {124.f, 54.f});
    Text* keysText = ui::AddLabel(keys, "🔑 {0}", 32.f, Color::white());  // the counter's format
    keysText->fontStyle(FontStyle::Bold);
    keysText->raycastTarget(false);
    keys->gameObject()->AddComponent<BattlePassKeyController>()->_icon = static_cast<Transform*>(keys);
    // Cleared only after the counter has been added: the label's first text is the counter's
    // format, and clearing it earlier would lose that. Left in place, the raw placeholder would
    // show until the first count.
    keysText->text(std::string());
    Text* count = AddHotbarBadge(button);
    // The badge is the count's parent, so switching it hides the number together with its
    // background.
    GameObject* badge = count->transform()->parent()->gameObject();
    // Placed on the root and not on the button: an inactive object gets no updates, so a behaviour
    // on the button could not bring it back after hiding it.
    auto* behaviour = root->gameObject()->AddComponent<BattlepassButtonBehaviour>();
    behaviour->_button = button->gameObject();
    behaviour->_infoObj = badge;
    behaviour->_infoLbl = count;
    behaviour->_timer = panel;
    // The listener keeps a handle instead of the raw pointer, so a click after the behaviour is
    // destroyed finds null and does nothing.
    Handle<BattlepassButtonBehaviour> handle(behaviour);
    parts.button->onClick().AddListener([handle] {
        if (BattlepassButtonBehaviour* h = handle.get()) h->UI_BattlePass_Click();
    });
    // Runs after all four parts are set, since it draws into them, and gives the button its right
    // state before its first update.
    behaviour->UpdateIcon();
    return Finish<EmptyPanelController>(root, s);
}

}  // namespace

// Only stores the builders under their ids; each runs when the registry calls it with a spec and a
// parent. The lambdas capture nothing, so they do not depend on the lifetime of anything here.
void RegisterBattlePassScreens(ScreenFactoryRegistry& registry) {
    registry.Register("TopLeftPanel", [](const ScreenSpec& s, Transform* p) { return BuildMapButtonPanel(s, p); });
    registry.Register(ScreenIds::BattlePassScreen, [](const ScreenSpec& s, Transform* p) { return BuildScreen(s, p); });
    registry.Register(ScreenIds::BattlePassBuy, [](const ScreenSpec& s, Transform* p) { return BuildBuy(s, p); });
    registry.Register(ScreenIds::BattlePassAbout, [](const ScreenSpec& s, Transform* p) { return BuildAbout(s, p); });
    registry.Register(ScreenIds::BattlePassInfo, [](const ScreenSpec& s, Transform* p) { return BuildInfo(s, p); });
}

}  // namespace qb
