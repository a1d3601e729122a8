// The boards' rows on the UI test bed: the race's strip, the players' pictures, the replayed
// climb, the edge panels and the rules shown in the board's place.
#include "tests/events/competition/competition_screens_fixture.h"

namespace qb {
namespace {

// A suite of its own: gtest wants one fixture class per suite name across the program.
class CompetitionBoardsTest : public CompetitionScreensTest {};

// Runs one race per state through the same win celebration. The strip is opened by the celebration
// rather than by the test, and each round ends by continuing and destroying the race so that the
// next one starts clean.
TEST_F(CompetitionBoardsTest, TheRacesStripShowsBesideTheWinCelebrationWhileARaceIsOn) {
    RegisterCoreScreens(ScreenFactoryRegistry::Default());
    RegisterShortCompetitionPanel(ScreenFactoryRegistry::Default());
    // The openers tie the strip to the celebration in the default registry, which outlives this
    // test; that is why the last line takes them out again.
    PlaceShortCompetitionPanelOpeners(ScreenFactoryRegistry::Default());
    auto celebrate = [&] {
        auto props = std::make_shared<UICelebrationProperties>();
        props->stars = 3;
        ui->ShowPanel("LevelCelebrationPopup", props);
        bed.Run(0.6f);
        return ui->GetPanel("LevelCelebrationPopup");
    };
    // Looked up anew on each call, since the strip comes and goes with the celebration and a kept
    // pointer could outlast it.
    auto strip = [&] { return Shown<UIShortCompetitionPanel>(); };
    // A missing path gives "(none)" so that a comparison fails with a readable text instead of
    // going through null.
    auto text = [&](const std::string& path) {
        engine::Transform* t = strip()->screenObject()->transform()->Find("Strip/" + path);
        return t ? t->gameObject()->GetComponent<engine::Text>()->text() : std::string("(none)");
    };

    struct Case {
        State state;
        bool waiting;  // not started: the strip offers its start button
    } cases[] = {{State::NotActive, true}, {State::ShowFirst, true}, {State::Active, false}, {State::Finished, false},
                 {State::Closed, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        const bool shown = c.state != State::Closed;
        // Twelve stars of which three are still to be shown: the strip has to start its count at
        // 12 - 3 = 9.
        ProfileEntity* race = Make(eCompetitionType::Short, c.state, 12);
        race->AddCompetitionShowItems(3);
        PlayerRankSystem::UpdateAllRanks(profile());
        // Last shown in the fourth place.
        Competition::CurPlayer(profile(), eCompetitionType::Short)->ReplacePlayerPrevRank(3);
        IUIScreenController* celebration = celebrate();
        ASSERT_NE(celebration, nullptr);
        // Of the five states Closed alone keeps the strip away, so this holds both ways: it must
        // be there for the others and absent for that one.
        ASSERT_EQ(strip() != nullptr, shown);
        // The short 540 x 960 display lifts the celebration by 0.3 of the 290 high strip.
        auto lift = [&] { return static_cast<engine::RectTransform*>(celebration->screenObject()->transform())->anchoredPosition().y; };
        EXPECT_NEAR(lift(), shown ? 87.f : 0.f, 0.01f);
        if (c.waiting) {
            auto visible = [&](const std::string& path) {
                engine::Transform* t = strip()->screenObject()->transform()->Find("Strip/" + path);
                return t && t->gameObject()->activeInHierarchy();
            };
            EXPECT_TRUE(visible("NotActive/StartButton"));
            EXPECT_FALSE(visible("Cells"));
            EXPECT_FALSE(visible("Time"));
            if (c.state == State::NotActive) {
                EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "/short_competition_panel_start.png"));
            }
            // Counts the goods handed out under this source. The click is judged by the increase,
            // as an earlier round may have left entries of its own.
            auto starts = [&] {
                const auto sources = RewardSources();
                return std::count(sources.begin(), sources.end(), "short_comp_win");
            };
            const auto before = starts();
            ClickOn(strip(), "Strip/NotActive/StartButton");
            EXPECT_EQ(race->competitionState().value, State::Activate);
            EXPECT_EQ(starts(), before + 2) << "the start gift's two goods";
            bed.Run(2.f);
            EXPECT_EQ(strip(), nullptr) << "the strip gives way to the start gift";
            auto* present = engine::GameObject::FindObjectOfType<UIOpenPresentWindow>();
            ASSERT_NE(present, nullptr);
            ASSERT_TRUE(present->IsVisible());
            ClickOn(present, "Hint");
            bed.Run(3.f);
            EXPECT_FALSE(present->IsVisible());
        } else if (shown) {
            // The player leads with 12 against the bots' 5; this level's stars are counted once.
            EXPECT_EQ(text("Cells/Cell0/Name"), "You");
            // Cells are numbered by the final ranking, so Cell0 is the player throughout; a cell's
            // x tells which slot it stands in at the moment.
            auto x = [&](int i) {
                return static_cast<engine::RectTransform*>(strip()->screenObject()->transform()->Find("Strip/Cells/Cell" + std::to_string(i)))
                    ->anchoredPosition().x;
            };
            // The player's cell stands where the strip last showed it, the three it passed one
            // place over towards the front.
            const float firstSlot = x(1), seenSlot = x(0);
            EXPECT_EQ(text("Cells/Cell0/Place"), "4") << "where the strip last showed the player";
            // With the previous rank at 3, Cell1 to Cell3 stand in slots 0 to 2 and Cell0 in slot
            // 3. Slots run to the right, so the player's x is greater than Cell3's.
            EXPECT_GT(seenSlot, x(3));
            // The level's three stars fly from the "+3" into the player's cell, counted as they land.
            std::set<std::string> scores;
            // Stepped frame by frame to catch the values in between; the limit of 400 frames turns
            // a count that never arrives into a failure rather than an endless loop.
            for (int f = 0; f < 400 && text("Cells/Cell0/Score") != "12 ★"; ++f) {
                scores.insert(text("Cells/Cell0/Score"));
                bed.Step(1);
            }
            EXPECT_EQ(text("Cells/Cell0/Score"), "12 ★");
            EXPECT_GE(scores.size(), 2u) << "counted up from 9 as the stars land";
            // The first reading may come after one star has landed, so 10 is accepted as well as
            // 9.
            EXPECT_TRUE(scores.count("9 ★") == 1 || scores.count("10 ★") == 1);
            // Then the player's cell slides sideways to the first place.
            bed.Run(1.f);
            EXPECT_EQ(text("Cells/Cell0/Place"), "1");
            EXPECT_FLOAT_EQ(x(0), firstSlot);
            EXPECT_FLOAT_EQ(x(3), seenSlot) << "the passed cells moved one place back";
            EXPECT_EQ(text("Cells/Cell1/Place"), "2");
            EXPECT_NE(text("Cells/Cell1/Name"), "You");
            EXPECT_EQ(text("Gain"), "+3 ★");
            // Showing the climb uses it up: the stars to show are removed and the previous rank
            // becomes 0, the current one, so a later showing has nothing to replay.
            EXPECT_FALSE(race->hasCompetitionShowItems());
            EXPECT_EQ(Competition::CurPlayer(profile(), eCompetitionType::Short)->playerPrevRank().value, 0);
            if (c.state == State::Active) {
                EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "/short_competition_panel.png"));
            }
        }
        // The continue button comes with the mini game, after the mascot and the stars.
        auto continueShown = [&] {
            engine::Transform* b = celebration->screenObject()->transform()->Find("Frame/ContinueButton");
            return b && b->gameObject()->activeInHierarchy();
        };
        // Polls for up to 40 x 0.25 = 10 seconds, as the button's moment depends on the animations
        // before it.
        for (int i = 0; i < 40 && !continueShown(); ++i) bed.Run(0.25f);
        if (strip()) {
            // The strip along the bottom leaves the continue button in sight.
            auto screenRect = [](engine::Transform* t) {
                // The button and the strip have different parents, so their local rects cannot be
                // compared. Two opposite corners are taken to world space, which is enough for
                // unrotated rects.
                auto* r = static_cast<engine::RectTransform*>(t);
                const engine::Vector3 lo = r->TransformPoint({r->rect().xMin(), r->rect().yMin(), 0.f});
                const engine::Vector3 hi = r->TransformPoint({r->rect().xMax(), r->rect().yMax(), 0.f});
                return engine::Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
            };
            // Layout is brought up to date first, or the rects could be those of an earlier frame.
            engine::Canvas::ForceUpdateCanvases();
            const engine::Rect button = screenRect(celebration->screenObject()->transform()->Find("Frame/ContinueButton"));
            const engine::Rect band = screenRect(strip()->screenObject()->transform()->Find("Strip"));
            EXPECT_FALSE(button.Overlaps(band)) << "continue at y " << button.y << ".." << button.yMax() << ", strip up to "
                                                << band.yMax();
            EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "/short_competition_panel_continue.png"));
        }
        ClickOn(celebration, "Frame/ContinueButton");
        // Continue first takes the mini game's rewards, then the celebration leaves.
        for (int i = 0; i < 40 && celebration->IsVisible(); ++i) bed.Run(0.25f);
        EXPECT_FALSE(celebration->IsVisible());
        EXPECT_EQ(strip(), nullptr) << "the strip goes with the celebration";
        EXPECT_NEAR(lift(), 0.f, 0.01f);
        Competition::OnFinished(profile(), *race);
        race->Destroy();
    }
    RemoveShortCompetitionPanelOpeners(ScreenFactoryRegistry::Default());
}


