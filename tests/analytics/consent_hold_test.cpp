// The consent hold: reports wait in order, the answer sends or drops them, an SDK's own start
// survives a refusal, and a player who never answers cannot make it grow without end.
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analytics/trackers/consent_hold.h"
#include "core/base/log.h"

namespace qb {
namespace {

using Strings = std::vector<std::string>;

// Uses two holds, one that is allowed and one that is refused and allowed later. Both write to the
// same list, so the order of the calls can be compared directly.
TEST(ConsentHoldTest, TheAnswerSendsOrDropsWhatWaitsAndASetupCallOutlivesARefusal) {
    Strings sent;
    ConsentHold hold;
    hold.Run(ConsentHold::Kind::Setup, [&] { sent.push_back("start"); });
    hold.Run(ConsentHold::Kind::Report, [&] { sent.push_back("app_open"); });
    // The throwing call stands between two good ones to show that Allow goes on with the rest of
    // the queue.
    hold.Run(ConsentHold::Kind::Report, [&] { throw std::runtime_error("sdk"); });
    hold.Run(ConsentHold::Kind::Report, [&] { sent.push_back("level_start"); });
    EXPECT_TRUE(sent.empty());

    ConsentHold refused;
    refused.Run(ConsentHold::Kind::Setup, [&] { sent.push_back("refused start"); });
    refused.Run(ConsentHold::Kind::Report, [&] { sent.push_back("refused report"); });
    refused.Refuse();
    refused.Run(ConsentHold::Kind::Report, [&] { sent.push_back("report after refusal"); });
    refused.Run(ConsentHold::Kind::Setup, [&] { sent.push_back("resume after refusal"); });
    // Refusing drops the waiting report and keeps the waiting setup call. The report made
    // afterwards is dropped and the setup call made afterwards is held, which leaves 1 + 1 = 2.
    EXPECT_EQ(refused.held(), 2u);

    LogCapture log;
    hold.Allow();
    EXPECT_EQ(sent, (Strings{"start", "app_open", "level_start"})) << "a failing call does not stop the others";
    EXPECT_TRUE(log.Contains("a held report failed: sdk"));
    hold.Run(ConsentHold::Kind::Report, [&] { sent.push_back("later"); });
    EXPECT_EQ(sent.back(), "later") << "after the answer, at once";

    sent.clear();
    refused.Allow();  // the privacy options gave consent later
    EXPECT_EQ(sent, (Strings{"refused start", "resume after refusal"}));
}

TEST(ConsentHoldTest, AnUnansweredHoldStopsGrowingAtItsLimitAndSaysSoOnce) {
    ConsentHold hold;
    int sent = 0;
    LogCapture log;
    // Ten calls more than the limit: the surplus is dropped, not the oldest, or at least the queue
    // never exceeds kMaxHeld, and Allow later sends exactly kMaxHeld calls.
    for (std::size_t i = 0; i < ConsentHold::kMaxHeld + 10; ++i) hold.Run(ConsentHold::Kind::Report, [&] { ++sent; });
    EXPECT_EQ(hold.held(), ConsentHold::kMaxHeld);
    int said = 0;
    // Counts matching lines, since a message for each of the ten surplus calls would flood the
    // log.
    for (const auto& line : log.lines()) said += line.message.find("too many reports wait") != std::string::npos;
    EXPECT_EQ(said, 1);
    hold.Allow();
    EXPECT_EQ(sent, static_cast<int>(ConsentHold::kMaxHeld));
}

}  // namespace
}  // namespace qb
