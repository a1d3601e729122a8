/*
 * Sends listener calls through a feature set and checks that an observer turns them into events
 * its subscribers hear. A handler that throws CancelPropagationException ends the call at that
 * observer, and the set keeps the exception from its caller.
 */
#include "board/framework/tile_event_observer.h"

#include <gtest/gtest.h>

#include "board/framework/tile_events.h"

namespace qb {
namespace {

TEST(TileEventObserver, TurnsCallsIntoEventsAndCanCancelLikeAFeature) {
    TileFeatureActions actions;
    TileFeatureListeners set(&actions);
    TileEventObserver silent;  // no handlers: receives everything without effect
    set.AddFeatureListener(&silent);
    set.CallActivateAction(nullptr);
    set.CallOnAvailability(true);

    TileEventObserver observer;
    std::vector<std::string> heard;
    auto token = observer.OnAvailabilityEvent.Subscribe([&](bool a) { heard.push_back(a ? "on" : "off"); });
    observer.OnActivateAction.Subscribe([&](const ActivateReason*) {
        heard.push_back("tap");
        throw CancelPropagationException();
    });
    set.AddFeatureListener(&observer);
    set.CallOnAvailability(false);
    EXPECT_NO_THROW(set.CallActivateAction(nullptr));  // the silent one beneath is not reached
    // The token from Subscribe removes this handler, so the next availability call adds no "on" to
    // heard.
    EXPECT_TRUE(observer.OnAvailabilityEvent.Unsubscribe(token));
    set.CallOnAvailability(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"off", "tap"}));
}

}  // namespace
}  // namespace qb
