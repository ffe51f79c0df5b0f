/*
 * Turns a particle description in plist form into a moving burst of textured quads. create reads
 * and parses the file, seeds the random state and fetches the picture; after that stepContent
 * emits particles from def_ and then ages and moves them, and drawContent makes one quad for each
 * that has a size. Particle positions are kept in the node's own space, so those already in flight
 * follow the node when it moves. All variation is drawn from rngState_ in sequence, so adding,
 * dropping or reordering a draw in emitOne changes everything that comes after it.
 */
#include "engine/core/particle_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <pugixml.hpp>

#include "engine/core/engine.h"
#include "engine/core/file_read.h"
#include "engine/core/image.h"
#include "engine/core/log.h"
#include "engine/core/render.h"

namespace tw {

namespace {

constexpr float kPi = 3.14159265358979323846f;
// Enough for any full-screen burst; a file asking for more is capped rather than trusted.
constexpr int kMaxParticlesCap = 10000;
// What all particles of one system may cover at their largest, in square design units: four
// screens of 768 x 1024. The game's bursts cover a few percent of it; 10 000 screen-sized
// particles would cost seconds a frame, so their count is cut until they fit.
constexpr double kMaxParticleArea = 4.0 * 768.0 * 1024.0;
// PCG32's stream selector; any odd constant works, this one is the generator's usual default.
constexpr uint64_t kPcgIncrement = 1442695040888963407ull;
constexpr uint64_t kPcgMultiplier = 6364136223846793005ull;

using Values = std::map<std::string, std::string>;

float number(const Values& v, const char* key, float fallback) {
    auto it = v.find(key);
    if (it == v.end()) return fallback;
    const char* text = it->second.c_str();
    char* end = nullptr;
    float value = std::strtof(text, &end);
    // Text that does not start with a number, and values too large for a float such as "1e50",
    // which strtof turns into infinity, give the fallback. Trailing text is ignored, so "12px"
    // reads as 12.
    if (end == text || !std::isfinite(value)) return fallback;
    return value;
}

Color4F color(const Values& v, const char* prefix, Color4F fallback) {
    const std::string p(prefix);
    // Each channel falls back on its own, so a file that gives only startColorRed keeps the
    // default green, blue and alpha.
    return Color4F{
        number(v, (p + "Red").c_str(), fallback.r), number(v, (p + "Green").c_str(), fallback.g),
        number(v, (p + "Blue").c_str(), fallback.b), number(v, (p + "Alpha").c_str(), fallback.a)};
}

float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

}  // namespace

ParticleDefinition parseParticlePlist(const std::string& xmlText) {
    ParticleDefinition def;
    pugi::xml_document doc;
    // The early returns here leave valid unset, and that is how create recognises a file it cannot
    // use.
    if (!doc.load_buffer(xmlText.data(), xmlText.size())) return def;
    pugi::xml_node plist = doc.child("plist");
    pugi::xml_node dict = plist.child("dict");
    if (!plist || !dict) return def;

    // A plist dictionary alternates <key> and a value element; booleans are empty <true/> or
    // <false/> elements, everything else carries its value as text.
    Values v;
    // Steps from key to key and takes the element right after each one as its value. When a key is
    // repeated, the last value wins.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        pugi::xml_node value = key.next_sibling();
        if (!value) break;
        const std::string type = value.name();
        if (type == "true" || type == "false") {
            v[key.text().get()] = type == "true" ? "1" : "0";
        } else {
            v[key.text().get()] = value.text().get();
        }
    }

