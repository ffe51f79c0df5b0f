// A particle file as a screen uses it: read, parsed and turned into an emitter that runs for
// two seconds of frames, drawn now and then with its texture.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/file_read.h"
#include "engine/core/image.h"
#include "engine/core/particle_system.h"
#include "engine/core/render.h"
#include "engine/headless/png_writer.h"
#include "engine/headless/software_rasterizer.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr int kMaxParticles = 10000;  // what a file may ask for at most
constexpr int kFrames = 120;

tw::Engine& fuzzEngine() {
    static tw::Engine* engine = [] {
        tw::Framebuffer spark(8, 8);
        for (size_t i = 0; i < spark.rgba.size(); ++i) spark.rgba[i] = static_cast<uint8_t>(i * 7);
        tw::writePng(tw::fuzz::scratchFolder() + "/spark.png", spark);
        tw::EngineSetup setup;
        setup.assetsDir = tw::fuzz::scratchFolder();
        setup.storage = std::make_unique<tw::fuzz::MemoryStorage>("{}");
        return new tw::Engine(std::move(setup));
    }();
    return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > tw::kTextAssetMaxBytes) return -1;
    tw::Engine& engine = fuzzEngine();
    engine.makeCurrent();

    const tw::ParticleDefinition parsed =
        tw::parseParticlePlist(std::string(reinterpret_cast<const char*>(data), size));
    tw::fuzz::require(parsed.maxParticles >= 0 && parsed.maxParticles <= kMaxParticles,
                      "a file's particle count is capped");

    tw::fuzz::writeScratchFile("burst.plist", data, size);
    auto system = tw::ParticleSystem::create("burst.plist");
    tw::fuzz::require(system->definition().valid == parsed.valid,
                      "the file reads as its text parses");
    tw::fuzz::require(system->isActive() == parsed.valid, "only a usable file emits");
    if (parsed.valid && !parsed.textureFileName.empty() &&
        !tw::isAssetFolderName(parsed.textureFileName)) {
        tw::fuzz::require(engine.textures().cachedCount() == 0,
                          "a picture named outside the asset folder is never read");
    }
    tw::Framebuffer frame(64, 64);
    for (int i = 1; i <= kFrames; ++i) {
        system->stepContent(1.0f / 60.0f);
        tw::fuzz::require(system->particleCount() <= system->definition().maxParticles,
                          "an emitter keeps to its particle count");
        if (i % 40 == 0) {
            tw::RenderList list;
            system->drawContent(list, tw::Affine::translation(32, 32));
            tw::rasterize(list, frame);
        }
    }
    // The picture cache keeps what the file named; it stays within its budget by itself, but a
    // fresh cache per input keeps one input's pictures from changing the next one's run.
    engine.textures().clear();
    return 0;
}
