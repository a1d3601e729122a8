// Console variables and keyed cool-downs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>
#include <limits>
#include <string>

#include "core/base/errors.h"
#include "core/base/log.h"
#include "core/time/clock.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/ManageEventSystems.h"
#include "model/manage/ManageMatcher.h"
#include "model/manage/cooldowns.h"
#include "model/manage/cvar.h"
#include "model/root/Contexts.h"
#include "tests/support/manual_clock.h"

namespace qb {
namespace {

// Checks named variables held in the manage context and cool-downs stored under keys there.
// Declare returns one instance per name, and its value may come from code, from remote
// configuration or from the default of the first typed read. Later reads convert the stored value
// to the type of the caller's default and leave it unchanged. Events appear when the event systems
// execute, not when a value is set. The cool-down test moves a manual clock by hand, so its
// results do not depend on real time.
class CVarTest : public ::testing::Test {
protected:
    ManageContext& manage() { return contexts_.manage(); }
    int entities() { return manage().GetGroup(ManageMatcher::CVar()).count(); }
    Contexts contexts_;
};

TEST_F(CVarTest, OneNameIsOneInstanceAndOneEntity) {
    CVar& a = CVar::Declare(manage(), "ads.pause");
    CVar& b = CVar::Declare(manage(), "ads.pause");
    EXPECT_EQ(&a, &b);
    // Asked through both references, so that a second entity for the same name would show up in
    // the count.
    a.entity();
    b.entity();
    EXPECT_EQ(entities(), 1);
    // Having an entity is not having a value: nothing has been set or read yet.
    EXPECT_FALSE(a.hasValue());
}

TEST_F(CVarTest, ATypedReadWithoutValueStoresTheCallersDefault) {
    CVar& pause = CVar::Declare(manage(), "ads.pause.int");
    EXPECT_EQ(pause.ValueOrDefault(30), 30);
    // The type of the default is stored along with it, so this variable now holds a 32-bit
    // integer.
    EXPECT_TRUE(std::holds_alternative<std::int32_t>(pause.value()));
    EXPECT_EQ(pause.ValueOrDefault(60), 30);  // the first default stays
    // The stored 30 is converted for a double read; the 1.5 offered here is neither returned nor
    // stored.
    EXPECT_DOUBLE_EQ(pause.ValueOrDefault(1.5), 30.0);

    CVar& name = CVar::Declare(manage(), "ui.skin");
    EXPECT_EQ(name.ValueOrDefault("dark"), "dark");
    EXPECT_EQ(name.ValueOrDefault("light"), "dark");
    CVar& flag = CVar::Declare(manage(), "ui.flag");
    EXPECT_FALSE(flag.ValueOrDefault(false));
    // A stored false counts as a value, so the new default of true does not replace it.
    EXPECT_FALSE(flag.ValueOrDefault(true));
}

TEST_F(CVarTest, ARemoteValueForAnUnknownNameMakesTheEntityWithRemcfg) {
    CVar::Declare(manage(), "remote.only").SetRemote(std::string("7"));
    ManageEntity* e = manage().GetEntityWithCVar("remote.only");
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isRemcfg());
    // Remote text is kept as text and is parsed on reading, which is why the integer read below
    // gives 7.
    EXPECT_EQ(std::get<std::string>(e->cVar().value), "7");
    EXPECT_EQ(CVar::Declare(manage(), "remote.only").ValueOrDefault(1), 7);
}

// Values as remote configuration delivers them, read the way the game reads them; none means
// the read fails to the reader (FormatException for a text, OverflowException for a number out
// of range) and the stored value stays.
TEST_F(CVarTest, ReadsConvertWithInvariantRulesAndFailToTheReaderOnMalformedValues) {
    using std::nullopt;
    struct Case {
        const char* name;
        CVarValue stored;
        std::optional<double> asDouble;
        std::optional<std::int64_t> asLong;
        std::optional<std::int32_t> asInt;
        std::optional<bool> asBool;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The text 3000000000 fits
    // 64 bits but exceeds the 32-bit maximum of 2147483647, as does 1 shifted left by 40. As a
    // bool, any number but zero reads as true, NaN included, whereas text has to be the word
    // itself: 42 as text is refused.
    const Case cases[] = {
        {"text 42 with blanks", std::string(" 42 "), 42, 42, 42, nullopt},
        {"text 5", std::string("5"), 5, 5, 5, nullopt},
        {"text 1.5", std::string("1.5"), 1.5, nullopt, nullopt, nullopt},
        {"text with group separator", std::string("1,000.5"), 1000.5, nullopt, nullopt, nullopt},
        {"text exponent", std::string("2e3"), 2000, nullopt, nullopt, nullopt},
        {"text true", std::string("TRUE"), nullopt, nullopt, nullopt, true},
        {"text garbage", std::string("abc"), nullopt, nullopt, nullopt, nullopt},
        {"text too big for int", std::string("3000000000"), 3e9, 3000000000LL, nullopt, nullopt},
        {"double half to even", 2.5, 2.5, 2, 2, true},
        {"double half up to even", 3.5, 3.5, 4, 4, true},
        {"double NaN", nan, nan, nullopt, nullopt, true},
        {"long beyond int", std::int64_t{1} << 40, 1099511627776.0, std::int64_t{1} << 40, nullopt, true},
        {"bool", true, 1, 1, 1, true},
        {"zero int", std::int32_t{0}, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case, so the warning count at the end belongs to this case.
        LogCapture log;
        // One name is one instance, so each case needs its own name to start without a value.
        CVar& v = CVar::Declare(manage(), std::string("case.") + c.name);
        v.SetValue(c.stored);
        const bool text = std::holds_alternative<std::string>(c.stored);
        // A text that does not parse is a format error; a number that does not fit, an overflow.
        auto fails = [&](auto read) {
            try {
                read();
            } catch (const FormatException& e) {
                EXPECT_TRUE(text) << e.what();
                // The message has to name the variable, so that a malformed remote value can be
                // traced to its source.
                EXPECT_NE(std::string(e.what()).find(std::string("case.") + c.name), std::string::npos) << e.what();
                return true;
            } catch (const OverflowException& e) {
                EXPECT_FALSE(text) << e.what();
                return true;
            }
            // Reached when the read returned normally. An exception of another type is not caught
            // here and fails the test.
            return false;
        };

        if (!c.asDouble) {
            // The numeric defaults -3, -4 and -5 match no expected result, so a read that fell
            // back to its default could not pass as a conversion.
            EXPECT_TRUE(fails([&] { v.ValueOrDefault(-3.0); }));
        } else if (std::isnan(*c.asDouble)) {
            // NaN is unequal to itself, so an equality check would fail even for the right result.
            EXPECT_TRUE(std::isnan(v.ValueOrDefault(-3.0)));
        } else {
            EXPECT_DOUBLE_EQ(v.ValueOrDefault(-3.0), *c.asDouble);
        }
        if (c.asLong) {
            EXPECT_EQ(v.ValueOrDefault(std::int64_t{-4}), *c.asLong);
        } else {
            EXPECT_TRUE(fails([&] { v.ValueOrDefault(std::int64_t{-4}); }));
        }
        if (c.asInt) {
            EXPECT_EQ(v.ValueOrDefault(-5), *c.asInt);
        } else {
            EXPECT_TRUE(fails([&] { v.ValueOrDefault(-5); }));
        }
        if (c.asBool) {
            EXPECT_EQ(v.ValueOrDefault(false), *c.asBool);
        } else {
            EXPECT_TRUE(fails([&] { v.ValueOrDefault(false); }));
        }

        EXPECT_EQ(log.Count(LogLevel::Warning), 0) << "nothing is silently defaulted";
        // Compared as text after four reads of different types, to show that none of them stored
        // its converted result.
        EXPECT_EQ(ToString(v.value()), ToString(c.stored)) << "a read never rewrites a stored value";
    }
}

TEST_F(CVarTest, ATextReadOfANumberGivesTheDefault) {
    LogCapture log;
    CVar& v = CVar::Declare(manage(), "number.as.text");
    v.SetValue(5);
    // The reverse direction is treated differently: a number is not turned into text, and the
    // caller gets the default with one warning instead of an exception.
    EXPECT_EQ(v.ValueOrDefault("five"), "five");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(CVarTest, SettingAValueRaisesTheCVarEvents) {
    struct Spy : IAnyCVarListener {
        std::vector<std::string> seen;
        void OnAnyCVar(ManageEntity*, const std::string& name, const CVarValue& value) override {
            seen.push_back(name + "=" + ToString(value));
        }
    } spy;
    // Built before the values are set, so that both changes fall under its watch.
    ManageEventSystems events(contexts_);
    manage().CreateEntity()->AddAnyCVarListener(&spy);
    CVar& v = CVar::Declare(manage(), "events.var");
    v.SetValue(1);
    v.SetValue(2);
    events.Execute();
    // Two sets before one Execute give a single notification carrying the latest value; the 1 is
    // not reported.
    EXPECT_EQ(spy.seen, (std::vector<std::string>{"events.var=2"}));
}

TEST(CooldownTest, AKeyMayShowWhenNeverSetOrOnceTheClockHasPassedItsTime) {
    ManualClock clock;
    // Installed before the first cool-down call and for the whole test, so setting and checking
    // read the same manual time.
    ScopedClock installed(clock);
    Contexts contexts;
    ManageContext& manage = contexts.manage();

    EXPECT_TRUE(CanShowAfterCooldown(manage, "popup.rate"));
    SetCooldown(manage, "popup.rate", TimeSpan::Zero);
    // A zero cool-down ends at the current moment, and the clock must be past the end, not level
    // with it. One tick, the smallest step, is enough.
    EXPECT_FALSE(CanShowAfterCooldown(manage, "popup.rate"));
    clock.AdvanceWall(TimeSpan::FromTicks(1));
    EXPECT_TRUE(CanShowAfterCooldown(manage, "popup.rate"));

    SetCooldown(manage, "popup.rate", TimeSpan(0, 10, 0));
    SetCooldown(manage, "popup.other", TimeSpan(0, 1, 0));
    // popup.rate has been set twice and popup.other once, so setting a key again reuses its
    // entity.
    EXPECT_EQ(manage.GetGroup(ManageMatcher::Key()).count(), 2);  // one entity per key
    clock.AdvanceWall(TimeSpan(0, 5, 0));
    // After five minutes the ten-minute key is still closed and the one-minute key is open, so the
    // keys run independently.
    EXPECT_FALSE(CanShowAfterCooldown(manage, "popup.rate"));
    EXPECT_TRUE(CanShowAfterCooldown(manage, "popup.other"));
    // Together with the five minutes before this makes 10:01 by minutes and seconds, just past the
    // ten that were set.
    clock.AdvanceWall(TimeSpan(0, 5, 1));
    EXPECT_TRUE(CanShowAfterCooldown(manage, "popup.rate"));
}

}  // namespace
}  // namespace qb
