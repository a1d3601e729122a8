#include "ui/goods/open_present.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/base/log.h"
#include "economy/goods/with_goods_item.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/helpers/engine_object_helpers.h"
#include "platform/engine/render/text.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/l10n/l10n.h"
#include "platform/tween/tween.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_builders.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_settings.h"
#include "ui/goods/drop_effect.h"
#include "ui/goods/reward_plate.h"
#include "ui/widgets/label_behaviour.h"
#include "ui/widgets/text_effect.h"

namespace qb {

using namespace qb::engine;

namespace {

constexpr const char* kTag = "OpenPresent";
constexpr float kPlateStep = 190.f;
constexpr int kPlatesPerRow = 5;

std::string Text_(const char* key) {
    l10n::Localization* strings = ui::Strings();
    return strings ? strings->Get("goods", key) : std::string();
}

const char* ChestGlyph(PresentType type) {
    switch (type) {
        case PresentType::None: return "";
        case PresentType::Giftbox: return "🎁";
        default: return "🧰";
    }
}

/// A plate: the goods glyph over its amount.
RewardPlate* MakePlate(Transform* parent) {
    RectTransform* rect = ui::AnchoredRect("RewardPlate", parent, {0.5f, 0.5f}, {0.f, 0.f}, {170.f, 210.f});
    ui::AddImage(rect, Color(1.f, 1.f, 1.f, 0.12f), false);
    RectTransform* iconRect = ui::AnchoredRect("Icon", rect, {0.5f, 0.5f}, {0.f, 30.f}, {130.f, 120.f});
    Text* icon = ui::AddLabel(iconRect, "", 96.f);
    RectTransform* labelRect = ui::AnchoredRect("Amount", rect, {0.5f, 0.f}, {0.f, 40.f}, {170.f, 60.f});
    ui::AddLabel(labelRect, "{0}", 46.f);
    auto* label = labelRect->gameObject()->AddComponent<LabelBehaviour>();
    auto* plate = rect->gameObject()->AddComponent<RewardPlate>();
    plate->_icon = icon;
    plate->_label = label;
    return plate;
}

}  // namespace

void UIOpenPresentProperties::AddPresent(PresentType presentType, std::vector<ProfileEntity*> rewards) {
    PresentDescription d;
    d.presentType = presentType;
    d.Rewards = std::move(rewards);
    Presents.push_back(std::move(d));
}

void UIOpenPresentProperties::AddPresent(PresentType presentType, Transform* chestTransform,
                                         std::vector<ProfileEntity*> rewards) {
    PresentDescription d;
    d.presentType = presentType;
    d.Rewards = std::move(rewards);
    UIFrame* frame = chestTransform ? chestTransform->gameObject()->GetComponentInParent<UIFrame>(true) : nullptr;
    IUIPanelController* effects = frame ? frame->ShowPanel("EffectsPanel", std::make_shared<UIEffectsPanelProperties>()) : nullptr;
    if (effects && effects->screenObject()) {
        GameObject* copy = GameObject::Instantiate(chestTransform->gameObject(), effects->screenObject()->transform(), true);
        auto* group = copy->GetComponent<CanvasGroup>();
        if (!group) group = copy->AddComponent<CanvasGroup>();
        group->ignoreParentGroups(true);
        group->blocksRaycasts(false);
        d.chestTransform = copy->transform();
    } else if (chestTransform) {
        Log::Warning(kTag, "no effects panel for the chest's flight; it appears in place");
    }
    Presents.push_back(std::move(d));
}

float UIOpenPresentWindow::ChestRowScale(int chests) { return chests >= 3 ? 3.f / static_cast<float>(chests) : 1.2f; }

std::vector<RewardPlate*> UIOpenPresentWindow::Plates() const {
    std::vector<RewardPlate*> out;
    for (const Chest& c : _helpers)
        for (const auto& p : c.items)
            if (p.get()) out.push_back(p.get());
    return out;
}

void UIOpenPresentWindow::AddListeners() {
    Handle<UIOpenPresentWindow> self(this);
    inFinished_ = InTransitionFinished().Subscribe([self](IUIScreenController*) {
        if (UIOpenPresentWindow* w = self.get()) w->OpenChests();
    });
    outFinished_ = OutTransitionFinished().Subscribe([self](IUIScreenController*) {
        if (UIOpenPresentWindow* w = self.get()) w->AfterClosed();
    });
}

void UIOpenPresentWindow::FlyChestsIn() {
    Canvas::ForceUpdateCanvases();
    for (Chest& chest : _helpers) {
        Transform* copy = chest.copy.get();
        RectTransform* target = chest.chest.get();
        if (!copy || !target) continue;
        chest.copy.reset();
        copy->SetParent(target->parent(), true);
        Handle<Transform> c(copy);
        Handle<RectTransform> t(target);
        const Vector3 from = copy->localPosition();
        const Vector3 fromScale = copy->localScale();
        const Vector3 to = target->localPosition();
        const Vector3 toScale = target->localScale();
        auto* group = copy->gameObject()->GetComponent<CanvasGroup>();
        Handle<CanvasGroup> g(group);
        const float startAlpha = group ? group->alpha() : 1.f;
        auto fly = tween::Tweens::To<float>([] { return 0.f; },
                                            [c, g, from, to, fromScale, toScale, startAlpha](const float& k) {
                                                Transform* x = c.get();
                                                if (!x) return;
                                                const float ey = tween::Evaluate(tween::Ease::InBack, k);
                                                const float ex = tween::Evaluate(tween::Ease::InCubic, k);
                                                x->localPosition({from.x + (to.x - from.x) * ex, from.y + (to.y - from.y) * ey, to.z});
                                                x->localScale(fromScale + (toScale - fromScale) * ex);
                                                if (CanvasGroup* group = g.get()) group->alpha(startAlpha + (1.f - startAlpha) * k);
                                            },
                                            1.f, 0.5f);
        fly->SetEase(tween::Ease::InSine);
        fly->SetTarget(this);
        fly->OnComplete([c, t] {
            if (Transform* x = c.get()) Object::Destroy(x->gameObject());
            if (RectTransform* chestRect = t.get())
                if (auto* group = chestRect->gameObject()->GetComponent<CanvasGroup>()) group->alpha(1.f);
        });
    }
}

void UIOpenPresentWindow::OnDestroy() {
    tween::Tweens::Kill(this);
    PanelController<UIOpenPresentProperties>::OnDestroy();
}

void UIOpenPresentWindow::OnPropertiesSet() {
    tween::Tweens::Kill(this);
    if (Button* tap = _tapButton.get()) tap->interactable(false);
    _helpers.clear();
    _finishedAnimationsCount = 0;
    _opened = false;
    _closing = false;
    TransformExtensions::DestroyChildren(_slotsPanel.get());
    TransformExtensions::DestroyChildren(_presentPlaceholder.get());
    auto props = Props();
    const std::vector<PresentDescription> presents = props ? props->Presents : std::vector<PresentDescription>{};
    if (presents.empty()) Log::Error(kTag, "a chest window without a present; it closes on the first tap");
    const int chests = static_cast<int>(presents.size());
    int plateCount = 0;
    for (const PresentDescription& d : presents) plateCount += static_cast<int>(d.Rewards.size());
    const int perRow = std::min(std::max(plateCount, 1), kPlatesPerRow);
    const int rows = (plateCount + kPlatesPerRow - 1) / kPlatesPerRow;
    int k = 0;
    for (int h = 0; h < chests; ++h) {
        const PresentDescription& d = presents[static_cast<std::size_t>(h)];
        Chest chest;
        RectTransform* picture = ui::AnchoredRect("Chest" + std::to_string(h), _presentPlaceholder.get(), {0.5f, 0.5f},
                                                  {(static_cast<float>(h) - (chests - 1) / 2.f) * 300.f, 0.f},
                                                  {280.f, 280.f});
        ui::AddLabel(picture, ChestGlyph(d.presentType), 220.f);
        chest.chest = picture;
        if (Transform* copy = d.chestTransform.get()) {
            picture->gameObject()->AddComponent<CanvasGroup>()->alpha(0.f);
            chest.copy = copy;
        }
        for (ProfileEntity* reward : d.Rewards) {
            RewardPlate* plate = MakePlate(_slotsPanel.get());
            const int row = k / kPlatesPerRow, col = k % kPlatesPerRow;
            const int inRow = row + 1 < rows ? perRow : plateCount - row * kPlatesPerRow;
            auto* rect = static_cast<RectTransform*>(plate->transform());
            rect->anchoredPosition({(static_cast<float>(col) - (inRow - 1) / 2.f) * kPlateStep,
                                    ((rows - 1) / 2.f - static_cast<float>(row)) * 230.f});
            if (reward && reward->isEnabled()) {
                plate->SetReward(*reward);
                plate->ApplyDrop(*reward);
            }
            rect->localScale({0.f, 0.f, 1.f});
            chest.items.emplace_back(plate);
            ++k;
        }
        _helpers.push_back(std::move(chest));
    }
    const float s = ChestRowScale(chests);
    if (RectTransform* p = _presentPlaceholder.get()) p->localScale({s, s, 1.f});
    if (CanvasGroup* hint = _textFader.get()) hint->alpha(0.f);
    if (Text* caption = _caption.get()) caption->gameObject()->SetActive(false);
    // Chests shown by the caller fly in a moment after the panel appears.
    Handle<UIOpenPresentWindow> self(this);
    tween::Tweens::Delay(0.2f, [self] {
        if (UIOpenPresentWindow* w = self.get()) w->FlyChestsIn();
    })->SetTarget(this);
}

void UIOpenPresentWindow::OpenChests() {
    if (_opened) return;
    _opened = true;
    if (_helpers.empty()) {
        OnAnimationsFinished();
        return;
    }
    Handle<UIOpenPresentWindow> self(this);
    for (std::size_t i = 0; i < _helpers.size(); ++i) {
        // Each chest waits its turn, swells open, then throws.
        auto seq = tween::Tweens::NewSequence();
        seq->SetTarget(this);
        seq->AppendInterval(0.2f * static_cast<float>(i));
        Handle<RectTransform> chest = _helpers[i].chest;
        auto open = tween::Tweens::To<float>([] { return 0.f; },
                                             [chest](const float& t) {
                                                 const float k = 1.f + 0.25f * std::sin(std::numbers::pi_v<float> * t);
                                                 if (RectTransform* c = chest.get()) c->localScale({k, k, 1.f});
                                             },
                                             1.f, 0.4f);
        seq->Append(open);
        seq->AppendCallback([self, i] {
            if (UIOpenPresentWindow* w = self.get()) w->ThrowItems(i);
        });
    }
    // The caption rises letter by letter as the chests open.
    if (Text* caption = _caption.get()) {
        caption->gameObject()->SetActive(true);
        if (auto* effect = caption->GetComponent<TextEffect>()) effect->PlayAnimation();
    }
}

void UIOpenPresentWindow::ThrowItems(std::size_t index) {
    if (index >= _helpers.size()) return;
    Chest& chest = _helpers[index];
    RectTransform* source = chest.chest.get();
    if (!source) return;
    Canvas::ForceUpdateCanvases();
    const Vector3 start = source->position();
    Handle<UIOpenPresentWindow> self(this);
    auto seq = tween::Tweens::NewSequence();
    seq->SetTarget(this);
    for (std::size_t k = 0; k < chest.items.size(); ++k) {
        Handle<RewardPlate> plate = chest.items[k];
        RewardPlate* p = plate.get();
        if (!p) continue;
        // The plate's place in the row is where it lands.
        const Vector3 end = p->transform()->position();
        auto fly = tween::Tweens::To<float>([] { return 0.f; },
                                            [plate, start, end](const float& t) {
                                                RewardPlate* q = plate.get();
                                                if (!q) return;
                                                const float c = std::clamp(t, 0.f, 1.f);
                                                q->transform()->position(start + (end - start) * c);
                                                const float s = std::sin(std::numbers::pi_v<float> * t) + 0.3f + 0.7f * c;
                                                q->transform()->localScale({s, s, s});
                                            },
                                            1.f, _flyTime);
        fly->SetEase(tween::Ease::OutBack);
        seq->Insert(0.05f * static_cast<float>(k), fly);
    }
    seq->AppendCallback([self] {
        if (UIOpenPresentWindow* w = self.get()) w->OnAnimationsFinished();
    });
}

void UIOpenPresentWindow::OnAnimationsFinished() {
    ++_finishedAnimationsCount;
    if (_finishedAnimationsCount < static_cast<int>(std::max<std::size_t>(_helpers.size(), 1))) return;
    Handle<UIOpenPresentWindow> self(this);
    Handle<CanvasGroup> hint = _textFader;
    auto fade = tween::Tweens::To<float>([hint] { return hint ? hint->alpha() : 1.f; },
                                         [hint](const float& a) {
                                             if (hint) hint->alpha(a);
                                         },
                                         1.f, 0.2f);
    fade->SetTarget(this);
    fade->OnComplete([self] {
        if (UIOpenPresentWindow* w = self.get())
            if (Button* tap = w->_tapButton.get()) tap->interactable(true);
    });
}

void UIOpenPresentWindow::UI_TapToContinue() {
    Button* tap = _tapButton.get();
    if (tap && !tap->interactable()) return;
    UI_Close();
    if (tap) tap->interactable(false);
}

void UIOpenPresentWindow::UI_Close() {
    if (_closing) return;
    _closing = true;
    if (auto props = Props())
        if (props->OnRewardGiven) {
            std::function<void()> given = std::move(props->OnRewardGiven);
            props->OnRewardGiven = nullptr;
            given();
        }
    float pause = 0.f;
    for (Chest& chest : _helpers) {
        float delay = pause;
        for (auto& plate : chest.items) {
            if (RewardPlate* p = plate.get()) p->AnimateDrop(delay);
            delay += 0.15f;
        }
        pause += 0.15f;
    }
    auto props = Props();
    const std::string id = props ? props->OpenPresentPrefabId : std::string("OpenPresent");
    Handle<UIOpenPresentWindow> self(this);
    auto wait = tween::Tweens::Delay(pause + 0.15f, [self, id] {
        UIOpenPresentWindow* w = self.get();
        if (!w) return;
        if (UIFrame* frame = w->gameObject()->GetComponentInParent<UIFrame>(true)) frame->HidePanel(id);
        else w->Hide(true);
    });
    wait->SetTarget(this);
}

void UIOpenPresentWindow::AfterClosed() {
    for (Chest& chest : _helpers)
        if (RectTransform* c = chest.chest.get()) Object::Destroy(c->gameObject());
    _helpers.clear();
}

ShowPresentDialog::ShowPresentDialog(Contexts* contexts, std::string rewardSource,
                                     std::function<std::vector<PresentGoods>()> getGoods)
    : UITriggerActionHandler(contexts), _getGoods(std::move(getGoods)), _rewardSource(std::move(rewardSource)) {}

bool ShowPresentDialog::HandleAction(ManageEntity*, std::function<void()> onNext) {
    ProfileContext& profile = contexts().profile();
    if (profile.isMetaScenePresentGranted()) return false;
    IUIFrame* ui = _ui();
    if (!ui) {
        Log::Warning(kTag, "no UI to open the present in; it waits for the next visit");
        return false;
    }
    std::vector<std::shared_ptr<IWithGoodsItem>> goods;
    for (const PresentGoods& g : _getGoods ? _getGoods() : std::vector<PresentGoods>{}) {
        auto kind = WithGoodsItem::KindOf(g.kind);
        if (!kind) {
            Log::Error(kTag, "a present of unknown goods '" + g.kind + "' left out");
            continue;
        }
        auto item = std::make_shared<WithGoodsItem>();
        item->Type(WithGoodsItem::ClassOf(*kind));
        item->Amount(g.amount);
        goods.push_back(item);
    }
    profile.isMetaScenePresentGranted(true);
    auto props = std::make_shared<UIOpenPresentProperties>();
    props->AddPresent(PresentType::Giftbox,
                      IWithGoodsItemListExtensions::ToProfileEntityRewardList(profile, goods, _rewardSource, true));
    props->OnClose(std::move(onNext));
    if (!ui->ShowPanel("OpenPresent", props)) {
        // The goods are granted all the same; the queue must go on.
        Log::Error(kTag, "the chest window could not be shown");
        if (props->OnClose()) props->OnClose()();
    }
    return true;
}

void RegisterOpenPresentScreens(ScreenFactoryRegistry& registry) {
    const ScreenFactory build = [](const ScreenSpec& spec, Transform* parent) -> IUIScreenController* {
        RectTransform* root = ui::StretchRect(spec.id + "(Clone)", parent);
        ui::AddImage(root, Color(0.06f, 0.09f, 0.16f, 0.9f), true);
        auto* tap = root->gameObject()->AddComponent<Button>();
        RectTransform* caption = ui::AnchoredRect("Caption", root, {0.5f, 0.5f}, {0.f, 620.f}, {900.f, 140.f});
        Text* captionText = ui::AddLabel(caption, Text_("CHEST_CAPTION"), 80.f, Color::FromBytes(255, 214, 90));
        captionText->gameObject()->AddComponent<TextEffect>()->_textEffectSO = TextEffectSO::Find("chest_caption");
        RectTransform* presents = ui::AnchoredRect("Presents", root, {0.5f, 0.5f}, {0.f, 260.f}, {900.f, 360.f});
        RectTransform* slots = ui::AnchoredRect("Slots", root, {0.5f, 0.5f}, {0.f, -260.f}, {1000.f, 480.f});
        RectTransform* hint = ui::AnchoredRect("Hint", root, {0.5f, 0.f}, {0.f, 260.f}, {900.f, 100.f});
        auto* fader = hint->gameObject()->AddComponent<CanvasGroup>();
        ui::AddLabel(hint, Text_("CHEST_TAP"), 52.f);
        auto* c = root->gameObject()->AddComponent<UIOpenPresentWindow>();
        c->_tapButton = tap;
        c->_caption = captionText;
        c->_presentPlaceholder = presents;
        c->_slotsPanel = slots;
        c->_textFader = fader;
        Handle<UIOpenPresentWindow> self(c);
        tap->onClick().AddListener([self] {
            if (UIOpenPresentWindow* w = self.get()) w->UI_TapToContinue();
        });
        if (!c->Props()) c->Properties(std::make_shared<UIOpenPresentProperties>());
        c->animInSO = spec.in;
        c->animOutSO = spec.out;
        return c;
    };
    registry.Register("OpenPresent", build);
    // The daily bonus's single chest opens on a second copy of the same panel.
    registry.Register("DailyBonusOneChest", build);
}

}  // namespace qb