    def.duration = number(v, "duration", def.duration);
    const float maxParticles = number(v, "maxParticles", 0.0f);
    // Clamped while still a float, because converting a value beyond the range of int is
    // undefined. Negative counts become 0 and fractions are cut off.
    def.maxParticles = static_cast<int>(std::clamp(maxParticles, 0.0f, float(kMaxParticlesCap)));
    def.lifespan = number(v, "particleLifespan", def.lifespan);
    def.lifespanVariance = number(v, "particleLifespanVariance", def.lifespanVariance);
    def.speed = number(v, "speed", def.speed);
    def.speedVariance = number(v, "speedVariance", def.speedVariance);
    def.angle = number(v, "angle", def.angle);
    def.angleVariance = number(v, "angleVariance", def.angleVariance);
    def.gravity = Vec2(number(v, "gravityx", 0.0f), number(v, "gravityy", 0.0f));
    def.sourcePositionVariance = Vec2(number(v, "sourcePositionVariancex", 0.0f),
                                      number(v, "sourcePositionVariancey", 0.0f));
    def.startSize = number(v, "startParticleSize", def.startSize);
    def.startSizeVariance = number(v, "startParticleSizeVariance", def.startSizeVariance);
    def.finishSize = number(v, "finishParticleSize", def.finishSize);
    def.finishSizeVariance = number(v, "finishParticleSizeVariance", def.finishSizeVariance);
    def.rotationStart = number(v, "rotationStart", def.rotationStart);
    def.rotationStartVariance = number(v, "rotationStartVariance", def.rotationStartVariance);
    def.rotationEnd = number(v, "rotationEnd", def.rotationEnd);
    def.rotationEndVariance = number(v, "rotationEndVariance", def.rotationEndVariance);
    def.startColor = color(v, "startColor", def.startColor);
    // A missing variance means none, so particles then start in exactly startColor.
    def.startColorVariance = color(v, "startColorVariance", Color4F{0, 0, 0, 0});
    def.finishColor = color(v, "finishColor", def.finishColor);
    def.finishColorVariance = color(v, "finishColorVariance", Color4F{0, 0, 0, 0});
    def.radialAcceleration = number(v, "radialAcceleration", 0.0f);
    def.radialAccelVariance = number(v, "radialAccelVariance", 0.0f);
    def.tangentialAcceleration = number(v, "tangentialAcceleration", 0.0f);
    def.tangentialAccelVariance = number(v, "tangentialAccelVariance", 0.0f);
    // The longest side a particle can have at either end of its life. The minimum of 1 keeps the
    // division below away from zero.
    const double largest =
        std::max({1.0, static_cast<double>(def.startSize) + std::fabs(def.startSizeVariance),
                  static_cast<double>(def.finishSize) + std::fabs(def.finishSizeVariance)});
    // Particles of size 64 cover 4096 square units each, and 3145728 / 4096 allows 768 of them. At
    // size 2048 the quotient is 0.75, which floors to 0 and is raised to 1, so one particle always
    // fits.
    const double fitting = std::max(1.0, std::floor(kMaxParticleArea / (largest * largest)));
    if (def.maxParticles > fitting) def.maxParticles = static_cast<int>(fitting);
    auto texture = v.find("textureFileName");
    if (texture != v.end()) def.textureFileName = texture->second;
    // Set only once every field has been filled in.
    def.valid = true;
    return def;
}

RefPtr<ParticleSystem> ParticleSystem::create(const std::string& plistFile) {
    auto system = makeRef<ParticleSystem>();
    system->fileName_ = plistFile;
    if (!hasEngine()) return system;

    Engine& eng = engine();
    system->rngState_ = eng.nextParticleSeed();
    std::string text;
    // A missing file, a folder or one too large all read as not Ok: the same warning below.
    if (readRegularFile(eng.textures().pathOf(plistFile), kTextAssetMaxBytes, text) ==
        ReadStatus::Ok) {
        system->def_ = parseParticlePlist(text);
    }
    // The caller still gets a node, not null, when the file is unusable; it returns before a
    // picture is fetched or emission is switched on.
    if (!system->def_.valid) {
        eng.log().warn(Warning::BadParticleFile, plistFile);
        return system;
    }
    const std::string& picture = system->def_.textureFileName;
    if (picture.empty()) {
        // Still a usable burst: the particles are drawn as plain coloured squares.
        eng.log().warn(Warning::BadParticleFile, plistFile + " has no textureFileName");
    } else if (!isAssetFolderName(picture)) {
        // The name comes from the file, so only its first 200 characters go into the log. The
        // burst still runs, with the placeholder as its picture.
        eng.log().warn(
            Warning::BadParticleFile,
            plistFile + " names a picture outside the asset folder: " + picture.substr(0, 200));
        system->texture_ = TextureCache::placeholder();
    } else {
        system->texture_ = eng.textures().acquire(system->def_.textureFileName);
    }
    // Emission stops at maxParticles, so this one allocation lasts for the life of the system.
    system->particles_.reserve(static_cast<size_t>(system->def_.maxParticles));
    system->active_ = true;
    return system;
}

ParticleSystem::ParticleSystem() { setAnchorPoint({0.5f, 0.5f}); }

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::stop() {
    // Ends emission only: particles already in flight keep moving in stepContent until their time
    // runs out.
    active_ = false;
    elapsed_ = 0.0f;
    emitCounter_ = 0.0f;
}

void ParticleSystem::restart() {
    // Unlike stop, this also drops the living particles. rngState_ is not reset, so the new burst
    // differs from the one before.
    particles_.clear();
    elapsed_ = 0.0f;
    emitCounter_ = 0.0f;
    // A system whose file could not be parsed stays off.
    active_ = def_.valid;
}

