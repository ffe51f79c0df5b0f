// A particle emitter loaded from a particle-designer .plist (gravity mode): duration, emission
// rate (maxParticles / particleLifespan), life, speed, angle, gravity, source position variance,
// start/end size and colour with variances, rotation, texture file name. Particles live in the
// emitter's own coordinates, so moving the emitter moves its burst. Its random numbers come from
// its own generator seeded from the engine's seed, so particles never change the game's draws.
// A missing or broken file gives an emitter that emits nothing and logs one warning.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"

namespace tw {

struct Image;

struct ParticleDefinition {
    float duration = -1.0f;  // -1: emits forever
    int maxParticles = 0;
    float lifespan = 1.0f, lifespanVariance = 0.0f;
    float speed = 0.0f, speedVariance = 0.0f;
    float angle = 90.0f, angleVariance = 0.0f;  // degrees, counter-clockwise from +x
    Vec2 gravity;
    Vec2 sourcePositionVariance;
    float startSize = 10.0f, startSizeVariance = 0.0f;
    float finishSize = 10.0f, finishSizeVariance = 0.0f;
    float rotationStart = 0.0f, rotationStartVariance = 0.0f;
    float rotationEnd = 0.0f, rotationEndVariance = 0.0f;
    Color4F startColor, startColorVariance, finishColor, finishColorVariance;
    float radialAcceleration = 0.0f, radialAccelVariance = 0.0f;
    float tangentialAcceleration = 0.0f, tangentialAccelVariance = 0.0f;
    std::string textureFileName;
    bool valid = false;
};

// Parses the plist text; valid == false when it is not a usable definition.
ParticleDefinition parseParticlePlist(const std::string& xmlText);

class ParticleSystem : public Node {
public:
    static RefPtr<ParticleSystem> create(const std::string& plistFile);
    ParticleSystem();
    ~ParticleSystem() override;
    // Stops emitting; living particles fade out their life.
    void stop();
    // Clears all particles and starts emitting again from the beginning.
    void restart();
    bool isActive() const { return active_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const ParticleDefinition& definition() const { return def_; }
    const std::string& fileName() const { return fileName_; }

    const char* kind() const override { return "ParticleSystem"; }
    void stepContent(float dtSeconds) override;
    Ticks contentTicksUntilChange() const override;
    void drawContent(RenderList& out, const Affine& nodeToWindow) const override;

private:
    struct Particle {
        Vec2 pos, dir;
        float radialAccel = 0, tangentialAccel = 0;
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
    };
    float randomMinus1To1();
    void emitOne();

    std::string fileName_;
    ParticleDefinition def_;
    std::shared_ptr<const Image> texture_;  // held, so the cache keeps it
    std::vector<Particle> particles_;
    bool active_ = false;
    float elapsed_ = 0.0f;
    float emitCounter_ = 0.0f;
    uint64_t rngState_ = 0;
};

}  // namespace tw
