// The behaviour lifecycle, driven through the real frame loop.
#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace {
using Calls = std::vector<std::string>;

// Calls of one label, in order.
Calls of(const Calls& all, const std::string& label) {
    // Entries read "label:call". Matching the label together with its colon at position 0 keeps
    // "x" from picking up a longer label that starts with x, and the extra 1 skips the colon:
    // "x:awake" gives "awake".
    Calls out;
    for (auto& c : all)
        if (c.rfind(label + ":", 0) == 0) out.push_back(c.substr(label.size() + 1));
    return out;
}

struct LifecycleCase {
    const char* name;
    std::function<void(Scene&, Calls&)> build; // builds the scene; the recorder of interest is "x"
    std::function<void(Engine&)> play;         // frames and changes after the load
    Calls expected;                            // the calls "x" got, in order
};

class Lifecycle : public testing::TestWithParam<LifecycleCase> {};

TEST_P(Lifecycle, CallsInOrder) {
    const LifecycleCase& c = GetParam();
    auto e = makeEngine();
    Calls calls;
    loadScene(*e, [&](Scene& s) { c.build(s, calls); });
    c.play(*e);
    EXPECT_EQ(of(calls, "x"), c.expected);
}

Recorder* find(Engine& e, const char* obj) {
    return e.scene().findPath(obj)->getComponent<Recorder>();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Lifecycle,
    testing::Values(
        LifecycleCase{"EnabledInScene",
                      [](Scene& s, Calls& c) { record(s.createObject("A"), "x", c); },
                      [](Engine& e) { e.runFrames(2); },
                      {"awake", "onEnable", "start", "update", "lateUpdate", "update", "lateUpdate"}},
        LifecycleCase{"DisabledInSceneGetsOnlyAwake",
                      [](Scene& s, Calls& c) {
                          auto g = std::make_unique<GameObject>("A");
                          auto r = std::make_unique<Recorder>();
                          r->label = "x";
                          r->out = &c;
                          r->setEnabled(false);
                          g->addComponent(std::move(r));
                          s.adopt(std::move(g));
                      },
                      [](Engine& e) { e.runFrames(2); },
                      {"awake"}},
        LifecycleCase{"DisabledThenEnabledStartsNextFrame",
                      [](Scene& s, Calls& c) { record(s.createObject("A"), "x", c)->setEnabled(false); },
                      [](Engine& e) {
                          e.runFrames(1);
                          find(e, "A")->setEnabled(true);
                          e.runFrames(1);
                      },
                      {"awake", "onEnable", "onDisable", "onEnable", "start", "update", "lateUpdate"}},
        LifecycleCase{"InactiveObjectActivatedLater",
                      [](Scene& s, Calls& c) {
                          auto g = std::make_unique<GameObject>("A");
                          g->setActive(false);
                          GameObject* a = s.adopt(std::move(g));
                          record(a, "x", c);
                      },
                      [](Engine& e) {
                          e.runFrames(2);
                          e.scene().findPath("A")->setActive(true);
                          e.runFrames(1);
                      },
                      {"awake", "onEnable", "start", "update", "lateUpdate"}},
        LifecycleCase{"EnabledAndDisabledRepeatedlyAwakesAndStartsOnce",
                      [](Scene& s, Calls& c) { record(s.createObject("A"), "x", c); },
                      [](Engine& e) {
                          e.runFrames(1);
                          Recorder* r = find(e, "A");
                          r->setEnabled(false);
                          r->setEnabled(true);
                          r->setEnabled(false);
                          e.runFrames(1);
                          r->setEnabled(true);
                          e.scene().findPath("A")->setActive(false);
                          e.scene().findPath("A")->setActive(true);
                          e.runFrames(1);
                      },
                      {"awake", "onEnable", "start", "update", "lateUpdate", "onDisable", "onEnable",
                       "onDisable", "onEnable", "onDisable", "onEnable", "update", "lateUpdate"}},
        LifecycleCase{"CreatedDuringUpdateStartsNextFrame",
                      [](Scene& s, Calls& c) {
                          Recorder* maker = record(s.createObject("Maker"), "maker", c);
                          maker->onUpdate = [&c](Recorder& self) {
                              if (self.scene().findPath("A")) return;
                              record(self.scene().createObject("A"), "x", c);
                          };
                      },
                      [](Engine& e) {
                          e.runFrames(1);
                          EXPECT_NE(e.scene().findPath("A"), nullptr);
                          e.runFrames(1);
                      },
                      {"awake", "onEnable", "start", "update", "lateUpdate"}},
        LifecycleCase{"CreatedAndRemovedInOneUpdateNeverStarts",
                      [](Scene& s, Calls& c) {
                          Recorder* maker = record(s.createObject("Maker"), "maker", c);
                          maker->onUpdate = [&c](Recorder& self) {
                              if (self.scene().time().frameCount() != 1) return;
                              GameObject* a = self.scene().createObject("A");
                              record(a, "x", c);
                              self.scene().remove(a);
                              record(self.scene().createObject("B"), "y", c); // starts next frame
                          };
                      },
                      [](Engine& e) { e.runFrames(3); },
                      {"awake", "onEnable", "onDisable"}},
        LifecycleCase{"DisabledDuringAnotherUpdateMissesThatUpdate",
                      [](Scene& s, Calls& c) {
                          Recorder* first = record(s.createObject("First"), "first", c);
                          record(s.createObject("A"), "x", c);
                          first->onUpdate = [](Recorder& self) {
                              if (self.scene().time().frameCount() == 2)
                                  self.scene().findPath("A")->setActive(false);
                          };
                      },
                      [](Engine& e) { e.runFrames(3); },
                      {"awake", "onEnable", "start", "update", "lateUpdate", "onDisable"}},
        LifecycleCase{"RemovedDuringUpdateStillRunsThatFrame",
                      [](Scene& s, Calls& c) {
                          Recorder* first = record(s.createObject("First"), "first", c);
                          record(s.createObject("A"), "x", c);
                          first->onUpdate = [](Recorder& self) {
                              if (self.scene().time().frameCount() == 1)
                                  self.scene().remove(self.scene().findPath("A"));
                          };
                      },
                      [](Engine& e) {
                          e.runFrames(1);
                          EXPECT_EQ(e.scene().findPath("A"), nullptr);
                          e.runFrames(1);
                      },
                      {"awake", "onEnable", "start", "update", "lateUpdate", "onDisable"}}),
    [](const testing::TestParamInfo<LifecycleCase>& i) { return std::string(i.param.name); });

