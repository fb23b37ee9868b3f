// Scene data: what loads, and the one clear error for each kind of mistake.
#include <gtest/gtest.h>

#include <limits>

#include "engine/data/Event.h"
#include "engine/data/Reflect.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestComponents.h"

using namespace engine;
using testing_support::Linker;
using testing_support::Recorder;
using testing_support::ScratchDir;

namespace data_test {

// Loads small scenes through a real Engine and checks the resulting objects, or the first error
// logged when the content is wrong. Everything declares fields of many kinds, with Mood and Tuning
// as its enum and nested record, and the SKY_ macros tie those members to JSON keys. The Loader
// fixture writes a content folder around the scene text, builds the engine on it and loads scene
// 0. One test follows a full scene into its fields, events and template instance; the
// parameterised LoaderErrors cases each break one thing; the last two tests cover the largest
// float and a huge key.
enum class Mood { Calm, Wild };
// The numbers are given by hand and must agree with the enumerators above. The names are what
// scene data writes and what the error for an unknown name lists, as in "Calm, Wild".
SKY_ENUM(Mood, {"Calm", 0}, {"Wild", 1})

struct Tuning {
    float torque = 0;
    AnimationCurve curve;
    std::vector<int> gears;
};
// The strings are the JSON keys and also build the path in errors: a bad second gear is reported
// as Everything.tuning.gears[1].
SKY_RECORD(Tuning) {
    t.Field("torque", &Tuning::torque);
    t.Field("curve", &Tuning::curve);
    t.Field("gears", &Tuning::gears);
}

class Everything : public Component {
public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string text;
    Mood mood = Mood::Calm;
    Vector3 offset;
    Quaternion turn;
    Color tint;
    LayerMask mask;
    Tuning tuning;
    // Given in data as an object path such as "Root/Arm", and loaded as that object's Transform.
    Ref<Transform> target;
    // Given as {"template": name}, so it refers to the template itself and not to an object in the
    // scene.
    Ref<GameObject> prefab;
    Event<> clicked;
    // Passes a float, yet the test binds it to SetLabel, which takes a string; the "arg" in the
    // data supplies that string.
    Event<float> changed;
};
SKY_COMPONENT(Everything, Component) {
    t.Field("flag", &Everything::flag);
    t.Field("count", &Everything::count);
    t.Field("speed", &Everything::speed);
    t.Field("text", &Everything::text);
    t.Field("mood", &Everything::mood);
    t.Field("offset", &Everything::offset);
    t.Field("turn", &Everything::turn);
    t.Field("tint", &Everything::tint);
    t.Field("mask", &Everything::mask);
    t.Field("tuning", &Everything::tuning);
    t.Field("target", &Everything::target);
    t.Field("prefab", &Everything::prefab);
    t.Field("clicked", &Everything::clicked);
    t.Field("changed", &Everything::changed);
}

}  // namespace data_test

namespace {

using data_test::Everything;

const char* kBuild = R"({"scenes": [{"name": "S", "path": "scenes/S.json"}]})";
// Ties the name Vehicle to layer 8, which the full scene then uses both as a layer and as bit 8 of
// a mask.
const char* kTags = R"({"tags": ["Bike"], "layers": {"8": "Vehicle"}})";

class Loader : public ::testing::Test {
protected:
    // The capture starts before any Engine exists, so whatever is logged while one is built and
    // loads is kept.
    void SetUp() override { log = std::make_unique<LogCapture>(); }
    void TearDown() override {
        // The engine goes first, so the capture is still there for anything logged while it shuts
        // down.
        engine.reset();
        log.reset();
    }
    // Writes all the content before building the Engine on that folder, then returns whether the
    // scene loaded. Call it once per test: on a second call the new Engine would be built while
    // the old one still exists, because the assignment releases the old one last.
    bool LoadScene(const std::string& sceneJson) {
        dir.Write("build.json", kBuild);
        dir.Write("tags.json", kTags);
        // Carries a Recorder with a label and a child named Other, so an instance has both a
        // component and a child to override.
        dir.Write("templates/Pair.json", R"({"name": "Pair", "components": [{"type": "Recorder", "label": "in-template"}],
                                             "children": [{"name": "Other"}]})");
        dir.Write("scenes/S.json", sceneJson);
        EngineOptions options;
        options.contentDir = dir.path();
        engine = std::make_unique<Engine>(options);
        return engine->LoadSceneNow(0);
    }
    // Declared before the engine and so destroyed after it, which keeps the content folder in
    // place for the engine's whole life.
    ScratchDir dir{"loader"};
    std::unique_ptr<LogCapture> log;
    std::unique_ptr<Engine> engine;
};

