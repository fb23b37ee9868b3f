#pragma once
// Small components for engine tests: Recorder writes every lifecycle call it gets to a journal.
#include <string>
#include <vector>

#include "engine/core/Core.h"

namespace testing_support {

std::vector<std::string>& Journal();

class Recorder : public engine::Component {
public:
    std::string label = "rec";
    bool keepAcrossLoads = false;
    int pings = 0;

    void Awake() override;
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override;
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    void Ping() { ++pings; Note("Ping"); }
    void SetLabel(std::string l) { label = std::move(l); }

    // Optional hook run at the start of Update (tests inject behaviour with it).
    std::function<void(Recorder&)> onUpdate;

    void Note(const std::string& what) { Journal().push_back(label + "." + what); }
};

class Linker : public engine::Component {
public:
    int number = 0;
    engine::Ref<Recorder> partner;
    engine::Ref<engine::GameObject> outside;
    std::vector<engine::Ref<engine::Transform>> points;
    int awakeNumber = -1;  // what Awake saw
    void Awake() override { awakeNumber = number; }
};

}  // namespace testing_support