TEST(LifecycleOrder, ACopiedTreeAwakesParentsFirstThenEnables) {
    auto e = makeEngine();
    Calls calls;
    loadScene(*e, [](Scene&) {});
    // Makes a recorder that belongs to no object yet, so a whole tree can be prepared before any
    // scene knows of it.
    auto recorder = [&](const char* label) {
        auto r = std::make_unique<Recorder>();
        r->label = label;
        r->out = &calls;
        return r;
    };
    auto root = std::make_unique<GameObject>("P");
    root->addComponent(recorder("p"));
    GameObject* child = root->addChild(std::make_unique<GameObject>("C"));
    child->addComponent(recorder("c"));
    auto off = recorder("off");
    // Disabled inside the template; the copy must carry this over, which shows as an awake without
    // an onEnable.
    off->setEnabled(false);
    child->addComponent(std::move(off));
    GameObject* tmpl = e->scene().storeTemplate(std::move(root));
    EXPECT_TRUE(calls.empty()); // a stored template has no lifecycle

    e->scene().instantiate(*tmpl);
    // Both phases finish inside instantiate, before any frame. Every awake in the tree comes
    // before the first onEnable, so an onEnable may rely on its relatives being awake.
    EXPECT_EQ(calls, (Calls{"p:awake", "c:awake", "off:awake", "p:onEnable", "c:onEnable"}));
    calls.clear();
    e->runFrames(1);
    // Each phase goes through all behaviours before the next begins: both starts, both updates,
    // then both lateUpdates. The disabled one takes part in none.
    EXPECT_EQ(calls, (Calls{"p:start", "c:start", "p:update", "c:update", "p:lateUpdate", "c:lateUpdate"}));
}