// The bots' pictures: the shipped roster points at pictures the game ships, each shown over its
// disc; an https address that cannot be reached keeps the disc and its initial, logged once
// however often the board shows it. The player's own row keeps its disc.
TEST_F(CompetitionBoardsTest, TheBoardShowsTheShippedPicturesAndAnUnreachableOneKeepsTheDisc) {
    // The board takes 15 of the roster's 20 at random: the unreachable picture goes to one on it.
    ProfileEntity* competition = Make(eCompetitionType::Long, State::Active, 9);
    PlayerRankSystem::UpdateAllRanks(profile());
    std::string botId;
    for (ProfileEntity* p : Competition::Players(profile(), eCompetitionType::Long))
        if (!p->isPlayer()) {
            botId = p->playerInfo().id;
            break;
        }
    ASSERT_FALSE(botId.empty());
    const std::string botName = CompetitionPlayerName(botId);
    // Starts from the shipped file and swaps a single address, so the other rows test the real
    // roster. It is installed after the draw, which therefore stays as it was.
    auto json = JsonReader::ParseOrdered(engine::AssetStore::Current().LoadText("settings/events/competitions.json")->text(),
                                         "competitions.json");
    const std::string unreachable = "https://pictures.invalid/bot.png";
    for (auto& player : json["PlayersInfoSettings"]["Players"])
        if (player["Id"] == botId) player["Url"] = unreachable;
    CompetitionSettingsStore::Install(CompetitionAssets::FromJson(json, "competitions.json"));
    // Fails at the first poll, so no network is needed. bytes and error return references, which
    // is why the empty buffer and the message are members.
    struct Unreachable : IPictureRequest {
        State Poll() override { return State::Failed; }
        const Bytes& bytes() const override { return none; }
        const std::string& error() const override { return message; }
        Bytes none;
        std::string message = "Could not resolve host: pictures.invalid";
    };
    std::vector<std::string> asked;
    // Records each address asked for; the list then shows which pictures go through a download.
    // The real factory is put back at the end, since this one refers to locals of the test.
    ImageFromUri::RequestFactory() = [&](const std::string& uri) -> std::unique_ptr<IPictureRequest> {
        asked.push_back(uri);
        return std::make_unique<Unreachable>();
    };
    std::vector<std::string> errors;
    // Keeps error messages only. SetSink returns the sink it replaces, which is restored below for
    // the same reason.
    Log::Sink old = Log::SetSink([&](LogLevel level, std::string_view, std::string_view message) {
        if (level == LogLevel::Error) errors.emplace_back(message);
    });
    // Two showings are needed to tell an error logged once per address from one logged per
    // showing.
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        ASSERT_TRUE(ShowCompetition::ShowWindowLong(nullptr));
        bed.Run(0.6f);
        auto* board = engine::GameObject::FindObjectOfType<UICompetitionBoardController>();
        ASSERT_NE(board, nullptr);
        engine::Transform* rows = CompetitionRows(board->screenObject());
        int shipped = 0, discs = 0;
        for (int i = 0; i < rows->childCount(); ++i) {
            engine::Transform* row = rows->GetChild(i);
            if (!row->gameObject()->activeSelf()) continue;
            const std::string name = row->Find("Name")->gameObject()->GetComponent<engine::Text>()->text();
            auto* picture = row->Find("Avatar/Picture")->gameObject()->GetComponent<ImageFromUri>();
            ASSERT_NE(picture, nullptr) << name;
            const bool shown = picture->image()->enabled() && picture->image()->texture();
            const std::string mark = row->Find("Avatar/Mark")->gameObject()->GetComponent<engine::Text>()->text();
            auto* item = row->gameObject()->GetComponent<CompetitionItem>();
            ASSERT_NE(item, nullptr);
            // The bot is recognised by its id, because the row's text breaks the name over two
            // lines and would not equal botName.
            const bool bot = item->playerInfo() && item->playerInfo()->Id == botId;
            if (name == "You" || bot) {
                EXPECT_FALSE(shown) << name << ": the disc shows";
                EXPECT_EQ(mark, name == "You" ? "😺" : botName.substr(0, 1));
                if (bot) {
                    EXPECT_EQ(name.substr(0, name.find('\n')), botName.substr(0, botName.find(' '))) << "first name over last";
                }
                ++discs;
            } else {
                EXPECT_TRUE(shown) << name << " has the picture the game ships";
                // rfind with position 0 looks at the start alone, so this is a prefix test: the
                // shipped pictures are read as files under ui/avatars/.
                EXPECT_EQ(picture->uri().value_or("").rfind("file:ui/avatars/", 0), 0u) << name;
                ++shipped;
            }
        }
        EXPECT_EQ(discs, 2) << "the player and the unreachable picture";
        EXPECT_GT(shipped, 2);
        if (showing == 0) {
            EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "/competition_avatars.png"));
        }
        ui->CloseAllWindows(false);
        bed.Run(0.6f);
    }
    Log::SetSink(old);
    ImageFromUri::RequestFactory() = StartPictureDownload;
    // One request per showing: the failure does not stop the address from being tried again, while
    // the file: pictures never reach the factory.
    EXPECT_EQ(asked, (std::vector<std::string>{unreachable, unreachable})) << "only the https picture is downloaded";
    int logged = 0;
    for (const std::string& e : errors) logged += e.find("pictures.invalid") != std::string::npos ? 1 : 0;
    EXPECT_EQ(logged, 1) << "the unreachable address is logged once";
    Competition::OnFinished(profile(), *competition);
    competition->Destroy();
}