float ParticleSystem::randomMinus1To1() {
    // PCG32 (XSH RR): small, fast and the same on every platform.
    uint64_t old = rngState_;
    // Unsigned arithmetic wraps modulo 2^64, which the generator relies on. The output below is
    // made from the old state, not the new one.
    rngState_ = old * kPcgMultiplier + kPcgIncrement;
    auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // A rotation to the right by rot, which is 0 to 31. The mask turns a left shift of 32,
    // undefined for a 32-bit value, into 0 when rot is 0.
    uint32_t r = (xorShifted >> rot) | (xorShifted << ((32u - rot) & 31u));
    // An r of 0 gives -1 and 2147483648 gives 0. The largest r rounds to exactly 1 as a float, so
    // both ends of the range can occur.
    return static_cast<float>(static_cast<double>(r) / 4294967296.0 * 2.0 - 1.0);
}

void ParticleSystem::emitOne() {
    Particle p;
    p.pos = Vec2(def_.sourcePositionVariance.x * randomMinus1To1(),
                 def_.sourcePositionVariance.y * randomMinus1To1());
    // A lifespan of 1 with a variance of 0.5 gives lives from 0.5 to 1.5 seconds; a negative
    // result becomes 0.
    p.timeToLive = std::max(0.0f, def_.lifespan + def_.lifespanVariance * randomMinus1To1());

    Color4F start{clamp01(def_.startColor.r + def_.startColorVariance.r * randomMinus1To1()),
                  clamp01(def_.startColor.g + def_.startColorVariance.g * randomMinus1To1()),
                  clamp01(def_.startColor.b + def_.startColorVariance.b * randomMinus1To1()),
                  clamp01(def_.startColor.a + def_.startColorVariance.a * randomMinus1To1())};
    Color4F end{clamp01(def_.finishColor.r + def_.finishColorVariance.r * randomMinus1To1()),
                clamp01(def_.finishColor.g + def_.finishColorVariance.g * randomMinus1To1()),
                clamp01(def_.finishColor.b + def_.finishColorVariance.b * randomMinus1To1()),
                clamp01(def_.finishColor.a + def_.finishColorVariance.a * randomMinus1To1())};
    // Only keeps the divisions below from dividing by zero: a particle with no life is dropped by
    // the ageing pass of the same stepContent call.
    const float life = p.timeToLive > 0.0f ? p.timeToLive : 1.0f;
    p.color = start;
    // Rates are per second of life: alpha going from 1 to 0 over 2 seconds changes by -0.5 a
    // second.
    p.deltaColor = Color4F{(end.r - start.r) / life, (end.g - start.g) / life,
                           (end.b - start.b) / life, (end.a - start.a) / life};

    const float startSize =
        std::max(0.0f, def_.startSize + def_.startSizeVariance * randomMinus1To1());
    // The designer's convention: a finish size of -1 keeps the start size for the whole life.
    float endSize = startSize;
    // Only exactly -1 has this meaning; other negative sizes end up at 0 unless the variance lifts
    // them. Skipping the branch also skips one random draw.
    if (def_.finishSize != -1.0f) {
        endSize = std::max(0.0f, def_.finishSize + def_.finishSizeVariance * randomMinus1To1());
    }
    p.size = startSize;
    p.deltaSize = (endSize - startSize) / life;

    const float rotStart = def_.rotationStart + def_.rotationStartVariance * randomMinus1To1();
    const float rotEnd = def_.rotationEnd + def_.rotationEndVariance * randomMinus1To1();
    p.rotation = rotStart;
    p.deltaRotation = (rotEnd - rotStart) / life;

    // Degrees run counter-clockwise from the x axis, so 90 sends a particle straight up, whereas
    // the particle's own rotation is clockwise.
    const float angle = (def_.angle + def_.angleVariance * randomMinus1To1()) * kPi / 180.0f;
    // Not clamped: a variance larger than the speed can make it negative, and the particle then
    // flies the opposite way.
    const float speed = def_.speed + def_.speedVariance * randomMinus1To1();
    p.dir = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
    p.radialAccel = def_.radialAcceleration + def_.radialAccelVariance * randomMinus1To1();
    p.tangentialAccel =
        def_.tangentialAcceleration + def_.tangentialAccelVariance * randomMinus1To1();
    particles_.push_back(p);
}

Ticks ParticleSystem::contentTicksUntilChange() const {
    // Stays at 0 after emission ends until the last particle has died, so that a host sleeping on
    // this value does not freeze them in the air.
    return active_ || !particles_.empty() ? 0 : kForeverTicks;
}