TEST(LifecycleOrder, DeactivatingAParentDisablesChildrenAndReactivatingEnables) {
    auto e = makeEngine();
    Calls calls;
    loadScene(*e, [&](Scene& s) {
        GameObject* p = s.createObject("P");
        GameObject* c = s.createObject("C", p);
        record(p, "p", calls);
        record(c, "c", calls);
    });
    e->runFrames(1);
    // Drops the calls from the load and the first frame, so that only the switching is compared.
    calls.clear();
    GameObject* p = e->scene().findPath("P");
    p->setActive(false);
    EXPECT_FALSE(e->scene().findPath("P/C")->activeInHierarchy());
    // The child's own flag stays set while its parent is off; that is why it comes back by itself
    // when the parent does.
    EXPECT_TRUE(e->scene().findPath("P/C")->activeSelf());
    e->runFrames(1);
    p->setActive(true);
    // The frame in between adds no calls, and no frame follows the reactivation, so the list holds
    // just the four switches, parent before child each time.
    EXPECT_EQ(calls, (Calls{"p:onDisable", "c:onDisable", "p:onEnable", "c:onEnable"}));
}

TEST(Removal, DelayedRemovalFallsDueAtTheEndOfItsFrame) {
    auto e = makeEngine();
    Calls calls;
    loadScene(*e, [&](Scene& s) { record(s.createObject("A"), "x", calls); });
    GameObject* a = e->scene().findPath("A");
    // The handle tells whether the object still exists; the plain pointer must not be used after
    // the removal.
    Ref<GameObject> ref(a);
    e->scene().remove(a, 0.5f);
    e->scene().remove(a, 2.0f); // asking again keeps the earlier time
    // 29/60 is about 0.483, still short of the half second.
    e->runFrames(29);           // t = 29/60 < 0.5
    EXPECT_TRUE(ref);
    EXPECT_TRUE(ref->removalPending());
    e->runFrames(1); // t = 0.5: removed at the end of this frame, after its update
    EXPECT_FALSE(ref);
    EXPECT_EQ(calls.back(), "x:onDisable");
    // The last update phase comes before onDisable, so the object lived through its final frame in
    // full.
    EXPECT_EQ(calls[calls.size() - 2], "x:lateUpdate");
    EXPECT_EQ(e->scene().objectCount(), 0u);
}

TEST(Removal, RemovingAComponentLeavesTheObject) {
    auto e = makeEngine();
    Calls calls;
    loadScene(*e, [&](Scene& s) { record(s.createObject("A"), "x", calls); });
    GameObject* a = e->scene().findPath("A");
    Ref<Recorder> r(a->getComponent<Recorder>());
    e->scene().remove(r.get());
    // The component is still there until the end of the frame, so the handle gives the same
    // pointer again and the second request changes nothing.
    e->scene().remove(r.get()); // twice is harmless
    e->runFrames(1);
    EXPECT_FALSE(r);
    // Only the component went; the object stays in the scene, so its pointer can still be used
    // here.
    EXPECT_EQ(a->getComponent<Recorder>(), nullptr);
    EXPECT_EQ(of(calls, "x").back(), "onDisable");
    e->runFrames(1); // nothing more reaches it
    // Had the removed component been updated again, the last entry would be "update" or
    // "lateUpdate".
    EXPECT_EQ(of(calls, "x").back(), "onDisable");
}

TEST(Removal, RemovalDuringOnDisableOfAnotherRemovalIsDueTheSameFrame) {
    struct Chain : Behaviour {
        Ref<GameObject> next;
        void onDisable() override {
            if (next) scene().remove(next.get());
        }
    };
    auto e = makeEngine();
    loadScene(*e, [&](Scene& s) {
        GameObject* a = s.createObject("A");
        GameObject* b = s.createObject("B");
        a->addComponent<Chain>()->next = b;
    });
    e->scene().remove(e->scene().findPath("A"));
    e->runFrames(1);
    EXPECT_EQ(e->scene().objectCount(), 0u);
}

TEST(LifecycleOrder, BehavioursStartOnceInTheOrderTheyWereFirstEnabled) {
    // Switched off and on again before the first frame, A keeps its first place and starts once.
    auto e = makeEngine();
    Calls calls;
    loadScene(*e, [&](Scene& s) {
        Recorder* a = record(s.createObject("A"), "a", calls);
        record(s.createObject("B"), "b", calls);
        a->setEnabled(false);
        a->setEnabled(true);
        record(s.createObject("C"), "c", calls);
        a->setEnabled(false);
        a->setEnabled(true);
    });
    e->runFrames(3);
    Calls starts;
    for (const std::string& c : calls)
        if (c.ends_with(":start")) starts.push_back(c);
    EXPECT_EQ(starts, (Calls{"a:start", "b:start", "c:start"}));
}
} // namespace