// Opens each board with a gain and an older place, then checks the old order, the counting, the
// move and the final order in turn. The score has to be complete before the player's row moves.
TEST_F(CompetitionBoardsTest, BothBoardsReplayTheNewStarsAndThePlayersClimb) {
    struct Case {
        eCompetitionType type;
        int seenAt;   // the place the board last showed (0-based)
        float home0;  // the first row's place on the board
    } cases[] = {{eCompetitionType::Long, 5, -40.f}, {eCompetitionType::Short, 4, -330.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Four new stars have lifted the player to the top.
        ProfileEntity* competition = Make(c.type, State::Active, 9);
        // Nine stars with four to show means the board opens on 9 - 4 = 5.
        competition->AddCompetitionShowItems(4);
        PlayerRankSystem::UpdateAllRanks(profile());
        ProfileEntity* me = Competition::CurPlayer(profile(), c.type);
        ASSERT_EQ(me->playerRank().value, 0);
        me->ReplacePlayerPrevRank(c.seenAt);
        const bool weekly = c.type == eCompetitionType::Long;
        ASSERT_TRUE(weekly ? ShowCompetition::ShowWindowLong(nullptr) : ShowShortCompetition::ShowWindowShort(nullptr));
        bed.Step(1);
        IUIScreenController* board = weekly ? static_cast<IUIScreenController*>(
                                                  engine::GameObject::FindObjectOfType<UICompetitionBoardController>())
                                            : engine::GameObject::FindObjectOfType<UIShortCompetitionBoardController>();
        ASSERT_NE(board, nullptr);
        engine::Transform* rows = CompetitionRows(board->screenObject());
        // Rows are named by the final ranking: Row0 is the player even while it still stands
        // further down. Its position, not its name, tells the place shown.
        auto row = [&](int i) { return static_cast<engine::RectTransform*>(rows->Find("Row" + std::to_string(i))); };
        auto text = [&](engine::RectTransform* r, const char* part) {
            return r->Find(part)->gameObject()->GetComponent<engine::Text>()->text();
        };
        auto closable = [&] {
            return board->screenObject()->transform()->Find("Frame/CloseButton")->gameObject()->GetComponent<engine::Button>()->interactable();
        };
        const float step = 80.f;
        engine::RectTransform* mine = row(0);
        ASSERT_EQ(text(mine, "Name"), "You");
        // Each bot's picture carries its initial.
        for (int i = 1; i < 4; ++i) EXPECT_EQ(text(row(i), "Avatar/Mark"), text(row(i), "Name").substr(0, 1)) << i;
        // The old order first: the player where it was seen, the rows it passes one place higher each.
        EXPECT_FLOAT_EQ(mine->anchoredPosition().y, c.home0 - static_cast<float>(c.seenAt) * step);
        // For the weekly board, last seen at 5, the player stands at -40 - 5 x 80 = -440, Row1 at
        // -40 and Row5 at -40 - 4 x 80 = -360. The short board, last seen at 4, gives -650, -330
        // and -570.
        EXPECT_FLOAT_EQ(row(1)->anchoredPosition().y, c.home0);
        EXPECT_FLOAT_EQ(row(c.seenAt)->anchoredPosition().y, c.home0 - static_cast<float>(c.seenAt - 1) * step);
        EXPECT_EQ(text(mine, "Place"), std::to_string(c.seenAt + 1));
        EXPECT_EQ(text(mine, "Score"), "5");
        // The board cannot be closed during the replay; the button is freed at the end, checked
        // below.
        EXPECT_FALSE(closable());
        if (weekly) {
            // The "+4" badge pops in and its stars fly into the score, which counts them as
            // they land; the rows keep still until the last one has landed.
            engine::Transform* badge = board->screenObject()->transform()->Find("Frame/Collected");
            ASSERT_NE(badge, nullptr);
            EXPECT_TRUE(badge->gameObject()->activeInHierarchy());
            EXPECT_EQ(badge->Find("Text")->gameObject()->GetComponent<engine::Text>()->text(), "+4");
            std::set<std::string> seen;
            int frames = 0;
            // Ends at the final score or after 400 frames. The row's height is checked on every
            // frame in between, which proves that counting and moving do not overlap.
            for (; frames < 400 && text(mine, "Score") != "9"; ++frames) {
                seen.insert(text(mine, "Score"));
                if (frames == 50) {
                    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "/competition_board_stars.png"));
                }
                EXPECT_FLOAT_EQ(mine->anchoredPosition().y, c.home0 - static_cast<float>(c.seenAt) * step);
                bed.Step(1);
            }
            EXPECT_EQ(text(mine, "Score"), "9");
            // The final 9 never gets into the set, so more than two entries means at least three
            // different scores before it.
            EXPECT_GT(seen.size(), 2u) << "the score climbs piece by piece";
            EXPECT_GT(frames, 30) << "the pieces take their flight";
            bed.Run(0.6f);
            // The player's row rises as a copy a little larger, above the board, counting places.
            engine::Transform* copy = board->screenObject()->transform()->Find("PlayerRowCopy");
            ASSERT_NE(copy, nullptr);
            EXPECT_NEAR(copy->localScale().x, 1.1f, 0.01f);
            EXPECT_FALSE(badge->gameObject()->activeInHierarchy()) << "the badge has gone";
            EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "/competition_board_move.png"));
            // The board's own figure for the move from the seen place to the first is waited out,
            // so the test follows if the timing is changed.
            bed.Run(UICompetitionBoardController::MoveSeconds(c.seenAt, 0));
            EXPECT_EQ(board->screenObject()->transform()->Find("PlayerRowCopy"), nullptr) << "the copy goes after the move";
        } else {
            bed.Run(0.6f);
            EXPECT_EQ(text(mine, "Score"), "9") << "the stars counted in before the move";
            bed.Run(UICompetitionBoardController::MoveSeconds(c.seenAt, 0));
        }
        for (int i = 0; i <= c.seenAt; ++i) EXPECT_FLOAT_EQ(row(i)->anchoredPosition().y, c.home0 - static_cast<float>(i) * step) << i;
        EXPECT_EQ(text(mine, "Place"), "1");
        EXPECT_EQ(mine->GetSiblingIndex(), 0);
        EXPECT_TRUE(closable());
        EXPECT_EQ(me->playerPrevRank().value, 0);
        EXPECT_FALSE(competition->hasCompetitionShowItems());
        ui->CloseAllWindows(false);
        bed.Run(0.6f);
        Competition::OnFinished(profile(), *competition);
        competition->Destroy();
    }
}


