// The map loop of the real game, pressed through the pointer as a player's finger presses it:
// levels won until the stars buy something bring the player back to the map; the tasks popup
// leads to a building (outlined and in focus while its panel is open), its skin panel buys a skin
// with stars, the new skin is built while the UI waits, the wheel of fortune follows, the task
// finishes, pays and opens the tasks it blocked; a skin the stars do not cover is refused with a notice and a character's
// word, and a finger points at play, which starts the next level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include <string>

#include "model/manage/services.h"
#include "platform/engine/ui/rect_transform.h"
#include "services/service_interfaces.h"
#include "meta/popups/meta_popups.h"
#include "meta/data/builder_data.h"
#include "meta/dialogues/dialogue_window.h"
#include "meta/panels/play_button.h"
#include "meta/scene/building_flag.h"
#include "meta/systems/map_systems.h"
#include "meta/tutorial/tutorial_pointer.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ui_triggers.h"
#include "model/game/GameContext.h"
#include "model/game/GameEntity.h"
#include "model/game/GameMatcher.h"
#include "model/options/OptionsContext.h"
#include "core_game/popups/wheel_of_fortune_popup.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/ProfileMatcher.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/scene_renderer.h"
#include "model/profile/profile_flags.h"
#include "tests/game/game_run.h"
#include "platform/engine/render/outline_pass.h"
#include "ui/framework/ui_service.h"
#include "ui/goods/open_present.h"
#include "ui/widgets/blick_controller.h"
#include "tests/support/output_dir.h"
#include "tests/game/scripted_player.h"

namespace qb::testing {
namespace {

constexpr const char* kMap = "Builder-Map_01";

class MapPlayTest : public GameRunTest {
protected:
    MapPlayTest() : GameRunTest("qb_map") {}