TEST_F(Loader, EveryKindOfFieldLoads) {
    ASSERT_TRUE(LoadScene(R"({"objects": [
      {"name": "Root", "tag": "Bike", "layer": "Vehicle", "position": [1, 2, 3], "rotation": [0, 90, 0],
       "components": [
         {"type": "Everything", "flag": true, "count": 4, "speed": 2.5, "text": "hi", "mood": "Wild",
          "offset": {"x": 1, "z": -1}, "turn": [0, 0, 90], "tint": "#FF000080", "mask": ["Vehicle", "Default"],
          "tuning": {"torque": 300, "curve": [[0, 0], [1, 10]], "gears": [1, 2, 3]},
          "target": "Root/Arm", "prefab": {"template": "Pair"},
          "clicked": [{"target": "Root/Arm", "op": "Ping"}],
          "changed": [{"target": "Root/Arm", "op": "SetLabel", "arg": "changed"}]}
       ],
       "children": [{"name": "Arm", "components": [{"type": "Recorder", "label": "arm"}]},
                    {"template": "Pair", "name": "Inst", "position": [0, 0, 5],
                     "components": [{"type": "Recorder", "label": "overridden"}],
                     "overrides": {"Other": {"active": false}}}]}
    ]})")) << log->Dump();
    GameObject* root = GameObject::Find("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag(), "Bike");
    EXPECT_EQ(root->layer(), 8);
    auto* e = root->GetComponent<Everything>();
    EXPECT_TRUE(e->flag);
    EXPECT_EQ(e->count, 4);
    EXPECT_FLOAT_EQ(e->speed, 2.5f);
    EXPECT_EQ(e->text, "hi");
    EXPECT_EQ(e->mood, data_test::Mood::Wild);
    // The data gives only x and z; the missing y keeps 0.
    EXPECT_TRUE(e->offset == Vector3(1, 0, -1));
    // The last two hex digits of #FF000080 are the alpha: 0x80 is 128 of 255.
    EXPECT_NEAR(e->tint.a, 128.0f / 255.0f, 1e-3f);
    // Vehicle is layer 8 and Default is layer 0, giving bits 8 and 0, or 257.
    EXPECT_EQ(e->mask.value, (1u << 8) | 1u);
    EXPECT_FLOAT_EQ(e->tuning.torque, 300);
    EXPECT_NEAR(e->tuning.curve.Evaluate(0.5f), 5.0f, 1e-4f);  // two bare keys make a straight line
    EXPECT_EQ(e->tuning.gears, (std::vector<int>{1, 2, 3}));
    ASSERT_TRUE(e->target);
    EXPECT_EQ(e->target->gameObject().name(), "Arm");
    ASSERT_TRUE(e->prefab);
    EXPECT_TRUE(e->prefab->IsTemplate());

    auto* arm = GameObject::Find("Root/Arm")->GetComponent<Recorder>();
    e->clicked.Invoke();
    EXPECT_EQ(arm->pings, 1);
    // The label becomes the fixed "arg" from the data; the 0.5 passed here does not reach it.
    e->changed.Invoke(0.5f);
    EXPECT_EQ(arm->label, "changed");

    // The template instance took its overrides; its own component was changed, not doubled.
    Transform* inst = root->transform().Find("Inst");
    ASSERT_NE(inst, nullptr);
    // A second Recorder here would mean that the instance's component entry was added beside the
    // template's instead of being merged into it.
    EXPECT_EQ(inst->gameObject().GetComponents<Recorder>().size(), 1u);
    EXPECT_EQ(inst->gameObject().GetComponent<Recorder>()->label, "overridden");
    EXPECT_FALSE(inst->Find("Other")->gameObject().activeSelf());
    // The turn about y carries the local offset (0, 0, 5) to (5, 0, 0), and the root's position
    // (1, 2, 3) makes that (6, 2, 3).
    EXPECT_LT(Vector3::Distance(inst->position(), Vector3(6, 2, 3)), 1e-4f);  // the root turned 90 degrees
    EXPECT_EQ(log->Count(LogLevel::Error), 0) << log->Dump();
}

