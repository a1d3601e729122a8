// A store written and read back gives the same components, kind for kind.
#include <gtest/gtest.h>

#include <set>

#include "app/persistence/save_codecs.h"
#include "app/persistence/save_file.h"
#include "app/persistence/save_systems.h"
#include "model/liveops/LiveopsComponentsLookup.h"
#include "model/profile/ProfileComponentsLookup.h"
#include "foundation/nrbf/reader.h"
#include "tests/app/persistence/persistence_fixture.h"
#include "tests/app/persistence/sample_profile.h"

namespace qb::testing {
namespace {

// Both helpers build a system for a single call and drop it, so a test decides exactly when a file
// is written or read without running a frame loop.
class RoundTripTest : public PersistenceTest {
protected:
    template <class TEntity>
    static void SaveNow(World& world, const std::string& store, const std::vector<ecs::Type>& types) {
        SaveSystem<TEntity>(*world.contexts, store, types).Save(true);
    }
    template <class TEntity>
    static void LoadNow(World& world, const std::string& store) {
        LoadSystem<TEntity>(*world.contexts, store).Initialize();
    }
};

TEST_F(RoundTripTest, EverySavedFieldTypeHasACodec) {
    // Loops over pointers because an initializer list of the vectors themselves would copy them.
    for (const auto* types : {&ProfileComponentsLookup::componentTypes(), &LiveopsComponentsLookup::componentTypes()})
        for (ecs::Type type : *types) {
            // Components that are not saved may hold fields of any type, so they need no codec.
            if (!type->serializable()) continue;
            // EXPECT keeps the loop going, so one run names every field without a codec.
            for (const ecs::FieldInfo& field : type->fields())
                EXPECT_NE(SaveCodecs::Find(field.valueType), nullptr) << type->name() << "." << field.name << " (" << field.typeName << ")";
        }
}

// Stricter than comparing values: the order of entities, components and set elements must also
// survive loading, or the second file differs from the first.
TEST_F(RoundTripTest, SavingWhatWasLoadedGivesTheSameBytes) {
    std::vector<std::uint8_t> profileBytes, liveopsBytes;
    {
        // The block ends the first world before the second is made, so nothing can pass from one
        // to the other except through the files.
        auto a = MakeWorld();
        FillSampleProfile(*a->contexts, 20);
        FillSampleLiveops(*a->contexts, 4);
        SaveNow<ProfileEntity>(*a, "profile", ProfileComponentsLookup::componentTypes());
        SaveNow<LiveopsEntity>(*a, "liveops", LiveopsComponentsLookup::componentTypes());
        profileBytes = ReadBytes(ProfilePath());
        liveopsBytes = ReadBytes(LiveopsPath());
    }
    auto b = MakeWorld();
    LoadNow<ProfileEntity>(*b, "profile");
    LoadNow<LiveopsEntity>(*b, "liveops");
    // 31 fixed entities and 20 extra ones make 51. An entity lost or doubled by the load shows up
    // here before the bytes are compared.
    EXPECT_EQ(b->profile().count(), SampleProfileFixedEntities() + 20);
    // This overwrites the first world's files, which is why their bytes were copied above.
    SaveNow<ProfileEntity>(*b, "profile", ProfileComponentsLookup::componentTypes());
    SaveNow<LiveopsEntity>(*b, "liveops", LiveopsComponentsLookup::componentTypes());
    EXPECT_TRUE(ReadBytes(ProfilePath()) == profileBytes) << nrbf::describeRecords(ReadBytes(ProfilePath()));
    EXPECT_TRUE(ReadBytes(LiveopsPath()) == liveopsBytes);
}

// Checks by value what the byte comparison cannot: a field dropped in both directions would still
// give equal files, but not the values from the sample.
TEST_F(RoundTripTest, LoadedComponentsHoldTheSavedValues) {
    {
        auto a = MakeWorld();
        FillSampleProfile(*a->contexts);
        FillSampleLiveops(*a->contexts);
        SaveNow<ProfileEntity>(*a, "profile", ProfileComponentsLookup::componentTypes());
        SaveNow<LiveopsEntity>(*a, "liveops", LiveopsComponentsLookup::componentTypes());
    }
    auto b = MakeWorld();
    LoadNow<ProfileEntity>(*b, "profile");
    LoadNow<LiveopsEntity>(*b, "liveops");
    ProfileContext& p = b->profile();

    ProfileEntity* me = p.currentEntity();
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->coins().amount, 1234);
    EXPECT_EQ(me->powerupDrop3().amount, 5);  // a field of the base class
    EXPECT_EQ(me->avgStreak().queue, (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(me->heartsSpendTimestamp().value, DateTime(2024, 5, 1, 9, 30, 0, DateTimeKind::Local));
    // The kind has a check of its own because in .NET two DateTime values with the same ticks are
    // equal whatever their kinds.
    EXPECT_EQ(me->heartsSpendTimestamp().value.Kind(), DateTimeKind::Local);
    EXPECT_EQ(me->playTime().measuredAt.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(me->playTime().timeSpan, TimeSpan::FromMinutes(512.5));
    EXPECT_EQ(me->playTime().timeCounterHash, -1234567);

    EXPECT_EQ(p.profileVersion().value, Version(0, 6, 34));
    // The version was made from three parts; the missing fourth must come back as -1 and not as 0,
    // which would be another version.
    EXPECT_EQ(p.profileVersion().value.Revision(), -1);
    // Exact comparison is fine here: 0.75, like -2.25 below, has an exact binary form.
    EXPECT_EQ(p.settingsSound().volume, 0.75f);
    EXPECT_EQ(p.currentMetaScene().sceneName, "Village");
    EXPECT_TRUE(p.isNotAFirstStart());
    EXPECT_EQ(p.permCameraEntity()->translation().value.Y, -2.25f);
    EXPECT_EQ(p.levelInProgressEntity()->moveCounter().value, 12);

    // Looks for the id made from an empty optional. It has a value but no name, a state distinct
    // from both a null id and a named one.
    ProfileEntity* absentName = nullptr;
    for (ProfileEntity* e : p.GetEntities())
        if (e->hasFlag() && e->flag().id.HasValue() && !e->flag().id.HasName()) absentName = e;
    EXPECT_NE(absentName, nullptr) << "a flag id with an absent name keeps its state";

    ProfileEntity* house = GetEntityWithPermProperty(p, PropertyID("house"));
    ASSERT_NE(house, nullptr);
    // The sample lists red before blue; the set compares equal whichever order the names are given
    // in.
    EXPECT_EQ(house->permUpgrade().boughtSkins, (SkinSet{SkinID("blue"), SkinID("red")}));
    // The well was saved with no set at all, and that must not load as an empty set. Its default
    // SkinID must likewise come back null.
    EXPECT_FALSE(GetEntityWithPermProperty(p, PropertyID("well"))->permUpgrade().boughtSkins.has_value());
    EXPECT_TRUE(GetEntityWithPermProperty(p, PropertyID("well"))->permUpgrade().skinId.IsNull());

    ProfileEntity* pass = p.GetGroup(ProfileMatcher::BattlePass()).GetSingleEntity();
    ASSERT_NE(pass, nullptr);
    // The sample opens five steps, collects step 1 with false and step 0 with true. So index 1 is
    // set in the base list and index 0 in the gold list.
    EXPECT_EQ(pass->battlePass()._baseCollected, (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(pass->battlePass()._goldCollected, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(pass->battlePass()._keysShown, 12);
    EXPECT_EQ(pass->competitionState().value, CompetitionStateComponent::eState::Active);
    // Saved as null, so null is the right result here. The codec test at the end covers a config
    // that is set.
    EXPECT_EQ(pass->battlePass().config, nullptr);

    ProfileEntity* competition = nullptr;
    for (ProfileEntity* e : p.GetEntities())
        if (e->hasCompetition()) competition = e;
    ASSERT_NE(competition, nullptr);
    EXPECT_EQ(competition->competition().RandomSeed, 424242);
    EXPECT_EQ(competition->competitionType().value, eCompetitionType::Long);
    ProfileEntity* bot = nullptr;
    for (ProfileEntity* e : p.GetEntities())
        if (e->hasBotScoreTimestamps()) bot = e;
    ASSERT_NE(bot, nullptr);
    // Fatal, because the next line reads index 2.
    ASSERT_EQ(bot->botScoreTimestamps().values.size(), 3u);
    EXPECT_EQ(bot->botScoreTimestamps().values[2], DateTime(2024, 5, 2, 9, 5, 0, DateTimeKind::Local));

    LiveopsContext& l = b->liveops();
    EXPECT_TRUE(l.isPayer());
    EXPECT_EQ(l.analyticsScreen().name, "MainScreen");
    // Without these flags the checks inside the loop would pass silently if no such entity had
    // been loaded.
    bool sawPurchase = false, sawUsages = false;
    for (LiveopsEntity* e : l.GetEntities()) {
        if (e->hasPurchaseHistory()) {
            sawPurchase = true;
            EXPECT_EQ(e->purchaseHistory().price.ToString(), "1.10");  // the scale is kept
            EXPECT_EQ(e->purchaseHistory().offerId, OfferID("offers.starter_pack"));
        }
        // Index 82 is the sample's level i = 2, made as 80 + 2, so its hint count is 2 as well.
        // The three levels that are always made reach it.
        if (e->hasLevelUsages() && e->levelInfo().levelIndex == 82) {
            sawUsages = true;
            EXPECT_EQ(e->levelUsages().powerupUsed,
                      (std::map<PowerupComponentTypes, int>{{PowerupComponentTypes::PowerupUndo, 1}, {PowerupComponentTypes::PowerupHint, 2}}));
        }
        if (e->hasRFMMonetary()) {
            EXPECT_EQ(e->rFMMonetary().value.ToString(), "12.970");
        }
    }
    EXPECT_TRUE(sawPurchase);
    EXPECT_TRUE(sawUsages);
}

TEST_F(RoundTripTest, OnlySavedComponentsAndEntitiesAreWritten) {
    auto a = MakeWorld();
    // Holds nothing that is saved, so the entity itself must be missing from the file, not present
    // as an empty record.
    ProfileEntity* transientOnly = a->profile().CreateEntity();
    transientOnly->AddUIPreloadIntent("Shop");
    ProfileEntity* mixed = a->profile().CreateEntity();
    mixed->AddCoins(5);
    mixed->AddUIPreloadIntent("Shop");
    mixed->isProfileReady(true);
    SaveNow<ProfileEntity>(*a, "profile", ProfileComponentsLookup::componentTypes());

    // Reads the records straight from the file, since loading them into a world could hide extra
    // ones.
    const EntityRecords records = DeserializeEntityRecords(ReadBytes(ProfilePath()));
    // Two entities went in and one record may come out. Both size checks are fatal because the
    // indexing below depends on them.
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0].size(), 1u);
    EXPECT_EQ(ecs::TypeOf(*records[0][0])->name(), "CoinsComponent");
}

TEST_F(RoundTripTest, ARecordCodecOfAnotherLayerCarriesItsRecords) {
    // A stand-in for a live-event settings record: the codec never looks inside the interface.
    struct FakeSettings {
        std::string id;
    };
    using Ptr = std::shared_ptr<const IBattlePassSettings>;
    // The codec is copied out before RegisterRecord replaces the entry, so that the last line can
    // put it back. The table is shared by all tests in the process.
    const ValueCodec saved = *SaveCodecs::Find(typeid(Ptr));
    RecordCodec<Ptr> codec;
    codec.declared = nrbf::TypeInfo::cls("Game.BattlePassSettings", "ZRLib, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    // Assembly and class name pair up with the type name that write gives its node; read is meant
    // for records of that class.
    codec.classes = {{"ZRLib", "Game.BattlePassSettings"}};
    codec.write = [](SaveWriter& w, const Ptr& ptr) -> nrbf::Value {
        // The cast is the exact reverse of the one made where the pointer was created. It works
        // only because the pointer is never used as an IBattlePassSettings.
        auto* settings = reinterpret_cast<const FakeSettings*>(ptr.get());
        nrbf::ObjectNode* node = w.graph().object("Game.BattlePassSettings", "ZRLib, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
        w.AddMember(*node, "id", settings->id);
        return node;
    };
    // Returns null when the record has no readable id, so a damaged record gives a pass without a
    // config.
    codec.read = [](SaveReader& r, const nrbf::ObjectNode& node) -> Ptr {
        auto settings = std::make_shared<FakeSettings>();
        if (!r.ReadMember(node, "id", settings->id)) return nullptr;
        // The aliasing constructor shares ownership with settings, so the object is deleted as a
        // FakeSettings although the pointer has the interface's type.
        return Ptr(settings, reinterpret_cast<const IBattlePassSettings*>(settings.get()));
    };
    SaveCodecs::RegisterRecord(std::move(codec));

    {
        auto a = MakeWorld();
        auto settings = std::make_shared<FakeSettings>(FakeSettings{"pass_may"});
        a->profile().CreateEntity()->AddBattlePass(Ptr(settings, reinterpret_cast<const IBattlePassSettings*>(settings.get())));
        SaveNow<ProfileEntity>(*a, "profile", ProfileComponentsLookup::componentTypes());
    }
    auto b = MakeWorld();
    LoadNow<ProfileEntity>(*b, "profile");
    ProfileEntity* pass = b->profile().GetGroup(ProfileMatcher::BattlePass()).GetSingleEntity();
    ASSERT_NE(pass, nullptr);
    // Fatal before the cast below follows the pointer.
    ASSERT_NE(pass->battlePass().config, nullptr);
    EXPECT_EQ(reinterpret_cast<const FakeSettings*>(pass->battlePass().config.get())->id, "pass_may");

    SaveCodecs::Register<Ptr>(saved);  // back to the built-in codec for the other tests
}

}  // namespace
}  // namespace qb::testing