void ParticleSystem::stepContent(float dtSeconds) {
    // Written as a negation so that NaN is turned away along with zero and negative time.
    if (!(dtSeconds > 0.0f)) return;
    const int maxParticles = def_.maxParticles;
    if (active_ && maxParticles > 0 && def_.lifespan > 0.0f) {
        // One particle every lifespan / maxParticles seconds keeps a steady stream of about
        // maxParticles alive at once.
        const float interval = def_.lifespan / static_cast<float>(maxParticles);
        // With a lifespan of 2 and 100 particles the interval is 0.02. A frame of 0.05 seconds
        // then emits two particles and carries 0.01 over to the next frame.
        emitCounter_ += dtSeconds;
        while (particleCount() < maxParticles && emitCounter_ > interval) {
            emitOne();
            emitCounter_ -= interval;
        }
        // Time spent full is not saved up for a later flood.
        if (emitCounter_ > interval) emitCounter_ = interval;
        elapsed_ += dtSeconds;
        // A negative duration never passes this test, so such a system emits until stop is called.
        if (def_.duration >= 0.0f && elapsed_ > def_.duration) {
            active_ = false;
        }
    }

    // Ageing and moving in one pass; the dead are squeezed out in place, keeping the order of
    // the living (drawing order stays stable) without allocating.
    size_t kept = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        // Particles emitted just above take part as well, so they have already aged and moved by
        // one full step when first drawn.
        Particle p = particles_[i];
        p.timeToLive -= dtSeconds;
        if (p.timeToLive <= 0.0f) continue;
        Vec2 radial;
        const float len = std::sqrt(p.pos.x * p.pos.x + p.pos.y * p.pos.y);
        // A particle exactly on the origin has no outward direction, so it gets only gravity, and
        // the division by zero is avoided.
        if (len > 0.0f) radial = Vec2(p.pos.x / len, p.pos.y / len);
        // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
        const Vec2 tangential = Vec2(-radial.y, radial.x) * p.tangentialAccel;
        const Vec2 accel = radial * p.radialAccel + tangential + def_.gravity;
        // Velocity changes before position, so the move uses the new velocity. From rest, with
        // gravity -100 and a step of 0.1, dir.y becomes -10 and the particle drops by 1.
        p.dir = p.dir + accel * dtSeconds;
        p.pos = p.pos + p.dir * dtSeconds;
        p.color.r += p.deltaColor.r * dtSeconds;
        p.color.g += p.deltaColor.g * dtSeconds;
        p.color.b += p.deltaColor.b * dtSeconds;
        p.color.a += p.deltaColor.a * dtSeconds;
        // A particle that has shrunk to 0 lives on unseen and still counts towards maxParticles.
        p.size = std::max(0.0f, p.size + p.deltaSize * dtSeconds);
        p.rotation += p.deltaRotation * dtSeconds;
        // kept never exceeds i, so a write cannot overwrite a particle that has yet to be read.
        particles_[kept++] = p;
    }
    particles_.resize(kept);
}

void ParticleSystem::drawContent(RenderList& out, const Affine& nodeToWindow) const {
    // Without a picture the quad is one unit square, so the scale in the transform is simply
    // p.size.
    const float texW = texture_ ? static_cast<float>(texture_->width) : 1.0f;
    const float texH = texture_ ? static_cast<float>(texture_->height) : 1.0f;
    const float nodeAlpha = opacity() / 255.0f;
    for (const Particle& p : particles_) {
        if (p.size <= 0.0f) continue;
        DrawQuad quad;
        quad.image = texture_.get();
        // Centred on the particle, p.size design units square, turned clockwise by rotation.
        quad.transform = nodeToWindow * Affine::translation(p.pos.x, p.pos.y) *
                         Affine::rotationClockwise(p.rotation) *
                         Affine::scaling(p.size / texW, p.size / texH) *
                         Affine::translation(-texW * 0.5f, -texH * 0.5f);
        // Given in picture pixels, to match the transform: a picture 64 wide is centred to
        // -32..32, and size 32 scales it by 0.5 to -16..16.
        quad.width = texW;
        quad.height = texH;
        // Colours drift without limits while stepping and are clamped only here. Node opacity
        // scales alpha alone: 0.5 at opacity 51 gives 0.5 * 0.2 = 0.1. The node's own tint is not
        // applied.
        quad.color = Color4F{clamp01(p.color.r), clamp01(p.color.g), clamp01(p.color.b),
                             clamp01(p.color.a) * nodeAlpha};
        out.add(quad);
    }
}

}  // namespace tw