// One broken scene, the line of the fault within S.json, and the pieces of text that must all
// appear in the first error.
struct BadCase {
    const char* what;
    const char* scene;
    int line;
    std::vector<std::string> fragments;
};

// Takes the parameter through WithParamInterface because Loader already derives from Test;
// TestWithParam would bring in a second Test base.
class LoaderErrors : public Loader, public ::testing::WithParamInterface<BadCase> {};

TEST_P(LoaderErrors, StopTheLoadWithOneErrorNamingFileLineObjectAndField) {
    const BadCase& c = GetParam();
    EXPECT_FALSE(LoadScene(c.scene));
    // At least one and not exactly one: a further error can follow to say that the scene failed.
    // The checks below read the first, which describes the content.
    ASSERT_GE(log->Count(LogLevel::Error), 1) << c.what;
    const std::string first = log->Entries().front().message;
    EXPECT_NE(first.find("S.json:" + std::to_string(c.line) + ":"), std::string::npos) << first;
    for (const auto& f : c.fragments) EXPECT_NE(first.find(f), std::string::npos) << c.what << "\n" << first;
    // Nothing half-loaded remains.
    EXPECT_EQ(GameObject::Find("Root"), nullptr) << c.what;
    // Counts objects under any name, since a leftover child or template instance would slip past
    // the search for Root.
    int objects = 0;
    engine->ForEachObject([&](GameObject&) { ++objects; });
    EXPECT_EQ(objects, 0) << c.what;
}