TEST_F(CompetitionBoardsTest, OnTheMapTheBoardsHideTheEdgePanelsWhileTheyShow) {
    const char* panels[] = {"TopPanel", "TopRightPanel", "TopLeftPanel", "BottomPanel"};
    for (eCompetitionType type : {eCompetitionType::Long, eCompetitionType::Short}) {
        SCOPED_TRACE(static_cast<int>(type));
        for (const char* p : panels) ui->ShowPanel(p);
        bed.Run(0.6f);
        // Makes sure the panels are open beforehand; without it, finding them closed under the
        // board would prove nothing.
        for (const char* p : panels) ASSERT_TRUE(ui->IsPanelOpen(p, true)) << p;
        ProfileEntity* competition = Make(type, State::Active, 10);
        PlayerRankSystem::UpdateAllRanks(profile());
        ProfileEntity* me = Competition::CurPlayer(profile(), type);
        // Making the previous rank equal to the current one leaves no climb to replay, so the
        // close button is ready when it is clicked below.
        me->ReplacePlayerPrevRank(me->playerRank().value);
        const bool weekly = type == eCompetitionType::Long;
        ASSERT_TRUE(weekly ? ShowCompetition::ShowWindowLong(nullptr) : ShowShortCompetition::ShowWindowShort(nullptr));
        bed.Run(1.5f);
        for (const char* p : panels) EXPECT_FALSE(ui->IsPanelOpen(p, true)) << p;
        IUIScreenController* board = weekly ? Shown<UICompetitionBoardController>() : Shown<UIShortCompetitionBoardController>();
        ASSERT_NE(board, nullptr);
        ClickOn(board, "Frame/CloseButton");
        bed.Run(1.f);
        EXPECT_FALSE(board->IsVisible());
        for (const char* p : panels) EXPECT_TRUE(ui->IsPanelOpen(p, true)) << p << " back after the board";
        Competition::OnFinished(profile(), *competition);
        competition->Destroy();
    }
}


