// Fly requests with their callbacks, and the tracking of the services' start.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/base/log.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/ManageEventSystems.h"
#include "model/manage/ManageMatcher.h"
#include "model/manage/fx.h"
#include "model/manage/services.h"
#include "model/root/Contexts.h"

namespace qb {
namespace {

// Follows two flows: a fly request's callback on its way from source entity to request, and a
// service's state on its way to the shared started flag. EmitFlyRequest moves the callback onto
// the request; from there either TakeCallback hands it to a taker or RunFxCallbacks runs it at the
// end of the frame. Services are first registered on their holder entities and then mirrored,
// after which UpdateServicesStarted decides whether the flag can be set.
struct Coins {};

TEST(FlyRequestTest, ARequestCopiesTheOriginAndOwnerAndTakesTheCallback) {
    Contexts contexts;
    ManageContext& manage = contexts.manage();
    int runs = 0;
    ManageEntity* source = manage.CreateEntity();
    source->AddTranslation(Vec3(1, 2, 3));
    source->AddFxGoodsItemOwner(77);
    source->AddCallback([&] { ++runs; });

    ManageEntity* request = EmitFlyRequest(manage, *source, ecs::TypeOf<Coins>(), 5, true);

    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->fxGoodsItem().type, ecs::TypeOf<Coins>());
    EXPECT_EQ(request->fxGoodsItem().amount, 5);
    EXPECT_EQ(request->translation().value, Vec3(1, 2, 3));
    EXPECT_FALSE(request->hasTransform());
    EXPECT_EQ(request->fxGoodsItemOwner().hashCode, 77);
    EXPECT_TRUE(request->isFxRewardOrigin());
    // The callback is moved, not shared, so the same action cannot run from both entities.
    EXPECT_FALSE(source->hasCallback());
    ASSERT_TRUE(request->hasCallback());

    // Nobody took it: the fly clean-up runs it once at the end of the frame.
    RunFxCallbacks(manage);
    // The first run consumes the callback, so runs goes 0, 1, 1 and a later frame finds nothing.
    RunFxCallbacks(manage);
    EXPECT_EQ(runs, 1);
}

TEST(FlyRequestTest, ASourceWithoutPositionMakesNoRequestAndKeepsItsCallback) {
    Contexts contexts;
    ManageEntity* source = contexts.manage().CreateEntity();
    source->AddCallback([] {});
    EXPECT_EQ(EmitFlyRequest(contexts.manage(), *source, ecs::TypeOf<Coins>(), 1, false), nullptr);
    // With no request to carry it, a callback taken from the source here would be lost.
    EXPECT_TRUE(source->hasCallback());
    // The one entity is the source: a refusal leaves no half-built request behind.
    EXPECT_EQ(contexts.manage().count(), 1);
}

TEST(FlyRequestTest, ATakenCallbackIsNotRunAtTheEndOfTheFrameAndAFailingOneDoesNotStopTheOthers) {
    LogCapture log;
    Contexts contexts;
    ManageContext& manage = contexts.manage();
    int runs = 0;
    const auto request = [&](std::function<void()> action) {
        ManageEntity* e = manage.CreateEntity();
        e->AddFxGoodsItem(ecs::TypeOf<Coins>(), 1);
        e->AddCallback(std::move(action));
        return e;
    };
    // Adds 100 so that a wrong run shows in the total: 101 instead of 1.
    ManageEntity* taken = request([&] { runs += 100; });
    request([] { throw std::runtime_error("effect gone"); });
    request([&] { ++runs; });

    // Held but never called, so nothing may add the 100.
    std::function<void()> widgetCallback = TakeCallback(*taken);
    ASSERT_TRUE(widgetCallback);
    RunFxCallbacks(manage);

    EXPECT_EQ(runs, 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // The entity whose callback threw loses it too; otherwise it would throw again on the next
    // run.
    EXPECT_EQ(manage.GetGroup(ManageMatcher::Callback()).count(), 0);
}

class FakeService : public IService {
public:
    void StartService() override {}
    void TerminateService() override {}
    State state() const override { return state_; }
    Event<State>& OnStateChanged() override { return changed_; }
    // Stores the state before invoking the event, so a listener that reads state() sees the value
    // it is handed.
    void Move(State state) {
        state_ = state;
        changed_.Invoke(state);
    }

private:
    State state_ = State::Uninitialized;
    Event<State> changed_;
};

TEST(ServicesTest, ServicesStartedIsSetOnceEveryServiceHasStarted) {
    struct Spy : IAnyServicesStartedListener {
        int calls = 0;
        void OnAnyServicesStarted(ManageEntity*) override { ++calls; }
    } spy;
    Contexts contexts;
    ManageContext& manage = contexts.manage();
    ManageEventSystems events(contexts);
    manage.CreateEntity()->AddAnyServicesStartedListener(&spy);

    FakeService time;
    FakeService ads;
    // A null payload is enough, because the call is needed only to create the holder entity.
    manage.ReplaceTimeService(nullptr);
    RegisterService(*manage.timeServiceEntity(), time);
    manage.ReplaceAdvertisementService(nullptr);
    RegisterService(*manage.advertisementServiceEntity(), ads);
    MirrorServiceState(*manage.timeServiceEntity(), time);
    MirrorServiceState(*manage.advertisementServiceEntity(), ads);
    EXPECT_EQ(manage.GetGroup(ManageMatcher::Service()).count(), 2);
    EXPECT_NE(manage.timeServiceEntity(), manage.advertisementServiceEntity());
    EXPECT_EQ(manage.timeServiceEntity()->service().instance, &time);

    EXPECT_FALSE(UpdateServicesStarted(manage)) << "no state yet";
    time.Move(IService::State::Starting);
    time.Move(IService::State::Started);
    ads.Move(IService::State::Awaiting);
    // Time has started but ads is only Awaiting, and one unfinished service is enough to hold the
    // flag back.
    EXPECT_FALSE(UpdateServicesStarted(manage));
    ads.Move(IService::State::Started);
    EXPECT_TRUE(UpdateServicesStarted(manage));
    events.Execute();
    ads.Move(IService::State::Awaiting);  // a later change leaves the flag set
    EXPECT_TRUE(UpdateServicesStarted(manage));
    events.Execute();

    EXPECT_EQ(manage.advertisementServiceEntity()->serviceState().state, IService::State::Awaiting);
    // Two Execute calls but one notification, since the flag was not raised anew between them.
    EXPECT_EQ(spy.calls, 1);
}

}  // namespace
}  // namespace qb
