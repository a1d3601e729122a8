/*
 * Turns fly requests for one goods class into effects between the counter's icon and the place the
 * request names, and keeps the shown number in step with the landings. Profile events and Update
 * lead to Refresh, which reads the profile again and compares the result with what was last taken
 * into account. A caught reward raises `_pending` and blocks value setting; each landing report
 * lowers it and shows the profile amount less what still flies. Effects go through Dispatch,
 * either to the owner named by the request or to a queue that Ready plays and Clear cancels.
 * Hearts replace Refresh with a compared snapshot.
 */
#include "ui/goods/goods_counters.h"

#include <algorithm>
#include <cmath>

#include "core/base/log.h"
#include "economy/goods/goods_settings.h"
#include "economy/goods/profile_context_extension.h"
#include "economy/goods/profile_goods.h"
#include "model/manage/ManageContext.h"
#include "model/manage/fx.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/button.h"
#include "platform/l10n/l10n.h"
#include "ui/framework/small_screens.h"
#include "ui/widgets/time_panel.h"

namespace qb {

using namespace qb::engine;

namespace {

constexpr const char* kTag = "GoodsCounter";
const Color kRefused(1.f, 0.f, 0.f, 1.f);

/// The transform a request names: an engine transform kept in its `Transform`.
Transform* RequestTransform(ManageEntity& request) {
    // The stored value may be a raw pointer or a handle. The pointer form of `any_cast` gives null
    // on a type mismatch instead of throwing, so a value of another type ends as null, as does a
    // handle whose transform is gone.
    if (!request.hasTransform()) return nullptr;
    const std::any& value = request.transform().value;
    if (auto* t = std::any_cast<Transform*>(&value)) return *t;
    if (auto* h = std::any_cast<Handle<Transform>>(&value)) return h->get();
    return nullptr;
}

// The order sets the priority: a live transform, then a fixed translation, then the request's own
// follower if it is valid. A request whose transform is null still flies when it carries one of
// the other two. Null means there is no place to fly from or to, and both request handlers then
// leave the request alone.
std::shared_ptr<IUIFollower> RequestFollower(ManageEntity& request) {
    if (Transform* t = RequestTransform(request)) return std::make_shared<UIFollower>(t);
    if (request.hasTranslation()) {
        const Vec3 v = request.translation().value;
        return std::make_shared<UIFollower>(Vector3{v.X, v.Y, v.Z});
    }
    if (request.hasFxOrigin() && request.fxOrigin().value && request.fxOrigin().value->isValid()) return request.fxOrigin().value;
    return nullptr;
}

}  // namespace

// Matches on the component's type name, so renaming a component without changing its string here
// makes its glyph empty. A null type also gives the empty string.
std::string GoodsGlyph(ecs::Type type) {
    const std::string name = type ? type->name() : std::string();
    if (name == "CoinsComponent") return "🪙";
    if (name == "DiamondsComponent") return "💎";
    if (name == "StarsComponent") return "⭐";
    if (name == "HeartsComponent") return "❤️";
    if (name == "ImmortalityComponent") return "❤️";
    if (name == "PowerupUndoComponent") return "↩️";
    if (name == "PowerupHintComponent") return "💡";
    if (name == "PowerupRandComponent") return "🔀";
    if (name == "PowerupDrop3Component") return "🧲";
    if (name == "PowerupSlotComponent") return "➕";
    if (name == "BattlePassKeyComponent") return "🔑";
    return "";
}

// `type` decides which profile events are listened to and which requests are caught. With
// `showsValue` false, Refresh of this base returns at once and a reward adds nothing to
// `_pending`; the flights themselves still play.
GoodsItemEffectBehaviour::GoodsItemEffectBehaviour(ecs::Type type, std::string glyph, bool showsValue)
    : _type(type), _glyph(std::move(glyph)), _showsValue(showsValue) {}

GoodsItemEffectBehaviour::~GoodsItemEffectBehaviour() {
    // Callers waiting on a queued flight still hear back.
    Clear();
}

// The two listener entities are made only when absent or no longer in their context, so enabling
// twice does not register twice. Profile notices are wired for coins, diamonds, stars and hearts;
// a counter of another class gets a bare listener entity. The casts pick the one listener base
// each call expects.
void GoodsItemEffectBehaviour::OnEnable() {
    ManageContext& manage = Contexts::sharedInstance().manage();
    if (!_originListener || !manage.HasEntity(_originListener)) {
        _originListener = manage.CreateEntity();
        _originListener->AddAnyFxRewardOriginListener(this);
        _originListener->AddAnyFxSpendOriginListener(this);
    }
    ProfileContext& profile = Contexts::sharedInstance().profile();
    if (!_noticeListener || !profile.HasEntity(_noticeListener)) {
        _noticeListener = profile.CreateEntity();
        const std::string name = _type ? _type->name() : std::string();
        if (name == "CoinsComponent") _noticeListener->AddAnyCoinsListener(static_cast<IAnyCoinsListener*>(this));
        if (name == "DiamondsComponent") _noticeListener->AddAnyDiamondsListener(static_cast<IAnyDiamondsListener*>(this));
        if (name == "StarsComponent") _noticeListener->AddProfileAnyStarsListener(static_cast<IProfileAnyStarsListener*>(this));
        if (name == "HeartsComponent") _noticeListener->AddAnyHeartsListener(static_cast<IAnyHeartsListener*>(this));
    }
    // The first frame binds to the current entity and shows its amount.
    StopListeningOnCurrent();
    if (Text* t = textLabel.get()) t->enabled(true);
}

// Returns early when the same entity is still bound and alive. Otherwise the old entity is let go
// first, because StopListeningOnCurrent finds it through `_current`, which is overwritten just
// after.
void GoodsItemEffectBehaviour::ListenOnCurrent() {
    ProfileContext& profile = Contexts::sharedInstance().profile();
    ProfileEntity* current = profile.isCurrent() ? profile.currentEntity() : nullptr;
    if (current == _current && (!_current || profile.HasEntity(_current))) return;
    StopListeningOnCurrent();
    _current = current;
    if (!_current) return;
    const std::string name = _type ? _type->name() : std::string();
    if (name == "CoinsComponent") _current->AddCoinsListener(static_cast<ICoinsListener*>(this));
    if (name == "DiamondsComponent") _current->AddDiamondsListener(static_cast<IDiamondsListener*>(this));
    if (name == "StarsComponent") _current->AddProfileStarsListener(static_cast<IProfileStarsListener*>(this));
    // Hearts also follow the start and the end of immortality, since either changes what the
    // counter shows while the heart amount stays the same.
    if (name == "HeartsComponent") {
        _current->AddHeartsListener(static_cast<IHeartsListener*>(this));
        _current->AddImmortalityUntilListener(static_cast<IImmortalityUntilListener*>(this));
        _current->AddImmortalityUntilRemovedListener(static_cast<IImmortalityUntilRemovedListener*>(this));
    }
}

// Clears the binding before looking at the entity, so the counter ends unbound even when that
// entity has already left the context or been disabled. With `_bound` false the next Update binds
// and refreshes again, even if the player is the same.
void GoodsItemEffectBehaviour::StopListeningOnCurrent() {
    ProfileEntity* e = _current;
    _current = nullptr;
    _bound = false;
    ProfileContext& profile = Contexts::sharedInstance().profile();
    if (!e || !profile.HasEntity(e) || !e->isEnabled()) return;
    if (e->hasCoinsListener()) e->RemoveCoinsListener(static_cast<ICoinsListener*>(this), true);
    if (e->hasDiamondsListener()) e->RemoveDiamondsListener(static_cast<IDiamondsListener*>(this), true);
    if (e->hasProfileStarsListener()) e->RemoveProfileStarsListener(static_cast<IProfileStarsListener*>(this), true);
    if (e->hasHeartsListener()) e->RemoveHeartsListener(static_cast<IHeartsListener*>(this), true);
    if (e->hasImmortalityUntilListener())
        e->RemoveImmortalityUntilListener(static_cast<IImmortalityUntilListener*>(this), true);
    if (e->hasImmortalityUntilRemovedListener())
        e->RemoveImmortalityUntilRemovedListener(static_cast<IImmortalityUntilRemovedListener*>(this), true);
}

// Drops the listeners only. Waiting effects, `_pending` and `_seen` stay, so a reward already in
// the air still settles its count when it lands on a disabled counter.
void GoodsItemEffectBehaviour::OnDisable() {
    ManageContext& manage = Contexts::sharedInstance().manage();
    if (_originListener && manage.HasEntity(_originListener) && _originListener->isEnabled()) _originListener->Destroy();
    _originListener = nullptr;
    ProfileContext& profile = Contexts::sharedInstance().profile();
    if (_noticeListener && profile.HasEntity(_noticeListener) && _noticeListener->isEnabled()) _noticeListener->Destroy();
    _noticeListener = nullptr;
    StopListeningOnCurrent();
}

// The listener hears its component on any profile entity, the player's own included. The
// insufficient mark separates a refused spend from an ordinary change of amount.
void GoodsItemEffectBehaviour::BlinkOnNotice(ProfileEntity* entity, ecs::Type type) {
    if (entity && type == _type && entity->isEnabled() && entity->isInsufficient()) Blink(kRefused);
}
void GoodsItemEffectBehaviour::OnAnyCoins(ProfileEntity* e, int) { BlinkOnNotice(e, ecs::TypeOf<CoinsComponent>()); }
void GoodsItemEffectBehaviour::OnAnyDiamonds(ProfileEntity* e, int) { BlinkOnNotice(e, ecs::TypeOf<DiamondsComponent>()); }
void GoodsItemEffectBehaviour::OnAnyStars(ProfileEntity* e, int) { BlinkOnNotice(e, ecs::TypeOf<StarsComponent>()); }
void GoodsItemEffectBehaviour::OnAnyHearts(ProfileEntity* e, int) { BlinkOnNotice(e, ecs::TypeOf<HeartsComponent>()); }

// Null and zero differ: without a player Refresh blanks the label, while a class that has no index
// in the profile counts as 0.
std::optional<int> GoodsItemEffectBehaviour::CurrentAmount() const {
    ProfileContext& profile = Contexts::sharedInstance().profile();
    if (!profile.isCurrent()) return std::nullopt;
    const int index = ProfileComponentIndex(_type);
    return index < 0 ? 0 : GoodsAmountAt(*profile.currentEntity(), index);
}

// The amount passed with the event is not used; Refresh reads the profile itself. Refresh is
// virtual, so on the hearts counter these events reach its own version.
void GoodsItemEffectBehaviour::OnCoins(ProfileEntity*, int) { Refresh(); }
void GoodsItemEffectBehaviour::OnDiamonds(ProfileEntity*, int) { Refresh(); }
void GoodsItemEffectBehaviour::OnStars(ProfileEntity*, int) { Refresh(); }
void GoodsItemEffectBehaviour::OnHearts(ProfileEntity*, int) { Refresh(); }
void GoodsItemEffectBehaviour::OnImmortalityUntil(ProfileEntity*, const DateTime&) { Refresh(); }
void GoodsItemEffectBehaviour::OnImmortalityUntilRemoved(ProfileEntity*) { Refresh(); }

void GoodsItemEffectBehaviour::Update() {
    // Only the binding is checked here: the first frame, a player that appeared or was loaded anew.
    ProfileContext& profile = Contexts::sharedInstance().profile();
    // Comparing entities is not enough: before any player exists both pointers are null and equal,
    // and `_bound` is what lets the first frame through.
    ProfileEntity* current = profile.isCurrent() ? profile.currentEntity() : nullptr;
    if (current == _current && _bound) return;
    ListenOnCurrent();
    // Must follow ListenOnCurrent, which may clear the flag through StopListeningOnCurrent; set
    // earlier, it would be lost and the binding would run again on the next frame.
    _bound = true;
    Refresh();
}

void HeartsCountController::Update() {
    GoodsItemEffectBehaviour::Update();
    Refresh();
}

// `_seen` is the profile amount last taken into account, not the number on the label; the two
// differ while goods fly. An empty `_seen` means no amount has been shown since a player appeared.
void GoodsItemEffectBehaviour::Refresh() {
    if (!_showsValue) return;
    const std::optional<int> now = CurrentAmount();
    if (now == _seen) return;
    if (!now) {
        if (Text* t = textLabel.get()) t->text(std::string());
    } else if (!_seen) {
        // A player appearing shows the amount at once, less what is still in the air.
        IgnoreValueSet(false);
        // With 50 in the profile and 20 still flying, the label starts at 30 and the landings
        // bring it to 50. Value setting is opened just before and closed again after if anything
        // is pending.
        InitValue(*now - _pending);
        IgnoreValueSet(_pending > 0);
    } else {
        SetValue(*now);  // ignored while a reward flies in
    }
    _seen = now;
}

// The flag is set before the queue is emptied, so an effect that arrives from a finish action
// meanwhile plays at once. Each effect leaves the queue before it is built, and the local pointer
// keeps it alive through Build and Play.
void GoodsItemEffectBehaviour::Ready() {
    _isReady = true;
    while (!_emitWhenReady.empty()) {
        std::shared_ptr<DropEffect> effect = _emitWhenReady.front();
        _emitWhenReady.pop_front();
        effect->Build();
        effect->Play();
    }
}

void GoodsItemEffectBehaviour::Unready() { _isReady = false; }

// The queue is swapped out first because Cancel runs finish actions, and one of them may queue a
// new effect. That effect lands in the emptied member queue and is not cancelled by this loop.
void GoodsItemEffectBehaviour::Clear() {
    std::deque<std::shared_ptr<DropEffect>> waiting;
    waiting.swap(_emitWhenReady);
    for (auto& effect : waiting) effect->Cancel();
}

void GoodsItemEffectBehaviour::Enqueue(const std::shared_ptr<DropEffect>& effect) {
    if (_isReady) {
        effect->Build();
        effect->Play();
    } else {
        _emitWhenReady.push_back(effect);
    }
}

// Without an owner on the request the effect goes to this counter's own queue. With one, a new
// entity carries it together with the owner's hash code, the class and the amount.
void GoodsItemEffectBehaviour::Dispatch(ManageEntity& request, const std::shared_ptr<DropEffect>& effect, int amount) {
    if (!request.hasFxGoodsItemOwner()) {
        Enqueue(effect);
        return;
    }
    // A plate plays this one when it takes it; one nobody takes is cancelled by the fly
    // clean-up at the end of the frame, so its finish action still runs.
    ManageEntity* ready = Contexts::sharedInstance().manage().CreateEntity();
    ready->AddFxGoodsItemOwner(request.fxGoodsItemOwner().hashCode);
    ready->AddFxGoodsItem(_type, amount);
    ready->AddFxGoodsItemEffect(std::any(effect));
    std::weak_ptr<DropEffect> weak = effect;
    // The callback holds the effect weakly, so it does not lengthen the effect's life. If a plate
    // is already playing the effect, Cancel leaves it running.
    ready->AddCallback([weak] {
        if (auto e = weak.lock()) e->Cancel();
    });
    // Raised last, so that whoever reacts to the flag finds the owner, goods, effect and callback
    // already in place.
    ready->isFxReadyOrigin(true);
}

void GoodsItemEffectBehaviour::OnAnyFxRewardOrigin(ManageEntity* request) {
    // Every check comes before TakeCallback, so a request this counter turns down, such as one for
    // another class, still has its callback for someone else.
    if (!request || !request->isEnabled() || !_icon.get() || !_rewardFxSO) return;
    if (!request->hasTransform() && !request->hasTranslation() && !request->hasFxOrigin()) return;
    if (!request->hasFxGoodsItem() || request->fxGoodsItem().type != _type) return;
    std::shared_ptr<IUIFollower> from = RequestFollower(*request);
    if (!from) return;
    const int amount = request->fxGoodsItem().amount;
    std::function<void()> onFinish = TakeCallback(*request);
    std::function<void(int, float)> setResourceValue;
    const std::optional<int> profileAmount = CurrentAmount();
    // Nothing lands for an amount of 0 or less: the counter must not wait for it.
    if (profileAmount && _showsValue && amount > 0) {
        // Goods still in the air are not shown yet; several rewards may fly at once.
        _pending += amount;
        // Marks the present amount as dealt with, so Refresh does not show the reward early. If
        // the profile changes later in the flight, Refresh calls SetValue, which is ignored until
        // a landing. An empty `_seen` stays empty, so the first Refresh still takes the InitValue
        // path.
        if (_seen) _seen = *profileAmount;
        IgnoreValueSet(true);
        // The counter may be destroyed before the pieces land, hence the handle instead of a bare
        // `this`. `landed` is shared so that copies of the function keep one running count.
        Handle<GoodsItemEffectBehaviour> self(this);
        auto landed = std::make_shared<int>(0);
        setResourceValue = [self, landed, amount](int v, float time) {
            GoodsItemEffectBehaviour* c = self.get();
            if (!c) return;
            // The report is a running total, so only its growth is taken off `_pending`. For a
            // reward of 10 with reports 4 and then 10, `_pending` falls by 4 and then by 6; with
            // 110 in the profile the label shows 104, then 110.
            const int now = std::min(std::max(v, 0), amount);
            c->_pending -= now - *landed;
            *landed = now;
            if (c->_pending < 0) c->_pending = 0;
            c->IgnoreValueSet(false);
            const int profile = c->CurrentAmount().value_or(0);
            c->_seen = profile;
            c->SetValueWithPunch(profile - c->_pending, time > 0.f ? time : 0.1f);
            // Other rewards may still be flying. With 125 in the profile and rewards of 20 and 5,
            // the full landing of the first shows 120, and value setting stays blocked until the 5
            // arrive.
            c->IgnoreValueSet(c->_pending > 0);
        };
    }
    auto effect = _rewardFxSO->InstantiateEffect(from, std::make_shared<UIFollower>(_icon.get()), amount,
                                                 std::move(setResourceValue), std::move(onFinish));
    effect->pieceGlyph = _glyph;
    Dispatch(*request, effect, amount);
}

// The mirror of a reward: the icon is the start and the request's place the target. No value
// setter is passed and `_pending` is untouched, so the spend reaches the label through the
// ordinary profile events without waiting for the flight.
void GoodsItemEffectBehaviour::OnAnyFxSpendOrigin(ManageEntity* request) {
    if (!request || !request->isEnabled() || !_icon.get() || !_spendFxSO) return;
    if (!request->hasTransform() && !request->hasTranslation() && !request->hasFxOrigin()) return;
    if (!request->hasFxGoodsItem() || request->fxGoodsItem().type != _type) return;
    std::shared_ptr<IUIFollower> to = RequestFollower(*request);
    if (!to) return;
    const int amount = request->fxGoodsItem().amount;
    std::function<void()> onFinish = TakeCallback(*request);
    auto effect = _spendFxSO->InstantiateEffect(std::make_shared<UIFollower>(_icon.get()), to, amount, {},
                                                std::move(onFinish));
    effect->pieceGlyph = _glyph;
    Dispatch(*request, effect, amount);
}

CoinsCountController::CoinsCountController()
    : GoodsItemEffectBehaviour(ecs::TypeOf<CoinsComponent>(), GoodsGlyph(ecs::TypeOf<CoinsComponent>()), true) {}
DiamondsCountController::DiamondsCountController()
    : GoodsItemEffectBehaviour(ecs::TypeOf<DiamondsComponent>(), GoodsGlyph(ecs::TypeOf<DiamondsComponent>()), true) {}
StarsCountController::StarsCountController()
    : GoodsItemEffectBehaviour(ecs::TypeOf<StarsComponent>(), GoodsGlyph(ecs::TypeOf<StarsComponent>()), true) {}
GoodsLandingController::GoodsLandingController(ecs::Type type, std::string glyph)
    : GoodsItemEffectBehaviour(type, std::move(glyph), false) {}

HeartsCountController::HeartsCountController()
    : GoodsItemEffectBehaviour(ecs::TypeOf<HeartsComponent>(), GoodsGlyph(ecs::TypeOf<HeartsComponent>()), true) {}

// Gives the end of the running interval, counted in whole seconds from `now`. With a timeout of
// 600, 100 seconds since the stamp leave 500, exactly 600 leave 0, and 601 leave 599 of the next
// interval. Subtracting one before the remainder and adding it back is what makes the exact
// multiple give 0 instead of a full 600.
std::optional<DateTime> HeartsCountController::NextHeartAt(DateTime now, DateTime timestamp, int timeoutSeconds) {
    if (timeoutSeconds <= 0) return std::nullopt;
    // The floor drops the fraction of a second while `now` keeps it, so the returned end shifts by
    // less than a second from frame to frame. Refresh has to tolerate that.
    const auto since = static_cast<long long>(std::floor((now - timestamp).TotalSeconds()));
    // The remainder keeps the sign of the dividend, as the clock's own arithmetic does.
    const long long left = timeoutSeconds - (((since - 1) % timeoutSeconds) + 1);
    return now.AddSeconds(static_cast<double>(left));
}

// Gathers all that is shown into one State and draws only when it differs from the last. Update
// calls this each frame, so an unchanged state must return before touching the widgets.
void HeartsCountController::Refresh() {
    ProfileContext& profile = Contexts::sharedInstance().profile();
    State s;
    ProfileEntity* e = profile.isCurrent() ? profile.currentEntity() : nullptr;
    if (e) {
        s.player = true;
        s.immortal = ProfileContextExtension::IsImmortal(profile);
        s.hearts = e->hasHearts() ? e->hearts().amount : 0;
        s.full = ProfileContextExtension::IsHeartsFull(profile);
        // Immortality comes first: the timer then runs to its end, even if a heart is regenerating
        // too. With hearts missing but no spend timestamp yet, `end` stays empty.
        if (s.immortal) {
            s.end = e->immortalityUntil().value;
        } else if (!s.full && e->hasHeartsSpendTimestamp()) {
            s.end = NextHeartAt(DateTime::Now(), e->heartsSpendTimestamp().value,
                                EconomySettings::Profile().heartRegenerateTimeout());
        }
    }
    if (_state && *_state == s) return;
    // Only the countdown's end moved: the panel counts on by itself. A countdown that starts
    // (the timestamp comes a frame after the heart was taken) replaces the end text.
    const bool sameShown = _state && _state->player == s.player && _state->immortal == s.immortal &&
                           _state->hearts == s.hearts && _state->full == s.full && _state->end.has_value();
    // The label held nothing or the infinity sign before, so there is no earlier number to count
    // from and InitValue is used in place of SetValue.
    const bool fresh = !_state || !_state->player || _state->immortal != s.immortal;
    _state = s;
    // Immortality is left out of this shortcut: its end is a stored time that moves only when the
    // profile changes it, and the timer must then be given the new one.
    if (sameShown && s.end && !s.immortal) return;
    auto interactable = [](const Handle<Button>& b, bool on) {
        if (Button* button = b.get()) button->interactable(on);
    };
    if (!s.player) {
        if (Text* t = textLabel.get()) t->text(std::string());
        if (TimePanel* timer = _timerLabel.get()) timer->gameObject()->SetActive(false);
        return;
    }
    TimePanel* timer = _timerLabel.get();
    if (s.immortal) {
        interactable(_addButton, false);
        interactable(_indicator, false);
        // The sign is text, not a number, so it goes in through the label base. When immortality
        // ends, `fresh` is true and a number replaces it.
        LabelBehaviour::SetValue(std::string(kInfinity));
    } else {
        if (fresh) InitValue(s.hearts);
        else SetValue(s.hearts);
        interactable(_addButton, !s.full);
        interactable(_indicator, !s.full);
    }
    if (!timer) return;
    timer->gameObject()->SetActive(true);
    if (s.end) {
        timer->SetValue(*s.end);
    } else {
        // Full (or nothing regenerating): the end text, from the goods table.
        timer->SetValue(DateTime::Now(), std::string(kTimerFull));
        // Stops the panel so that its counting does not write over the end text set below.
        timer->enabled(false);
        l10n::Localization* strings = ui::Strings();
        if (Text* label = timer->_label.get()) label->text(strings ? strings->Get("goods", kTimerFull) : std::string());
    }
    // The panel may have been switched off by an earlier full state; a new countdown has to switch
    // it on again.
    if (s.end) timer->enabled(true);
}

}  // namespace qb