TEST_F(CompetitionBoardsTest, TheWeeklyBoardFitsTheScreenOpensAtThePlayerAndItsChestsShowWhatTheyHold) {
    // The expected heights follow 800 x height / width with a floor of 1200. 1080 x 1920 and 540 x
    // 960 both give 1422.22; 1536 x 2048 would give 1066.67 and 960 x 540 just 450, so both are
    // raised to 1200. A size of 0 x 0 has no ratio and must also end at the floor.
    struct Size {
        int width, height;
        float board;
    } sizes[] = {{1080, 1920, 1422.22f}, {540, 960, 1422.22f}, {1536, 2048, 1200.f}, {960, 540, 1200.f}, {0, 0, 1200.f}};
    for (const Size& size : sizes)
        EXPECT_NEAR(UICompetitionBoardController::BoardHeight(size.width, size.height), size.board, 0.01f)
            << size.width << "x" << size.height;

    // Below the bots' 5 the player is last, above it first. The normalised scroll position counts
    // from the bottom, so 0 is the end of the list and 1 its top.
    struct Case {
        int score;  // the bots have 5
        float scroll;
    } cases[] = {{0, 0.f}, {9, 1.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        ProfileEntity* weekly = MakeSeen(eCompetitionType::Long, State::Active, c.score);
        ASSERT_TRUE(ShowCompetition::ShowWindowLong(nullptr));
        bed.Run(0.6f);
        IUIScreenController* board = Shown<UICompetitionBoardController>();
        ASSERT_NE(board, nullptr);
        auto* frame = static_cast<engine::RectTransform*>(board->screenObject()->transform()->Find("Frame"));
        EXPECT_NEAR(frame->rect().height, UICompetitionBoardController::BoardHeight(540, 960), 0.01f);
        // The last place opens at the bottom of the list, the first at its top.
        auto* scroll = board->screenObject()->transform()->Find("Frame/List")->gameObject()->GetComponent<engine::ScrollRect>();
        ASSERT_NE(scroll, nullptr);
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), c.scroll, 0.01f);
        // Tried with the player in first place alone, as the list then stands at its top and Row1
        // is in sight to be tapped.
        if (c.scroll == 1.f) {
            // A chest tapped shows what it holds above itself; tapped again, the bubble goes.
            auto* tip = board->screenObject()->transform()->Find("ToolTip")->gameObject()->GetComponent<ToolTip>();
            ASSERT_NE(tip, nullptr);
            EXPECT_EQ(tip->currState(), ToolTip::State::Hidden);
            auto* item = CompetitionRows(board->screenObject())->Find("Row1")->gameObject()->GetComponent<CompetitionItem>();
            // The second place must carry a chest and its goods must not be empty, otherwise the
            // bubble below would have nothing to show.
            ASSERT_NE(item->chestType(), PresentType::None);
            const auto goods = Competition::GetRewardByChestType(*weekly, item->chestType());
            ASSERT_TRUE(goods && !goods->empty());
            ClickOn(board, "Frame/List/Rows/Row1/Chest");
            bed.Run(0.5f);
            EXPECT_EQ(tip->currState(), ToolTip::State::Shown);
            // The bubble has four plates, and those without goods are inactive. Six goods would
            // therefore still show 4 plates, two goods show 2.
            int plates = 0;
            for (int k = 0; k < 4; ++k) {
                engine::Transform* plate = tip->transform()->Find("Bubble/Plates/Plate" + std::to_string(k));
                if (!plate->gameObject()->activeSelf()) continue;
                ++plates;
                EXPECT_FALSE(plate->Find("Icon")->gameObject()->GetComponent<engine::Text>()->text().empty()) << k;
            }
            EXPECT_EQ(plates, static_cast<int>(std::min<std::size_t>(goods->size(), 4)));
            EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "/competition_chest_tip.png"));
            ClickOn(board, "Frame/List/Rows/Row1/Chest");
            bed.Run(0.5f);
            // Asks only that the bubble is no longer shown, since it may still be on its way out
            // after half a second.
            EXPECT_NE(tip->currState(), ToolTip::State::Shown);
        }
        ClickOn(board, "Frame/CloseButton");
        bed.Run(1.f);
        Competition::OnFinished(profile(), *weekly);
        weekly->Destroy();
    }
}