    ProfileContext& Profile() { return Contexts::sharedInstance().profile(); }
    bool Open(const char* task) { return Profile().GetEntityWithTask(TaskID(task)) != nullptr; }
    int Stars() { return run->Current()->hasStars() ? run->Current()->stars().amount : 0; }
    int Coins() { return run->Current()->hasCoins() ? run->Current()->coins().amount : 0; }
    SkinID Shown(const char* property) {
        ProfileEntity* e = Profile().GetEntityWithPermProperty(PropertyID(property));
        return e && e->hasPermUpgrade() ? e->permUpgrade().skinId : SkinID();
    }
    engine::Component* Canvas() {
        engine::GameObject* go = engine::GameObject::Find("Canvas");
        return go ? go->transform() : nullptr;
    }
    /// The object at `path` is the top-most raycast target under its centre (no panel covers it).
    bool OnTop(const std::string& path) { return OnTopOfCanvas(path); }
    /// Presses `path` once nothing covers it, as a player waits for a closing panel.
    ::testing::AssertionResult Press(const std::string& path) {
        if (!run->StepUntil([&] { return OnTop(path); }, 300)) return ::testing::AssertionFailure() << path << " stays covered";
        if (!run->ClickUI(Canvas(), path)) return ::testing::AssertionFailure() << path << " is not on the map";
        run->engine.Step(3);
        return ::testing::AssertionSuccess();
    }
    /// An object of the map's world (the ground and the buildings, under the camera).
    bool MapObject(const std::string& path) {
        engine::GameObject* world = engine::GameObject::Find("MapWorld");
        engine::Transform* t = world ? world->transform()->Find(path) : nullptr;
        return t && t->gameObject()->activeInHierarchy();
    }
    /// The building's pictures on show are in the camera's outline layer.
    bool Outlined(const std::string& building) {
        engine::GameObject* world = engine::GameObject::Find("MapWorld");
        engine::Transform* t = world ? world->transform()->Find("Buildings/" + building) : nullptr;
        for (engine::Transform* c : t ? t->children() : std::vector<engine::Transform*>())
            if (c->gameObject()->activeSelf() && c->gameObject()->layer() == engine::LayerMask::kOutline) return true;
        return false;
    }
    bool Active(const std::string& path) {
        engine::Component* canvas = Canvas();
        engine::Transform* t = canvas ? canvas->transform()->Find(path) : nullptr;
        return t && t->gameObject()->activeInHierarchy();
    }
    /// The tutorial finger when it stands over the play button, else null.
    UITutorialPanelController* PlayFinger() {
        auto* p = engine::GameObject::FindObjectOfType<UITutorialPanelController>();
        if (!p || !p->IsVisible() || !p->activePointer() || !p->activePointer()->activeInHierarchy()) return nullptr;
        engine::Transform* play = Canvas()->transform()->Find("BottomPanel/Play");
        const engine::Vector3 a = p->activePointer()->transform()->position();
        const engine::Vector3 b = play->position();
        return std::abs(a.x - b.x) < 1.f && std::abs(a.y - b.y) < 1.f ? p : nullptr;
    }
    /// Plate k of the skin panel shows the building as skin k dresses it: that variant's picture.
    bool PlateDressed(const std::string& building, int k) {
        const PriceForSkin* skin = Skin(building, k);
        engine::Transform* picture = skin && Canvas() ? Canvas()->transform()->Find("SkinPanel/Skin" + std::to_string(k) + "/" +
                                                                                 skin->skinId.ToString())
                                                      : nullptr;
        return picture && picture->gameObject()->activeInHierarchy() &&
               picture->gameObject()->GetComponentsInChildren<engine::Image>().size() == skin->art.size();
    }
    const PriceForSkin* Skin(const std::string& building, int k) {
        const auto* props = MetaBuilderSettings::Current()->getPropertiesCache(kMap);
        if (!props) return nullptr;
        for (const PropertyCache& p : *props)
            if (p.propertyId == PropertyID(building)) return &p.skinPrices[static_cast<std::size_t>(k)];
        return nullptr;
    }
    /// The building shows skin `k` whole: that variant's picture, opaque, and nothing else.
    bool Wears(const std::string& building, int k) {
        engine::GameObject* world = engine::GameObject::Find("MapWorld");
        engine::Transform* t = world ? world->transform()->Find("Buildings/" + building) : nullptr;
        const PriceForSkin* skin = Skin(building, k);
        if (!t || !skin) return false;
        for (engine::Transform* c : t->children())
            if (c->gameObject()->activeSelf() != (c->gameObject()->name() == skin->skinId.ToString())) return false;
        engine::Transform* variant = t->Find(skin->skinId.ToString());
        if (!variant) return false;
        // Each layer at its own opacity: none held transparent by an unfinished build.
        const auto images = variant->gameObject()->GetComponentsInChildren<engine::Image>();
        if (images.size() != skin->art.size()) return false;
        for (std::size_t j = 0; j < images.size(); ++j)
            if (std::abs(images[j]->color().a - skin->art[j].alpha) > 0.01f) return false;
        return true;
    }
    /// A tap on the building's middle through the pointer, as a player's finger taps it.
    ::testing::AssertionResult TapBuilding(const std::string& building) { return TapMapObject("Buildings/" + building); }
    /// A tap on the middle of the building's flag.
    ::testing::AssertionResult TapFlag(const std::string& building) {
        return TapMapObject("Buildings/" + building + "Flag/Marker");
    }
    ::testing::AssertionResult TapMapObject(const std::string& path) {
        engine::GameObject* world = engine::GameObject::Find("MapWorld");
        engine::Transform* t = world ? world->transform()->Find(path) : nullptr;
        if (!t || !engine::Camera::main()) return ::testing::AssertionFailure() << "no " << path;
        // A player waits for the camera to come to rest: a tap on a moving map only stops it.
        run->StepUntil([&] {
            GameEntity* camera = Contexts::sharedInstance().game().cameraEntity();
            return UIClicksAllowed(Contexts::sharedInstance().manage()) &&
                   (!camera || (!camera->isAnimated() && camera->isInteractive() && !camera->hasVelocity()));
        }, 300);
        // The camera's smooth zoom after a build settles too.
        run->engine.Step(90);
        const engine::Vector3 at = engine::Camera::main()->WorldToScreenPoint(t->position());
        run->engine.Click(at.x, at.y);
        run->engine.Step(3);
        return ::testing::AssertionSuccess();
    }
    BuildingFlag* Flag(const std::string& building) {
        engine::GameObject* world = engine::GameObject::Find("MapWorld");
        engine::Transform* t = world ? world->transform()->Find("Buildings/" + building + "Flag") : nullptr;
        return t ? t->gameObject()->GetComponent<BuildingFlag>() : nullptr;
    }
    /// The flag's price when it shows, else empty.
    std::string FlagText(const std::string& building) {
        BuildingFlag* flag = Flag(building);
        if (!flag || !flag->shown() || !flag->gameObject()->activeInHierarchy()) return "";
        auto* text = flag->marker()->Find("Price")->gameObject()->GetComponent<engine::Text>();
        return text ? text->text() : "";
    }
    /// Steps while a new skin is being built (the UI locked; its stars fly to it first), calling `each` every frame.
    template <class F>
    bool StepBuilding(F each) {
        ManageContext& manage = Contexts::sharedInstance().manage();
        for (int i = 0; i < 300 && !UIClicksAllowed(manage); ++i) {
            run->engine.Step();
            each();
        }
        return UIClicksAllowed(manage);
    }
    /// The wheel of fortune after a building opens and, spun by the player, goes again.
    ::testing::AssertionResult WheelComesAndGoes() {
        auto wheel = [] { return engine::GameObject::FindObjectOfType<UIWheelOfFortuneController>(); };
        if (!run->StepUntil([&] { return wheel() && wheel()->IsVisible(); }, 300))
            return ::testing::AssertionFailure() << "no wheel after the building";
        if (!run->StepUntil([&] { return !wheel() || !wheel()->IsVisible(); }, 3000))
            return ::testing::AssertionFailure() << "the wheel stays";
        return ::testing::AssertionSuccess();
    }
    std::string TextAt(const std::string& path) {
        engine::Transform* t = Canvas() ? Canvas()->transform()->Find(path) : nullptr;
        auto* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
        return text ? text->text() : std::string();
    }
};

TEST_F(MapPlayTest, WinsBringTheStarsASkinIsBoughtAndTheNextTasksOpen) {
    // Levels follow one another in the core scene until a win leaves stars that buy a skin.
    int level = 1;
    for (; level <= 10 && run->Scene() != kMap; ++level) {
        ASSERT_TRUE(run->PlaysLevel(level)) << "level " << level << ", scene '" << run->Scene() << "'";
        ASSERT_TRUE(run->WinLevel(true)) << "level " << level;
        ASSERT_TRUE(run->StepUntil([&] { return run->Scene() == kMap || CoreFieldLevel() == level + 1; }, 1500));
    }
    ASSERT_TRUE(run->StepUntil([&] { return run->Scene() == kMap && Canvas() && run->Window().empty(); }, 900))
        << "scene '" << run->Scene() << "', window '" << run->Window() << "'";
    run->engine.Step(5);
    const int stars = Stars();
    ASSERT_GE(stars, 1);
    EXPECT_EQ(TextAt("BottomPanel/Stars"), std::to_string(stars));

    // A new player's first tasks: those without blocker; the one blocked by the first does not open.
    EXPECT_TRUE(Open("1-lighthouse-1"));
    EXPECT_TRUE(Open("1-bakery-1"));
    EXPECT_FALSE(Open("1-harbour-1"));
    EXPECT_EQ(TextAt("BottomPanel/TasksButton/Badge/Count"), "2");

    // A shine sweeps over the play button now and then.
    engine::Transform* play = Canvas()->transform()->Find("BottomPanel/Play");
    ASSERT_NE(play, nullptr);
    auto* shine = play->gameObject()->GetComponent<BlickController>();
    ASSERT_NE(shine, nullptr);
    ASSERT_NE(shine->material(), nullptr);
    float lo = 1.f, hi = 0.f;
    for (int i = 0; i < 200; ++i) {
        run->engine.Step();
        const float at = shine->material()->GetFloat("_ShineLocation");
        if (at < 0.f) continue;  // waiting off the button
        lo = std::min(lo, at);
        hi = std::max(hi, at);
    }
    EXPECT_LT(lo, 0.2f);
    EXPECT_GT(hi, 0.8f);

    // A flag over each building offers its cheapest skin; the stars cover the lighthouse's.
    EXPECT_EQ(FlagText("Lighthouse"), "⭐ 1");
    EXPECT_TRUE(Flag("Lighthouse")->canBuy());
    // The bottom panel's count and the flags follow the stars when they are told of them; stars
    // written in place tell nobody and change nothing on the map.
    run->Current()->stars().amount = 0;
    run->engine.Step(3);
    EXPECT_EQ(TextAt("BottomPanel/Stars"), std::to_string(stars));
    EXPECT_TRUE(Flag("Lighthouse")->canBuy());
    run->Current()->ReplaceStars(0);
    run->engine.Step(3);
    EXPECT_EQ(TextAt("BottomPanel/Stars"), "0");
    EXPECT_FALSE(Flag("Lighthouse")->canBuy());
    run->Current()->ReplaceStars(stars);
    run->engine.Step(3);
    ASSERT_TRUE(Flag("Lighthouse")->canBuy());
    // The building's flag hears its focus; the map's tasks counter counts a task opened.
    GameEntity* lighthouseView = Contexts::sharedInstance().game().GetEntityWithBuilderObject(PropertyID("Lighthouse"));
    ASSERT_NE(lighthouseView, nullptr);
    ASSERT_TRUE(lighthouseView->hasFocusListener());
    EXPECT_EQ(lighthouseView->focusListener().value, std::vector<IFocusListener*>{Flag("Lighthouse")});
    ProfileEntity* extra = OpenTask(Contexts::sharedInstance().profile(), *MetaBuilderSettings::Current(), TaskID("1-harbour-1"));
    run->engine.Step();
    EXPECT_EQ(TextAt("BottomPanel/TasksButton/Badge/Count"), "3");
    extra->Destroy();
    run->engine.Step();
    EXPECT_EQ(TextAt("BottomPanel/TasksButton/Badge/Count"), "2");

    // The tasks popup leads to the lighthouse's skin panel.
    ASSERT_TRUE(Press("BottomPanel/TasksButton"));
    ASSERT_TRUE(Active("TasksPanel"));
    EXPECT_EQ(TextAt("TasksPanel/Task0/Text"), "Build the lighthouse");
    ASSERT_TRUE(Press("TasksPanel/Task0/Go"));
    EXPECT_FALSE(Active("TasksPanel"));
    ASSERT_TRUE(Active("SkinPanel"));
    EXPECT_EQ(TextAt("SkinPanel/Title"), "Lighthouse");
    // The building whose skins are shown is outlined, and the camera holds it in focus.
    EXPECT_TRUE(Outlined("Lighthouse"));
    EXPECT_FALSE(Outlined("Bakery"));
    GameEntity* lighthouse = Contexts::sharedInstance().game().GetEntityWithBuilderObject(PropertyID("Lighthouse"));
    ASSERT_NE(lighthouse, nullptr);
    EXPECT_TRUE(lighthouse->hasFocus());
    EXPECT_EQ(TextAt("SkinPanel/Skin0/Price"), "1 star");
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(PlateDressed("Lighthouse", k)) << "plate " << k;

    // A plate shows its skin on the building and nothing more; applying it buys it: one star,
    // the task done, its reward paid, the task it blocked open.
    const int coins = Coins();
    ASSERT_TRUE(Press("SkinPanel/Skin0"));
    EXPECT_TRUE(Wears("Lighthouse", 0));
    EXPECT_TRUE(Active("SkinPanel/Glow0"));
    EXPECT_EQ(Stars(), stars);
    EXPECT_EQ(Shown("Lighthouse"), SkinID());
    ASSERT_TRUE(Press("SkinPanel/Apply"));
    EXPECT_FALSE(Active("SkinPanel"));
    run->engine.Step(2);
    // The new skin is built while the camera and the UI wait: it comes in from the pale plot and
    // pops; then the wheel of fortune opens, and once the player has spun it the map is free.
    ManageContext& manage = Contexts::sharedInstance().manage();
    EXPECT_FALSE(UIClicksAllowed(manage));
    // While the star flies from its counter to the building, the map takes no gesture.
    ASSERT_NE(ServicesInstance::Input(), nullptr);
    EXPECT_FALSE(ServicesInstance::Input()->enabled());
    // The star flies to where the building shows on the screen.
    auto starOnScreen = []() -> std::optional<engine::Vector2> {
        for (engine::Transform* t : engine::GameObject::FindObjectsOfType<engine::Transform>())
            if (t->gameObject()->name() == "DropPiece" && t->gameObject()->activeInHierarchy())
                return engine::RectTransformUtility::WorldToScreenPoint(nullptr, t->position());
        return std::nullopt;
    };
    std::optional<engine::Vector2> star = starOnScreen();
    EXPECT_TRUE(star.has_value());
    engine::Transform* body = engine::GameObject::Find("MapWorld")->transform()->Find("Buildings/Lighthouse");
    float smallest = 1.f, largest = 1.f;
    bool sparksSeen = false, shotTaken = false;
    struct ScreenRect {
        float x = 0.f, y = 0.f, z = 0.f, w = 0.f;  // min x, min y, max x, max y
    } building;
    ASSERT_TRUE(StepBuilding([&] {
        if (auto now = starOnScreen()) {
            star = now;
            engine::Vector3 corners[4];
            static_cast<engine::RectTransform*>(body->transform())->GetWorldCorners(corners);
            const engine::Vector3 low = engine::Camera::main()->WorldToScreenPoint(corners[0]);
            const engine::Vector3 high = engine::Camera::main()->WorldToScreenPoint(corners[2]);
            building = {std::min(low.x, high.x), std::min(low.y, high.y), std::max(low.x, high.x), std::max(low.y, high.y)};
        }
        for (engine::ParticleSystem* fx : body->gameObject()->GetComponentsInChildren<engine::ParticleSystem>())
            sparksSeen = sparksSeen || (fx->gameObject()->name() == "ColorizeEffect" && fx->particleCount() > 0);
        if (sparksSeen && body->transform()->localScale().x > 1.15f && !shotTaken)
            shotTaken = engine::SaveScreenshot(run->engine.world(), 540, 960, ScreensDir() + "/map_building_built.png");
        smallest = std::min(smallest, body->transform()->localScale().x);
        largest = std::max(largest, body->transform()->localScale().x);
    }));
    ASSERT_TRUE(star.has_value());
    // Its last place before it landed lies on the building as the screen showed it then.
    EXPECT_TRUE(star->x >= building.x && star->x <= building.z && star->y >= building.y && star->y <= building.w)
        << star->x << ", " << star->y << " outside " << building.x << ", " << building.y << " - " << building.z << ", " << building.w;
    EXPECT_NEAR(smallest, 0.3f, 0.1f);
    EXPECT_EQ(sparksSeen, true) << "sparks in the skin's colours rise as it comes in";
    EXPECT_NEAR(largest, 1.2f, 0.05f);
    EXPECT_FLOAT_EQ(body->transform()->localScale().x, 1.f);
    EXPECT_TRUE(UIClicksAllowed(manage));
    run->engine.Step();
    EXPECT_TRUE(ServicesInstance::Input()->enabled()) << "the map takes gestures again once it is built";
    EXPECT_FALSE(lighthouse->hasFocus()) << "the bonus step drops the focus";
    EXPECT_EQ(Shown("Lighthouse"), SkinID("Lighthouse_1"));
    EXPECT_EQ(Stars(), stars - 1);
    EXPECT_FALSE(Open("1-lighthouse-1"));
    EXPECT_TRUE(Open("1-harbour-1"));
    EXPECT_TRUE(Open("1-bakery-1"));
    EXPECT_EQ(Coins(), coins + 10);
    EXPECT_EQ(TextAt("BottomPanel/TasksButton/Badge/Count"), "3") << "one task done, two opened";
    ASSERT_TRUE(WheelComesAndGoes());
    // A tap on the building opens its skins again.
    ASSERT_TRUE(TapBuilding("Lighthouse"));
    ASSERT_TRUE(Active("SkinPanel"));
    EXPECT_EQ(TextAt("SkinPanel/Skin0/Price"), "On show");
    EXPECT_TRUE(Open("1-keeper-story"));
    EXPECT_FALSE(Active("Notice"));
    // The flag now offers the next skin, which the stars left do not cover: it greys out.
    EXPECT_EQ(FlagText("Lighthouse"), "⭐ 3");
    EXPECT_FALSE(Flag("Lighthouse")->canBuy());
    EXPECT_TRUE(engine::SaveScreenshot(run->engine.world(), 540, 960, ScreensDir() + "/map_skin_panel.png"));
    // The flag over the building answers a tap as the building does.
    ASSERT_TRUE(Press("SkinPanel/Close"));
    ASSERT_FALSE(Active("SkinPanel"));
    ASSERT_TRUE(Flag("Lighthouse")->shown());
    ASSERT_TRUE(TapFlag("Lighthouse"));
    ASSERT_TRUE(Active("SkinPanel")) << "a tap on the flag opens the building's skins";

    // A skin the stars do not cover: nothing is charged, the building goes back to its skin, the
    // notice shows.
    ASSERT_LT(Stars(), 5);
    ASSERT_TRUE(Press("SkinPanel/Skin2"));
    EXPECT_TRUE(Wears("Lighthouse", 2));
    ASSERT_TRUE(Press("SkinPanel/Apply"));
    run->engine.Step(1);
    EXPECT_EQ(Shown("Lighthouse"), SkinID("Lighthouse_1"));
    EXPECT_TRUE(Wears("Lighthouse", 0));
    EXPECT_EQ(Stars(), stars - 1);
    EXPECT_TRUE(Active("Notice"));
    EXPECT_EQ(TextAt("Notice/Text"), "Not enough stars: win levels to earn more");
    // A refused purchase builds nothing (and so brings no wheel).
    smallest = 1.f;
    for (int i = 0; i < 30; ++i) {
        run->engine.Step();
        smallest = std::min(smallest, body->transform()->localScale().x);
    }
    EXPECT_FLOAT_EQ(smallest, 1.f);
    // A character says so, and then a finger points at play, which stays blocked until the finger
    // is tapped.
    auto* playButton = Canvas()->transform()->Find("BottomPanel/Play")->gameObject()->GetComponent<PlayButtonBehaviour>();
    ASSERT_NE(playButton, nullptr);
    EXPECT_TRUE(playButton->blocked());
    run->readDialogues = false;
    UIDialogueWindowController* dialogue = nullptr;
    ASSERT_TRUE(run->StepUntil([&] {
        dialogue = engine::GameObject::FindObjectOfType<UIDialogueWindowController>();
        return dialogue && dialogue->IsVisible() && dialogue->Waiting();
    }, 300));
    EXPECT_EQ(dialogue->dialogueText->text(), "We need more stars for that. Win a level or two and come back!");
    EXPECT_EQ(PlayFinger(), nullptr) << "the finger waits for the dialogue";
    run->readDialogues = true;
    ASSERT_TRUE(run->StepUntil([&] { return PlayFinger() != nullptr; }, 300)) << "window '" << run->Window() << "'";
    EXPECT_TRUE(playButton->blocked());
    auto* wheel = engine::GameObject::FindObjectOfType<UIWheelOfFortuneController>();
    EXPECT_FALSE(wheel && wheel->IsVisible());
    EXPECT_TRUE(engine::SaveScreenshot(run->engine.world(), 540, 960, ScreensDir() + "/map_play_finger.png"));

    // A skin looked at and left: closing the panel shows the skin on show again.
    ASSERT_TRUE(TapBuilding("Lighthouse"));
    ASSERT_TRUE(Press("SkinPanel/Skin1"));
    EXPECT_TRUE(Wears("Lighthouse", 1));
    ASSERT_TRUE(Press("SkinPanel/Close"));
    EXPECT_FALSE(Active("SkinPanel"));
    EXPECT_TRUE(Wears("Lighthouse", 0));
    EXPECT_EQ(Shown("Lighthouse"), SkinID("Lighthouse_1"));
    EXPECT_FALSE(Outlined("Lighthouse"));
    EXPECT_FALSE(lighthouse->hasFocus());
    // The settings popup of the map, and back.
    ASSERT_TRUE(Press("BottomPanel/SettingsButton"));
    ASSERT_TRUE(run->StepUntil([&] { return run->Window() == "PauseMetaPopup"; }, 300)) << "window '" << run->Window() << "'";
    auto* pause = engine::GameObject::FindObjectOfType<UIPauseMetaPopupController>();
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(run->StepUntil([&] { return pause->IsVisible() && !pause->IsAnimated(); }, 300));
    ASSERT_TRUE(run->ClickUI(pause, "Frame/ContinueButton"));
    ASSERT_TRUE(run->StepUntil([&] { return run->Window().empty(); }, 300)) << "window '" << run->Window() << "'";
    // A told task: its plate plays its dialogue; heard to the end, the task stays open and pays
    // nothing, for only a building's new skin finishes a task.
    ASSERT_TRUE(Press("BottomPanel/TasksButton"));
    EXPECT_EQ(TextAt("TasksPanel/Task2/Text"), "Hear the keeper's story");
    const int coinsBeforeStory = Coins();
    run->readDialogues = false;
    ASSERT_TRUE(Press("TasksPanel/Task2/Go"));
    EXPECT_FALSE(Active("TasksPanel"));
    ASSERT_TRUE(run->StepUntil([&] {
        dialogue = engine::GameObject::FindObjectOfType<UIDialogueWindowController>();
        return dialogue && dialogue->IsVisible() && dialogue->Waiting();
    }, 300));
    EXPECT_EQ(dialogue->dialogueText->text(), "My grandmother lit this lamp every night for fifty years.");
    EXPECT_TRUE(Open("1-keeper-story"));
    run->readDialogues = true;
    ASSERT_TRUE(run->StepUntil([&] { return !dialogue->IsVisible() && run->Window().empty(); }, 600));
    run->engine.Step(3);
    EXPECT_TRUE(Open("1-keeper-story"));
    EXPECT_EQ(Coins(), coinsBeforeStory);
    // A press of play lands on the finger over it, which presses play (the button itself is
    // blocked): through the start popups to the next level.
    ASSERT_NE(PlayFinger(), nullptr);
    ASSERT_TRUE(run->ClickUI(Canvas(), "BottomPanel/Play"));
    run->engine.Step(3);
    EXPECT_FALSE(playButton->blocked());
    EXPECT_TRUE(run->StepUntil([&] { return PlayFinger() == nullptr; }, 60));
    ASSERT_TRUE(run->StepUntil([&] { return !run->Window().empty() || run->Scene() != kMap; }, 300));
    int giftStarts = 0;
    EXPECT_TRUE(run->PlaysLevelPressingGiftStart(level, giftStarts)) << "scene '" << run->Scene() << "', window '" << run->Window() << "'";
    // The map went with its objects: its options and every entity of the game context it made.
    EXPECT_FALSE(Contexts::sharedInstance().options().hasBuilderOptions());
    EXPECT_EQ(Contexts::sharedInstance().game().GetGroup(GameMatcher::BuilderObject()).count(), 0);
    // Nor does it leave a listener behind on the player's records.
    ProfileContext& records = Contexts::sharedInstance().profile();
    EXPECT_EQ(records.GetGroup(ProfileMatcher::PermUpgradeListener()).count(), 0);
    EXPECT_EQ(records.GetGroup(ProfileMatcher::BuildingAnimationListener()).count(), 0);
    EXPECT_EQ(records.GetGroup(ProfileMatcher::AnyTaskListener()).count(), 0);

    // The skin, the owned set and the open tasks are the player's: they come back with the save.
    run->engine.Step(10);
    run.reset();
    run.emplace(dataDir);
    ASSERT_TRUE(run->StepUntil([&] { return !run->Scene().empty() && run->Scene() != "Preloader"; }, 600));
    EXPECT_EQ(Shown("Lighthouse"), SkinID("Lighthouse_1"));
    EXPECT_TRUE(Open("1-harbour-1"));
    EXPECT_TRUE(Open("1-bakery-1"));
    EXPECT_FALSE(Open("1-lighthouse-1"));
}

TEST_F(MapPlayTest, TheTasksLeadThroughEveryBuildingAndTheLastOneOpensTheNextMapScene) {
    int level = 1;
    for (; level <= 10 && run->Scene() != kMap; ++level) {
        ASSERT_TRUE(run->PlaysLevel(level)) << "level " << level;
        ASSERT_TRUE(run->WinLevel(true)) << "level " << level;
        ASSERT_TRUE(run->StepUntil([&] { return run->Scene() == kMap || CoreFieldLevel() == level + 1; }, 1500));
    }
    ASSERT_TRUE(run->StepUntil([&] { return run->Scene() == kMap && Canvas() && run->Window().empty(); }, 900));
    // The consent window comes in on the first map scene and hides the panels while it is up:
    // the player answers it first.
    ASSERT_TRUE(run->StepUntil(
        [&] { return ProfileFlags::IsSet(Profile(), ProfileFlags::GdprAccepted()) && run->Window().empty(); }, 900));
    // Stars for the whole scene, as many wins would bring.
    run->Current()->ReplaceStars(1000);
    const int buildings = static_cast<int>(MetaBuilderSettings::Current()->getPropertiesCache(kMap)->size());
    int bought = 0;
    for (int round = 0; round < buildings * 3 && run->Scene() == kMap; ++round) {
        ASSERT_TRUE(Press("BottomPanel/TasksButton"));
        ASSERT_TRUE(Press("TasksPanel/Task0/Go")) << "round " << round;
        int k = 0;
        while (k < 3 && (TextAt("SkinPanel/Skin" + std::to_string(k) + "/Price") == "On show" ||
                         TextAt("SkinPanel/Skin" + std::to_string(k) + "/Price") == "Owned"))
            ++k;
        ASSERT_LT(k, 3) << "the task leads to a building with nothing left to buy";
        ASSERT_TRUE(Press("SkinPanel/Skin" + std::to_string(k)));
        ASSERT_TRUE(Press("SkinPanel/Apply"));
        ++bought;
        run->engine.Step(5);
        ASSERT_TRUE(WheelComesAndGoes()) << "round " << round;
    }
    EXPECT_EQ(bought, buildings * 3);
    // The bonus levels of the skins that have one were won the moment those skins were revealed.
    int bonusLevels = 0, won = 0;
    for (const PropertyCache& p : *MetaBuilderSettings::Current()->getPropertiesCache(kMap))
        for (const PriceForSkin& price : p.skinPrices)
            if (!price.minigame.IsClassic()) {
                ++bonusLevels;
                won += price.minigame.IsAlreadyPlayed(Profile()) ? 1 : 0;
            }
    EXPECT_GE(bonusLevels, 1);
    EXPECT_EQ(won, bonusLevels);
    // The characters speak of the move first.
    run->readDialogues = false;
    UIDialogueWindowController* dialogue = nullptr;
    ASSERT_TRUE(run->StepUntil([&] {
        dialogue = engine::GameObject::FindObjectOfType<UIDialogueWindowController>();
        return dialogue && dialogue->IsVisible() && dialogue->Waiting();
    }, 600));
    EXPECT_EQ(dialogue->dialogueText->text(), "Look at the town now! Every house stands again.");
    EXPECT_EQ(engine::GameObject::FindObjectOfType<UIOpenPresentWindow>(), nullptr) << "the present waits for the dialogue";
    run->readDialogues = true;
    // The finished scene's present: the chest opens, and a tap takes its goods.
    UIOpenPresentWindow* present = nullptr;
    ASSERT_TRUE(run->StepUntil([&] {
        present = engine::GameObject::FindObjectOfType<UIOpenPresentWindow>();
        return present && present->IsVisible() && present->_tapButton->interactable();
    }, 900));
    const int diamonds = run->Current()->diamonds().amount;
    EXPECT_TRUE(engine::SaveScreenshot(run->engine.world(), 540, 960, ScreensDir() + "/goods_map_present.png"));
    ASSERT_TRUE(run->ClickUI(present, "Hint"));
    ASSERT_TRUE(run->StepUntil([&] { return run->Scene() == "Builder-Map_02" && MapObject("Buildings/Forge"); }, 900))
        << "scene '" << run->Scene() << "'";
    ProfileContext& profile = Profile();
    EXPECT_EQ(profile.currentMetaScene().sceneName, "Builder-Map_02");
    EXPECT_FALSE(profile.isMetaSceneCompleted());
    // The bonus-level base: 2, plus the largest bonus-level offset of the scene left behind (1),
    // so that the new scene's bonus levels follow the old ones (indices 1 and 2).
    EXPECT_EQ(run->Current()->permLevelB().value, 3);
    EXPECT_EQ(run->Current()->diamonds().amount, diamonds) << "the present was paid when it opened";
    EXPECT_FALSE(profile.isMetaScenePresentGranted()) << "the next scene has a present of its own";
    // The first scene's last task opened the next scene's first ones.
    EXPECT_TRUE(Open("2-forge-1"));
    EXPECT_TRUE(Open("2-library-1"));
    EXPECT_FALSE(Open("1-tavern-3"));
    run->engine.Step(5);
    // The two new buildings' tasks, and the keeper's story, which no skin finishes.
    EXPECT_TRUE(Open("1-keeper-story"));
    EXPECT_EQ(TextAt("BottomPanel/TasksButton/Badge/Count"), "3");
    // The picture of the new scene once the curtain has opened on it.
    ASSERT_TRUE(run->StepUntil([] {
        auto* splash = engine::GameObject::FindObjectOfType<UISplashPanel>();
        return !splash || !splash->gameObject()->activeInHierarchy();
    }, 300));
    EXPECT_TRUE(engine::SaveScreenshot(run->engine.world(), 540, 960, ScreensDir() + "/map_second_scene.png"));
}

}  // namespace
}  // namespace qb::testing
