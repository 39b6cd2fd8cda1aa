// Scene objects: hierarchy, transforms, finding, handles, templates.
#include "engine/internal/FieldValue.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace {
// Builds small object trees and checks that a change to one object shows correctly through its
// parents, children, handles and copies. Tests that need a scene make their own engine and start
// from an empty or tiny scene, so object and error counts can be stated exactly. Marker supplies
// the component to find, copy and set by name, with one plain value and two references. Positions
// are compared through this helper, within a tolerance on each axis, because rotations leave small
// float errors.
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct Marker : Behaviour {
    int value = 0;
    Ref<GameObject> target;
    Ref<Marker> peer;
    static void describe(Describe<Marker>& d) {
        d.name("Marker")
            .field("value", &Marker::value)
            .field("target", &Marker::target)
            .field("peer", &Marker::peer);
    }
};

// The scene's lists by tag follow objects made, retagged and removed, in the order they came in;
// its count of structure changes moves with each such change and with names and parents.
TEST(SceneTags, ListsFollowObjectsMadeRetaggedAndRemoved) {
    auto e = makeEngine();
    Scene& s = loadScene(*e, [](Scene&) {});
    auto list = [&](const std::string& tag) {
        std::vector<std::string> out;
        if (auto it = s.tagLists().find(tag); it != s.tagLists().end())
            for (GameObject* g : it->second)
                out.push_back(g->name());
        return out;
    };
    uint64_t changes = s.structureChanges();
    GameObject* a = s.createObject("A");
    GameObject* b = s.createObject("B");
    GameObject* c = s.createObject("C");
    EXPECT_GT(s.structureChanges(), changes);
    a->setTag("Obj Mine");
    c->setTag("Obj Mine");
    b->setTag("Shark");
    EXPECT_EQ(list("Obj Mine"), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(list("Shark"), (std::vector<std::string>{"B"}));
    EXPECT_TRUE(list("Untagged").empty()) << "the untagged are listed nowhere";
    c->setTag("Shark");
    EXPECT_EQ(list("Obj Mine"), (std::vector<std::string>{"A"}));
    EXPECT_EQ(list("Shark"), (std::vector<std::string>{"B", "C"}));
    changes = s.structureChanges();
    c->setParent(a);
    EXPECT_GT(s.structureChanges(), changes);
    changes = s.structureChanges();
    b->setName("Bee");
    EXPECT_GT(s.structureChanges(), changes);
    s.remove(a); // and with it C, its child now
    e->runFrames(1);
    EXPECT_TRUE(list("Obj Mine").empty());
    EXPECT_EQ(list("Shark"), (std::vector<std::string>{"Bee"}));
}

TEST(Euler, AnglesComeBackInRange) {
    struct Case {
        Vec3 in, out;
    };
    for (const Case& c : {Case{{0, 0, 0}, {0, 0, 0}}, Case{{0, 90, 0}, {0, 90, 0}},
                          Case{{0, -90, 0}, {0, 270, 0}}, Case{{30, 45, 60}, {30, 45, 60}},
                          Case{{-10, 370, -30}, {350, 10, 330}}, Case{{90, 0, 0}, {90, 0, 0}}}) {
        Vec3 e = Quat::euler(c.in).eulerAngles();
        for (float v : {e.x, e.y, e.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
        expectNear(e, c.out, 1e-2f);
    }
    // A quarter turn about y turns forward to the right (left-handed, y up).
    expectNear(Quat::euler(0, 90, 0) * Vec3::forward(), Vec3::right());
}

TEST(Hierarchy, WorldAndLocalTransformsAndReparenting) {
    auto e = makeEngine();
    Scene& s = loadScene(*e, [](Scene&) {});
    GameObject* p = s.createObject("P");
    p->setLocalPosition({10, 0, 0});
    p->setLocalEulerAngles({0, 90, 0});
    p->setLocalScale({2, 2, 2});
    GameObject* c = s.createObject("C", p);
    c->setLocalPosition({0, 0, 1});
    // Scale, then turn, then move: (0, 0, 1) doubles to (0, 0, 2), the quarter turn makes it (2,
    // 0, 0), and P's position adds 10.
    expectNear(c->position(), {12, 0, 0});
    expectNear(c->forward(), Vec3::right());
    c->setPosition({10, 5, 0});
    // The same path backwards: (10, 5, 0) less P's (10, 0, 0) is (0, 5, 0), which the turn about y
    // leaves alone and the scale halves to 2.5.
    expectNear(c->localPosition(), {0, 2.5f, 0});

    // Keeping the world placement: moving to the root keeps where it is.
    c->setParent(nullptr, true);
    expectNear(c->position(), {10, 5, 0});
    // C's own scale was 1 under a parent scaled by 2; at the root it has to take on the 2 itself
    // to look the same.
    expectNear(c->lossyScale(), {2, 2, 2});
    EXPECT_EQ(s.roots().size(), 2u);
    // Not keeping it: the local values carry over under the new parent.
    c->setParent(p, false);
    expectNear(c->localPosition(), {10, 5, 0});
    EXPECT_EQ(p->child(0), c);
    // An index past the last child gives null, so callers can probe without knowing the count.
    EXPECT_EQ(p->child(1), nullptr);
    // A parent cannot move under its own child.
    p->setParent(c);
    // The refused move leaves P at the root and logs one error; carrying it out would close the
    // tree into a loop.
    EXPECT_EQ(p->parent(), nullptr);
    EXPECT_EQ(e->log().errorCount(), 1);
}

TEST(Hierarchy, ActiveThroughParentsAndFinding) {
    auto e = makeEngine();
    Scene& s = loadScene(*e, [](Scene& s) {
        GameObject* a = s.createObject("A");
        GameObject* b = s.createObject("B", a);
        s.createObject("C", b)->addComponent<Marker>()->value = 7;
        s.createObject("D", a);
    });
    GameObject* a = s.findPath("A");
    EXPECT_EQ(a->child(1)->name(), "D");
    EXPECT_EQ(a->findChild("B/C")->path(), "A/B/C");
    EXPECT_EQ(s.find("C"), s.findPath("A/B/C"));
    EXPECT_EQ(s.findObjectOfType<Marker>()->value, 7);
    EXPECT_EQ(a->getComponentInChildren<Marker>()->value, 7);
    EXPECT_EQ(s.findPath("A/B/C")->getComponentInParent<Marker>()->value, 7);

    s.findPath("A/B")->setActive(false);
    EXPECT_FALSE(s.findPath("A/B/C")->activeInHierarchy());
    EXPECT_TRUE(s.findPath("A/B/C")->activeSelf());
    EXPECT_EQ(s.find("C"), nullptr);         // finding by name sees active objects only
    EXPECT_NE(s.findPath("A/B/C"), nullptr); // a path finds any
    EXPECT_EQ(s.findObjectOfType<Marker>(), nullptr);
    EXPECT_NE(s.findObjectOfType<Marker>(true), nullptr);
}

TEST(Hierarchy, ComponentsAreFoundByKindAsOftenAsAsked) {
    // The kind of each class of component is worked out once and kept: every later lookup must
    // still answer as the class hierarchy does, for classes met in any order.
    auto e = makeEngine();
    Scene& s = loadScene(*e, [](Scene&) {});
    GameObject* label = s.createObject("Label");
    Text* text = label->addComponent<Text>();
    RectTransform* rect = label->addComponent<RectTransform>();
    GameObject* rock = s.createObject("Rock");
    SphereCollider* sphere = rock->addComponent<SphereCollider>();
    BoxCollider* box = rock->addComponent<BoxCollider>();
    Image* image = rock->addComponent<Image>();
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(label->getComponent<Graphic>(), text);
        EXPECT_EQ(label->getComponent<RectTransform>(), rect);
        EXPECT_EQ(label->getComponent<Collider>(), nullptr);
        EXPECT_EQ(rock->getComponent<Collider>(), sphere);
        EXPECT_EQ(rock->getComponents<Collider>(), (std::vector<Collider*>{sphere, box}));
        EXPECT_EQ(rock->getComponent<BoxCollider>(), box);
        EXPECT_EQ(rock->getComponent<Graphic>(), image);
        EXPECT_EQ(rock->getComponent<Text>(), nullptr);
        EXPECT_EQ(rock->getComponent<Tintable>(), image); // a mixin, not a kind of component
        EXPECT_EQ(label->getComponent<Component>(), text);
    }
}

TEST(Handles, ReadNullOnceTheTargetIsDestroyed) {
    auto e = makeEngine();
    Scene& s = loadScene(*e, [](Scene&) {});
    GameObject* g = s.createObject("G");
    Ref<GameObject> rg(g);
    Ref<Marker> rm(g->addComponent<Marker>());
    s.remove(g);
    EXPECT_TRUE(rg); // still there until the end of the frame
    e->runFrames(1);
    EXPECT_FALSE(rg);
    // Destroying the object takes its components along, so a handle to one of them reads null as
    // well.
    EXPECT_FALSE(rm);
    // A new object in the recycled slot is not reached through the old handle.
    GameObject* h = s.createObject("H");
    EXPECT_FALSE(rg);
    EXPECT_NE(rg.get(), h);
}

TEST(Templates, CopiesPointIntoTheCopyAndKeepOutsideReferences) {
    auto e = makeEngine();
    Scene& s = loadScene(*e, [](Scene&) {});
    GameObject* outside = s.createObject("Outside");

    // The tree is put together outside the scene and handed over whole; storeTemplate takes
    // ownership, and root is empty afterwards.
    auto root = std::make_unique<GameObject>("Ball");
    root->setTag("Cannon");
    root->setLayer(3);
    GameObject* kid = root->addChild(std::make_unique<GameObject>("Shadow"));
    kid->setLocalPosition({0, -1, 0});
    Marker* m = root->addComponent<Marker>();
    Marker* km = kid->addComponent<Marker>();
    // These two references point inside the template and must be redirected in each copy, while
    // the child's reference to Outside must stay as it is.
    m->target = kid;
    m->peer = km;
    km->target = outside;
    GameObject* tmpl = s.storeTemplate(std::move(root));

    GameObject* a = s.instantiate(*tmpl, Vec3{5, 6, 7}, Quat::euler(0, 180, 0));
    GameObject* b = s.instantiate(*tmpl, outside);
    for (GameObject* copy : {a, b}) {
        Marker* cm = copy->getComponent<Marker>();
        EXPECT_EQ(copy->tag(), "Cannon");
        EXPECT_EQ(copy->layer(), 3);
        // Each copy must point at its own child; without redirecting, both would still refer to
        // the template's.
        EXPECT_EQ(cm->target.get(), copy->child(0));
        EXPECT_EQ(cm->peer.get(), copy->child(0)->getComponent<Marker>());
        EXPECT_EQ(copy->child(0)->getComponent<Marker>()->target.get(), outside);
    }
    expectNear(a->position(), {5, 6, 7});
    // The child hangs one below its parent, and a half turn about y does not change that: 6 - 1 =
    // 5.
    expectNear(a->child(0)->position(), {5, 5, 7});
    EXPECT_EQ(b->parent(), outside);
    // Outside plus two copies of two objects each; the stored template is not counted.
    EXPECT_EQ(s.objectCount(), 5u);
    EXPECT_EQ(tmpl->scene(), nullptr);
}

TEST(Operations, CalledByNameOnEveryBehaviourThatHasIt) {
    struct Counter : Behaviour {
        int hits = 0;
        float last = 0;
        std::string text;
        void hit() { ++hits; }
        void add(int n) { hits += n; }
        void set(float f) { last = f; }
        void say(std::string t) { text = std::move(t); }
        static void describe(Describe<Counter>& d) {
            d.name("Counter")
                .op("hit", &Counter::hit)
                .op("add", &Counter::add)
                .op("set", &Counter::set)
                .op("say", &Counter::say);
        }
    };
    auto e = makeEngine();
    Scene& s = loadScene(*e, [](Scene&) {});
    GameObject* g = s.createObject("G");
    Counter* a = g->addComponent<Counter>();
    Counter* b = g->addComponent<Counter>();
    b->setEnabled(false); // operations reach disabled behaviours too
    EXPECT_TRUE(g->call("hit"));
    EXPECT_TRUE(s.callOperation("G", "add", "3"));
    EXPECT_TRUE(s.callOperation("G", "set", "2.5"));
    EXPECT_TRUE(g->call("say", OpArg{std::string("hi")}));
    EXPECT_EQ(a->hits, 4);
    EXPECT_EQ(b->hits, 4);
    EXPECT_FLOAT_EQ(a->last, 2.5f);
    EXPECT_EQ(b->text, "hi");
    EXPECT_FALSE(s.callOperation("G", "add", "three")); // logged, not called
    EXPECT_FALSE(s.callOperation("G", "missing", ""));
    EXPECT_FALSE(s.callOperation("Nowhere", "hit", ""));
    EXPECT_EQ(a->hits, 4);
    EXPECT_EQ(e->log().errorCount(), 5); // two behaviours refuse "three", then missing, then nowhere
}

} // namespace

// Classes that name a component without saying so, read back from the compiler's own names as the
// C++ library's demangler reads them; what is not such a class keeps the compiler's text.
class PlainNamedThing {};
namespace outer::inner {
class NestedNamedThing {};
} // namespace outer::inner
template <class T> class TemplatedThing {};

namespace {
class HiddenThing {};

TEST(TypeNames, ComeBackAsTheClassIsWritten) {
    struct Case {
        const std::type_info& type;
        std::string name;
    } cases[] = {{typeid(PlainNamedThing), "PlainNamedThing"},
                 {typeid(outer::inner::NestedNamedThing), "outer::inner::NestedNamedThing"},
                 {typeid(HiddenThing), "(anonymous namespace)::HiddenThing"},
                 {typeid(Marker), "(anonymous namespace)::Marker"},
                 {typeid(TemplatedThing<int>), typeid(TemplatedThing<int>).name()}};
    for (const Case& c : cases)
        EXPECT_EQ(demangledTypeName(c.type), c.name) << c.type.name();
}

TEST(Fields, SetThroughTheRegistryWithTheirKinds) {
    const TypeDesc& t = TypeDesc::of<Marker>();
    EXPECT_EQ(t.name, "Marker");
    Marker m;
    ASSERT_NE(t.field("value"), nullptr);
    EXPECT_TRUE(t.field("value")->set(m, FieldValue(12)));
    EXPECT_EQ(m.value, 12);
    EXPECT_FALSE(t.field("value")->set(m, FieldValue("twelve")));
    // Two to the 40th does not fit an int of 32 bits; the set is refused instead of cutting the
    // number short.
    EXPECT_FALSE(t.field("value")->set(m, FieldValue(int64_t{1} << 40))); // out of range for an int
    EXPECT_EQ(t.field("peer")->kind, FieldKind::Component);
    EXPECT_EQ(t.field("peer")->componentType().name, "Marker");
    GameObject g("G");
    EXPECT_TRUE(t.field("target")->set(m, FieldValue(&g)));
    EXPECT_EQ(m.target.get(), &g);
    Registry r;
    r.add<Marker>();
    // The registry hands out the very description that of() returns, so types can be compared by
    // address.
    EXPECT_EQ(r.find("Marker"), &t);
    auto made = t.make();
    EXPECT_EQ(&made->type(), &t);
}
} // namespace