// Repeats the boards' bed on a landscape display. The size is set for the whole suite, before the
// first fixture object is made, so that the bed finds it already there.
class CompetitionBoardsLandscapeTest : public CompetitionBoardsTest {
public:
    static void SetUpTestSuite() {
        BedScreen().screenWidth = 960;
        BedScreen().screenHeight = 540;
    }
    // Default settings go back in, so suites that run afterwards get the usual display.
    static void TearDownTestSuite() { BedScreen() = engine::EngineSettings(); }
};

// On a landscape screen the board keeps its least height, stands inside the screen, and its list
// still opens at the player's row.
TEST_F(CompetitionBoardsLandscapeTest, TheWeeklyBoardStandsInsideALandscapeScreen) {
    ProfileEntity* weekly = MakeSeen(eCompetitionType::Long, State::Active, 0);
    ASSERT_TRUE(ShowCompetition::ShowWindowLong(nullptr));
    bed.Run(0.6f);
    IUIScreenController* board = Shown<UICompetitionBoardController>();
    ASSERT_NE(board, nullptr);
    engine::Canvas::ForceUpdateCanvases();
    auto* frame = static_cast<engine::RectTransform*>(board->screenObject()->transform()->Find("Frame"));
    // The ratio would allow just 450 here, so the board takes its least height, which is more than
    // the screen has pixels; the corners below show whether it was scaled to fit.
    EXPECT_NEAR(frame->rect().height, UICompetitionBoardController::kMinHeight, 0.01f);
    engine::Vector3 corners[4];
    frame->GetWorldCorners(corners);
    auto* canvas = frame->gameObject()->GetComponentInParent<engine::Canvas>();
    // Corners come in world space and go through the canvas's camera to pixels. Half a pixel each
    // way allows for rounding.
    for (const engine::Vector3& corner : corners) {
        const engine::Vector2 at = engine::RectTransformUtility::WorldToScreenPoint(canvas ? canvas->eventCamera() : nullptr, corner);
        EXPECT_GE(at.x, -0.5f);
        EXPECT_LE(at.x, 960.5f);
        EXPECT_GE(at.y, -0.5f);
        EXPECT_LE(at.y, 540.5f);
    }
    auto* scroll = board->screenObject()->transform()->Find("Frame/List")->gameObject()->GetComponent<engine::ScrollRect>();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.f, 0.01f) << "the last place at the bottom";
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 960, 540, testing::ScreensDir() + "/competition_board_landscape.png"));
    ClickOn(board, "Frame/CloseButton");
    bed.Run(1.f);
    Competition::OnFinished(profile(), *weekly);
    weekly->Destroy();
}

