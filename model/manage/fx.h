#pragma once
// Fly requests of the goods economy and the `Callback` that many requests carry.
#include <functional>

#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/root/SharedComponents.h"

namespace qb {

/// Takes the action off an entity: removes `Callback` and returns its action (empty when the
/// entity has none), so that nobody else runs it.
std::function<void()> TakeCallback(ICallbackEntity& entity);

/// Runs the entity's callback once, when it has one; the component is removed first, so an
/// action that throws is not run again. Returns whether there was a callback.
bool RunCallback(ICallbackEntity& entity);

/// The fly clean-up: runs and removes the `Callback` of every live entity with `FxGoodsItem`
/// and `Callback`, so the maker's action runs whether or not a widget showed the flight. An
/// action that throws is logged; the others still run.
void RunFxCallbacks(ManageContext& manage);

/// Makes a fly request from a source entity that carries a goods item (a profile entity): a
/// manage entity with `FxGoodsItem`, then `Transform` when the source has one, else
/// `Translation`, `FxGoodsItemOwner` when the source has it, the flag (`FxRewardOrigin` for a
/// reward, `FxSpendOrigin` for a spend) and last the source's `Callback`, moved over. A source
/// without `Transform` and `Translation` makes no request (nullptr) and keeps its callback.
template <class Source>
ManageEntity* EmitFlyRequest(ManageContext& manage, Source& source, ecs::Type goodsType, int amount, bool reward) {
    ITransformEntity& transform = source;
    ITranslationEntity& translation = source;
    if (!transform.hasTransform() && !translation.hasTranslation()) return nullptr;
    ManageEntity* request = manage.CreateEntity();
    request->AddFxGoodsItem(goodsType, amount);
    if (transform.hasTransform()) {
        request->AddTransform(transform.transform().value);
    } else {
        request->AddTranslation(translation.translation().value);
    }
    IFxGoodsItemOwnerEntity& owner = source;
    if (owner.hasFxGoodsItemOwner()) request->AddFxGoodsItemOwner(owner.fxGoodsItemOwner().hashCode);
    if (reward) {
        request->isFxRewardOrigin(true);
    } else {
        request->isFxSpendOrigin(true);
    }
    ICallbackEntity& callback = source;
    if (callback.hasCallback()) request->AddCallback(TakeCallback(callback));
    return request;
}

}  // namespace qb
