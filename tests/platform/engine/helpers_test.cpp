// Engine-object helpers: lazy child walks, subtree lists, clearing children, copying components.
#include <gtest/gtest.h>

#include "platform/engine/helpers/engine_object_helpers.h"
#include "platform/engine/testing/headless_fixture.h"

namespace qb::engine {
namespace {

// Covers the helpers that walk, list, check, destroy and copy engine objects. Chest is the
// component used for copying: its copy list names kind and amount but leaves out secret, so a test
// can tell copied fields from untouched ones. The fixture keeps an engine alive for each test, and
// steps it where a deferred destruction has to take effect.
struct Chest : Behaviour {
    int kind = 0;
    int amount = 0;
    int secret = 0;  // not public in the game's sense: not copied
    QB_ENGINE_COPY_FIELDS(Chest, &Chest::kind, &Chest::amount)
};

class Helpers : public ::testing::Test {
protected:
    HeadlessFixture fx;
    GameObject* Child(GameObject* parent, const char* name) { return GameObject::Create(name, parent->transform()); }
    static std::vector<std::string> Names(const std::vector<Transform*>& ts) {
        std::vector<std::string> out;
        for (auto* t : ts) out.push_back(t->name());
        return out;
    }
};

TEST_F(Helpers, GetChildrenIsLazyAndRereadsTheChildCount) {
    GameObject* t = GameObject::Create("t");
    EXPECT_EQ(VmExtensions::GetChildren(t->transform()).begin(), VmExtensions::GetChildren(t->transform()).end());
    for (const char* n : {"a", "b", "c", "d"}) Child(t, n);
    std::vector<std::string> seen;
    // The walk goes by index and rereads the count. Destroying "a" at index 0 shifts "b" into its
    // place, so index 1 gives "c"; "e", added while at "d", is found at index 3.
    for (Transform* c : VmExtensions::GetChildren(t->transform())) {
        std::string name = c->name();
        seen.push_back(name);
        if (name == "a") Object::DestroyImmediate(c->gameObject());  // the walk skips "b"
        if (name == "d") Child(t, "e");                                // and sees "e"
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "c", "d", "e"}));
    auto seq = VmExtensions::GetChildren(t->transform());
    auto it = seq.begin();
    EXPECT_THROW(it.Reset(), NotSupportedException);
    EXPECT_EQ((*seq.begin())->name(), "b") << "a restarted walk begins at child 0";
}

TEST_F(Helpers, IsNullOrDestroyed) {
    GameObject* go = GameObject::Create("x");
    // The handle is made while the object is alive and can still be asked about it after
    // destruction, when the raw pointer must not be used.
    Handle<GameObject> h(go);
    int plain = 0;
    EXPECT_FALSE(VmExtensions::IsNullOrDestroyed(go));
    EXPECT_FALSE(VmExtensions::IsNullOrDestroyed(&plain));
    EXPECT_TRUE(VmExtensions::IsNullOrDestroyed(static_cast<int*>(nullptr)));
    Object::Destroy(go);
    // Destroy is deferred, so a frame has to pass before the check.
    fx.Step();
    EXPECT_TRUE(VmExtensions::IsNullOrDestroyed(h));
}

TEST_F(Helpers, GetChildrenReqursiveIsBreadthFirstAndSkipsInactiveSubtrees) {
    GameObject* t = GameObject::Create("t");
    GameObject* a = Child(t, "a");
    GameObject* c = Child(t, "c");
    Child(a, "a1");
    Child(c, "c1");
    // "a2" is created after "c1" but is listed before it: the order follows levels and parents,
    // not creation.
    Child(a, "a2");
    c->SetActive(false);
    // The first flag admits inactive objects. Without it "c" is left out together with its child
    // "c1", although "c1" was not switched off itself. The second flag puts the starting transform
    // at the front.
    EXPECT_EQ(Names(TransformExtensions::GetChildrenReqursive(t->transform(), false, false)),
              (std::vector<std::string>{"a", "a1", "a2"}));
    EXPECT_EQ(Names(TransformExtensions::GetChildrenReqursive(t->transform(), true, false)),
              (std::vector<std::string>{"a", "c", "a1", "a2", "c1"}));
    EXPECT_EQ(Names(TransformExtensions::GetChildrenReqursive(t->transform(), true, true)).front(), "t");
}

TEST_F(Helpers, DestroyChildrenGoesFromTheLastChild) {
    struct Note : Behaviour {
        std::vector<std::string>* log;
        void OnDestroy() override { log->push_back(name()); }
    };
    std::vector<std::string> log;
    GameObject* t = GameObject::Create("t");
    for (const char* n : {"1", "2", "3"}) Child(t, n)->AddComponent<Note>()->log = &log;
    // "2" is queued for destruction first. DestroyChildren then adds "3" and "1", working
    // backwards, and the step carries them out as 2, 3, 1.
    Object::Destroy(t->transform()->GetChild(1)->gameObject());
    TransformExtensions::DestroyChildren(t->transform());
    fx.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"2", "3", "1"})) << "the one already going keeps its place";
    EXPECT_EQ(t->transform()->childCount(), 0);
}

TEST_F(Helpers, CopyComponentOverwritesPublicFieldsWithoutAddingASecond) {
    GameObject* src = GameObject::Create("src");
    auto* s = src->AddComponent<Chest>();
    s->kind = 2;
    s->amount = 50;
    s->secret = 9;
    GameObject* dest = GameObject::Create("dest");
    auto* d = dest->AddComponent<Chest>();
    // Differs from the source's 9, so an unwanted copy of this field would show.
    d->secret = 1;
    Chest* out = GameObjectExtensions::CopyComponent(dest, s);
    EXPECT_EQ(out, d);
    EXPECT_EQ(dest->GetComponents<Chest>().size(), 1u);
    EXPECT_EQ(d->kind, 2);
    EXPECT_EQ(d->amount, 50);
    EXPECT_EQ(d->secret, 1);
    GameObject* empty = GameObject::Create("empty");
    Chest* added = GameObjectExtensions::CopyComponent(empty, s);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->amount, 50);
    // The newly added component keeps its own initial 0 for the field that isn't listed.
    EXPECT_EQ(added->secret, 0);
}

}  // namespace
}  // namespace qb::engine
