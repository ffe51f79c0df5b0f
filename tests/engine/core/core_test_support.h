// Shared fixture of the engine core tests: a fresh engine per test whose store lives in the
// build folder, a running scene with one layer, and helpers to step whole frames.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/tarnwick_engine.h"

namespace tw::testing {

constexpr double kFrame = 1.0 / 60.0;

// A layer that names itself like a screen class, so the log and dumps can tell scenes apart.
class NamedLayer : public Layer {
public:
    explicit NamedLayer(std::string name) : name_(std::move(name)) {}
    std::string className() const override { return name_; }

private:
    std::string name_;
};

// A node that leaves a mark in the draw list: a solid quad whose width is its id.
class MarkerNode : public Node {
public:
    explicit MarkerNode(float id) : id_(id) {}
    void drawContent(RenderList& out, const Affine& nodeToWindow) const override {
        DrawQuad q;
        q.transform = nodeToWindow;
        q.width = id_;
        q.height = 1;
        out.add(q);
    }

private:
    float id_;
};

class EngineTest : public ::testing::Test {
public:
    void SetUp() override { makeEngine(EngineSetup{}); }

    void makeEngine(EngineSetup setup) {
        engine_.reset();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& ch : name) {
            if (ch == '/') ch = '_';
        }
        if (!setup.storage) {
            setup.storage =
                std::make_unique<FileStorage>(std::string(TW_TEST_TMP_DIR) + "/core-store/" + name);
        }
        if (setup.assetsDir == "assets") setup.assetsDir = TW_TEST_TMP_DIR;
        engine_ = std::make_unique<Engine>(std::move(setup));
    }

    Director& director() { return engine_->director(); }
    EventLog& log() { return engine_->log(); }

    // A new scene holding one layer of the given class name.
    static RefPtr<Scene> sceneWithLayer(const std::string& name, NamedLayer** layerOut = nullptr) {
        auto scene = Scene::create();
        auto layer = makeRef<NamedLayer>(name);
        layer->init();
        scene->addChild(layer);
        if (layerOut) *layerOut = layer.get();
        return scene;
    }

    // Runs a scene with one layer and returns the layer.
    NamedLayer* runLayer(const std::string& name = "TestScreen") {
        NamedLayer* layer = nullptr;
        director().runWithScene(sceneWithLayer(name, &layer));
        return layer;
    }

    void frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) director().step(dt);
    }

    std::unique_ptr<Engine> engine_;
};

}  // namespace tw::testing