// Follows one board through two interruptions, the rules window and the end of the contest, with a
// callback that counts how often the waiting queue is released. It may run once, after everything
// has been closed.
TEST_F(CompetitionBoardsTest, TheWeeklyBoardGivesWayToItsRulesAndComesBackAndAContestEndingUnderItHandsOverItsChest) {
    // A score of 50 against the bots' 5 makes the player first, so there is a chest to hand over
    // when the contest ends.
    ProfileEntity* weekly = MakeSeen(eCompetitionType::Long, State::Active, 50);
    int continued = 0;
    ASSERT_TRUE(ShowCompetition::ShowWindowLong([&continued] { ++continued; }));
    bed.Run(0.6f);
    IUIScreenController* board = Shown<UICompetitionBoardController>();
    ASSERT_NE(board, nullptr);

    ClickOn(board, "Frame/InfoButton");
    bed.Run(0.6f);
    EXPECT_EQ(Shown<UICompetitionBoardController>(), nullptr) << "the board makes way";
    IUIScreenController* info = Shown<UICompetitionInfoController>();
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->screenObject()->transform()->Find("Frame/EndlessHearts")->gameObject()->activeSelf());
    ClickOn(info, "Frame/OkButton");
    bed.Run(0.6f);
    // The board is looked up again after its return, in case showing it made a new one.
    board = Shown<UICompetitionBoardController>();
    ASSERT_NE(board, nullptr) << "and comes back";
    // Stepping aside for the rules is not closing: if the callback ran here, the queue would go on
    // while the board is still up.
    EXPECT_EQ(continued, 0) << "the queue still waits for the board";

    weekly->ReplaceCompetitionState(State::Finished);
    Run(0.2f);
    EXPECT_FALSE(board->screenObject()->transform()->Find("Frame/InfoButton")->gameObject()->activeSelf());
    EXPECT_TRUE(board->IsVisible());
    // Nothing is clicked in these seconds; the finished contest has to close and hand over its
    // chest without the player.
    Run(3.f);
    EXPECT_EQ(weekly->competitionState().value, State::Closed) << "the result is handed over by itself";
    auto* present = engine::GameObject::FindObjectOfType<UIOpenPresentWindow>();
    ASSERT_TRUE(present && present->IsVisible());
    for (const std::string& source : RewardSources()) EXPECT_EQ(source, "big_competition");
    ClickOn(present, "Hint");
    bed.Run(3.f);
    // Exactly one call in all, although the board has been shown twice and the gift window closed
    // after it.
    EXPECT_EQ(continued, 1);
    Competition::OnFinished(profile(), *weekly);
    weekly->Destroy();
}

}  // namespace
}  // namespace qb
