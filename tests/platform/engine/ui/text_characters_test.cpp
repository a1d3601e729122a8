// A label drawn character by character: the characters a per-character hook sees, and what it
// draws of them.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"

namespace qb::engine {
namespace {

// Counts the quads a label adds to a frame, with and without a per-character hook, and inspects
// the quads handed to that hook. The fixture puts one label under a canvas, and each count builds
// the scene afresh, which is also what runs the hook. A test must therefore draw once before it
// looks at what the hook recorded.
class TextCharactersTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* root = GameObject::Create("Canvas");
        root->AddComponent<RectTransform>();
        root->AddComponent<Canvas>();
        auto* go = GameObject::Create("Label", root->transform());
        go->AddComponent<RectTransform>()->sizeDelta({400.f, 100.f});
        label = go->AddComponent<Text>();
        label->fontSize(40.f);
    }
    /// The quads of one frame's drawing.
    int DrawnQuads() {
        // The sum covers every pass of the whole world, so it speaks for the label only while
        // nothing else is drawn.
        SceneRenderer scene;
        scene.Build(fx.world(), {540.f, 960.f});
        int n = 0;
        for (const DrawList& list : scene.passes()) n += static_cast<int>(list.size());
        return n;
    }

    HeadlessFixture fx;
    Text* label = nullptr;
};

TEST_F(TextCharactersTest, TheHookSeesEveryGlyphAndPictureInReadingOrderAndDrawsWhatItKeeps) {
    label->text("Ab c\xF0\x9F\x8D\x8E");  // spaces are no characters; the emoji is one
    EXPECT_EQ(label->characterCount(), 4);
    EXPECT_EQ(DrawnQuads(), 1) << "without a hook the label is one picture";

    std::vector<CharacterQuad> seen;
    label->characterModifier([&](std::vector<CharacterQuad>& quads) {
        // The copy is taken before the alpha is changed, so it holds all four quads although only
        // three are drawn.
        seen = quads;
        quads[1].alpha = 0;  // drawn without the second
    });
    EXPECT_EQ(DrawnQuads(), 3);
    // Stops the test on a wrong count, because the checks below index up to the third quad
    // directly.
    ASSERT_EQ(seen.size(), 4u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const CharacterQuad& q = seen[i];
        SCOPED_TRACE(i);
        EXPECT_GT(q.corners[1].x, q.corners[0].x) << "bottom edge left to right";
        EXPECT_GT(q.corners[3].y, q.corners[0].y) << "top above bottom";
        EXPECT_GE(q.uv.x, 0.f);
        EXPECT_LE(q.uv.xMax(), 1.001f);
        if (i > 0) {
            EXPECT_GE(q.corners[0].x, seen[i - 1].corners[1].x - 0.01f) << "after the one before";
        }
    }
    // Quads 0 and 1 are "A" and "b"; quad 2 is "c", as the space has no quad and shows only as a
    // gap.
    EXPECT_FLOAT_EQ(seen[0].corners[1].x, seen[1].corners[0].x) << "glyphs of one run touch";
    EXPECT_GT(seen[2].corners[0].x, seen[1].corners[1].x + 1.f) << "the space stands between";

    // Removing the hook brings back the single picture, and ends its use of the local vector it
    // captured by reference.
    label->characterModifier(nullptr);
    EXPECT_EQ(DrawnQuads(), 1);
}

}  // namespace
}  // namespace qb::engine