// The line is that of the faulty entry and not of the object around it, so the texts spread over
// several lines to tell these apart. A "." refers to the object that holds the component: in one
// case it lacks the Recorder that is asked for, in others it has one and only the operation or its
// argument is wrong. Indexes count from 0, so 2.5 in [1, 2.5] is gears[1]. 1e400 already fails as
// a double, whereas 1e39 is a valid double and fails only at the float field.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoaderErrors,
    ::testing::Values(
        BadCase{"misspelt field", "{\"objects\": [{\"name\": \"Root\",\n \"components\": [{\"type\": \"Recorder\",\n \"lable\": \"x\"}]}]}", 3,
                {"object 'Root'", "Recorder", "unknown field 'lable'", "did you mean 'label'"}},
        BadCase{"unknown type", "{\"objects\": [{\"name\": \"Root\",\n \"components\": [{\"type\": \"Recordr\"}]}]}", 2,
                {"unknown component type 'Recordr'", "Recorder"}},
        BadCase{"wrong value type", "{\"objects\": [{\"name\": \"Root\", \"children\": [{\"name\": \"Kid\",\n\n \"components\": [{\"type\": \"Linker\", \"number\": \"seven\"}]}]}]}", 3,
                {"object 'Root/Kid'", "Linker.number", "expected an integer"}},
        BadCase{"dangling reference", "{\"objects\": [{\"name\": \"Root\",\n \"components\": [{\"type\": \"Linker\",\n \"partner\": \"Root/Nobody\"}]}]}", 3,
                {"Linker.partner", "no object at path 'Root/Nobody'"}},
        BadCase{"reference to the wrong kind", "{\"objects\": [{\"name\": \"Root\", \"components\": [{\"type\": \"Linker\",\n \"partner\": \".\"}]}]}", 2,
                {"Linker.partner", "has no Recorder component"}},
        BadCase{"unknown operation", "{\"objects\": [{\"name\": \"Root\", \"components\": [{\"type\": \"Recorder\"}, {\"type\": \"Everything\",\n \"clicked\": [{\"target\": \".\", \"op\": \"Pong\"}]}]}]}", 2,
                {"Everything.clicked[0]", "no operation 'Pong'"}},
        BadCase{"operation argument of the wrong type", "{\"objects\": [{\"name\": \"Root\", \"components\": [{\"type\": \"Recorder\"}, {\"type\": \"Everything\",\n \"clicked\": [{\"target\": \".\", \"op\": \"SetLabel\", \"arg\": 3}]}]}]}", 2,
                {"Everything.clicked[0]", "takes a string"}},
        BadCase{"unknown enum name", "{\"objects\": [{\"name\": \"Root\", \"components\": [{\"type\": \"Everything\",\n\n\n \"mood\": \"Sleepy\"}]}]}", 4,
                {"Everything.mood", "'Sleepy' is not a Mood", "Calm, Wild"}},
        BadCase{"nested record field", "{\"objects\": [{\"name\": \"Root\", \"components\": [{\"type\": \"Everything\",\n \"tuning\": {\"torque\": 1,\n \"gears\": [1, 2.5]}}]}]}", 3,
                {"Everything.tuning.gears[1]", "whole number"}},
        BadCase{"unknown tag", "{\"objects\": [{\"name\": \"Root\",\n \"tag\": \"Boat\"}]}", 2, {"object 'Root'", "tag 'Boat' is not defined"}},
        BadCase{"unknown object key", "{\"objects\": [{\"name\": \"Root\",\n \"positon\": [0, 0, 0]}]}", 2, {"unknown object key 'positon'", "position"}},
        BadCase{"missing template", "{\"objects\": [{\"name\": \"Root\"},\n {\"template\": \"Nope\"}]}", 2, {"no template named 'Nope'"}},
        BadCase{"duplicate key", "{\"objects\": [{\"name\": \"Root\", \"components\": [{\"type\": \"Linker\",\n \"number\": 1,\n \"number\": 2}]}]}", 3,
                {"duplicate key \"number\""}},
        BadCase{"broken JSON", "{\"objects\": [{\"name\": \"Root\",\n \"components\": [}]}", 2, {"invalid JSON"}},
        BadCase{"number past a double", "{\"objects\": [{\"name\": \"Root\", \"components\": [{\"type\": \"Everything\",\n \"speed\": 1e400}]}]}", 2,
                {"number 1e400 is too large"}},
        BadCase{"number past a float", "{\"objects\": [{\"name\": \"Root\", \"components\": [{\"type\": \"Everything\",\n \"speed\": 1e39}]}]}", 2,
                {"Everything.speed", "number out of range"}},
        BadCase{"key given twice as different kinds", "{\"objects\": [{\"name\": \"Root\", \"children\": [{\"name\": \"A\"}],\n \"children\": 3}]}", 2,
                {"duplicate key \"children\" (first on line 1)"}}),
    [](const ::testing::TestParamInfo<BadCase>& param) {
        // "misspelt field" becomes misspelt_field, so two labels that differ only in spaces or
        // punctuation would collide.
        std::string name = param.param.what;
        for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// Generators write the largest float as 3.4028235e+38, a shade above it as a double.
TEST_F(Loader, TheLargestFloatAsWrittenOutLoads) {
    ASSERT_TRUE(LoadScene(R"({"objects": [{"name": "Root", "components": [{"type": "Everything",
        "speed": -3.4028235e+38, "offset": [3.4028235e+38, 0, 0]}]}]})"))
        << log->Dump();
    auto* e = GameObject::Find("Root")->GetComponent<Everything>();
    // Exact equality: the value must land on the limit itself and not become infinite. The 1e39
    // case above shows that the leeway for such rounding stays narrow.
    EXPECT_EQ(e->speed, std::numeric_limits<float>::lowest());
    EXPECT_EQ(e->offset.x, std::numeric_limits<float>::max());
}

TEST_F(Loader, AHugeUnknownKeyIsQuotedInShortAndNotMatchedAgainstTheNames) {
    // Ten million characters, so a search for similar names over the whole key would cost a great
    // deal of time, and quoting it in full would swamp the log.
    const std::string key(10'000'000, 'q');
    EXPECT_FALSE(LoadScene("{\"objects\": [{\"name\": \"Root\",\n \"" + key + "\": 1}]}"));
    ASSERT_EQ(log->Count(LogLevel::Error), 2) << "the content error and the failed scene";
    const std::string& error = log->Entries().front().message;
    EXPECT_LT(error.size(), 400u);
    EXPECT_NE(error.find("S.json:2:"), std::string::npos) << error;
    EXPECT_NE(error.find("unknown object key 'qqqq"), std::string::npos) << error;
    EXPECT_NE(error.find("(10000000 bytes)"), std::string::npos) << error;
    // A plain misspelling such as 'lable' does get a suggestion; a key of this size must get none.
    EXPECT_EQ(error.find("did you mean"), std::string::npos) << error;
}

}  // namespace
