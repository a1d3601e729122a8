#pragma once
// The offer chain's window "OfferChain": the running chain's next slots stacked, the current
// one on top and the later ones locked below it, each with its goods (or chest) and a button
// naming its cost. Taking the current slot pays for it (nothing, a rewarded ad, diamonds or a
// store purchase), grants its goods through the reward road and shows the next slot; the window
// closes when the run ends.
#include <memory>
#include <vector>
#include <string>

#include "economy/goods/goods_ids.h"
#include "monetization/offers/offer_views.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "ui/framework/screen_controller.h"

namespace qb {

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

class IOfferChainSlot;
class ProfileEntity;

class PanelsMemento;
class ScreenFactoryRegistry;

class UIOfferChainWindowController : public WindowController<UIOfferFirstDealProperties> {
public:
    static constexpr const char* kId = "OfferChain";
    /// Slot panels shown: the current slot and two locked ones; the panels of the later slots
    /// wait below, out of sight, and come in one at a time as slots are taken.
    static constexpr int kPanels = 3;
    /// The rewarded placement of an ad slot.
    static constexpr const char* kAdsPlacement = "OfferAds";

    UIOfferChainWindowController();
    ~UIOfferChainWindowController() override;
    std::string TypeName() const override { return "UIOfferChainWindowController"; }
    void Update() override;
    /// The button of panel i (0: the current slot).
    void OnSlotButton(int panel);
    /// The slot count the panels were built for.
    int builtCount() const { return _builtCount; }
    /// The stack's panels, the current slot's first: one per slot left.
    const std::vector<engine::Handle<engine::RectTransform>>& panels() const { return _panels; }
    /// Where the stack's i-th panel rests (0: the current slot's).
    static float PanelY(int i);

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;

private:
    /// Empties the stack and makes one panel per slot left.
    void Build();
    void Clear();
    /// Panel i shows `slot`: its chest or goods, its cost on its button, its lock below the top.
    void Fill(int i, const IOfferChainSlot& slot);
    /// The panel on top after a hand-over: unlocked, its button taking the current slot.
    void OpenTop();
    void OnPanelButton(engine::Transform* panel);
    /// Shown, or waiting out of sight without taking taps.
    static void SetShown(engine::RectTransform* panel, bool shown);
    static void Discard(engine::Transform* panel);
    void Refresh();
    void Notice(const std::string& text);
    /// Closes for good (the close button, the end of the run).
    void Close();
    /// Grants the current slot's goods (a chest through the chest-opening panel) and takes it;
    /// refused when the run moved on since `count`.
    void Take(int count);
    /// The taken slot's plates drop their goods, 0.15 s apart.
    void DropPlates();
    /// Panel i's button: the store's for a purchase slot on top, else the window's.
    void BindButton(int panel, const IOfferChainSlot& slot);
    /// A chest slot's goods (granted, the slot taken) open in the chest window; the stack hands
    /// over once that window has gone.
    void OpenChest(PresentType chest, std::vector<ProfileEntity*> granted);
    void ChestClosed();
    /// After `delay`: the taken panel folds away, the ones below move up, and the next one's
    /// lock flies off; then the stack is laid out again for the next slot.
    void HandOver(float delay);
    /// The end of the hand-over: the taken panel goes and the stack stands a place higher.
    void HandedOver();

    /// The map's side and bottom panels go while the window shows; the goods bar comes.
    std::unique_ptr<PanelsMemento> _panelsMementoHide, _panelsMementoShow;
    int _builtCount = -1;
    bool _busy = false;
    /// The goods were just granted: their plates drop at the next frame, once they are paid.
    bool _dropPending = false;
    std::vector<engine::Handle<engine::RectTransform>> _panels;
    bool _closing = false;
    bool _closed = false;
    int _shownSeconds = -1;
};

/// The label key of a slot's button: "OFFER_CHAIN_FREE_LABEL", "OFFER_CHAIN_COST_ADS_LABEL",
/// "OFFER_CHAIN_GOODS_COST_LABEL" (diamonds) or "OFFER_FIRST_SENTENCE_BUTTON" (purchase).
const char* OfferChainButtonKey(const IOfferChainSlot& slot);

void RegisterOfferChainWindow(ScreenFactoryRegistry& registry);

}  // namespace qb
