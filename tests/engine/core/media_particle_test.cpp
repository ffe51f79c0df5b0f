/*
 * Checks particle emitters from the property-list text to the quads they draw. The tests build
 * that text from a key/value map, and either parse it directly or write it to a scratch asset
 * folder and create an emitter by file name while an engine is alive. Emitters are then stepped by
 * hand at 60 frames per second, so expected counts, positions and sizes follow from frame numbers.
 * Warnings gather in the engine's log, which makes the number and order of creations within a test
 * part of what is checked.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <map>

#include "engine/core/engine.h"
#include "engine/core/image.h"
#include "engine/core/log.h"
#include "engine/core/particle_system.h"
#include "engine/core/render.h"
#include "tests/engine/core/media_test_support.h"

namespace tw {
namespace {

using testing::makeScratchFolder;
using testing::writeFile;
using testing::writeSolidPng;

// Values go into the XML unescaped, so they must not contain markup characters. Keys come out in
// sorted order because the map is sorted, not in the order a test lists them.
std::string plist(const std::map<std::string, std::string>& values) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\"><dict>\n";
    for (const auto& [key, value] : values) {
        text += "  <key>" + key + "</key>";
        // The tag follows from the key or the spelling of the value: the texture name becomes a
        // string, "20" an integer and "2.0" a real. A texture name has to be caught first, because
        // "dot.png" contains a dot and would otherwise be written as a real.
        if (key == "textureFileName") {
            text += "<string>" + value + "</string>\n";
        } else if (value.find('.') == std::string::npos) {
            text += "<integer>" + value + "</integer>\n";
        } else {
            text += "<real>" + value + "</real>\n";
        }
    }
    return text + "</dict></plist>\n";
}

// A steady fountain: 20 particles living 2 s each, one every 0.1 s, moving right at 100/s.
std::map<std::string, std::string> fountain() {
    // The map is returned by value, so a test can change or erase one key of its own copy and
    // leave the rest steady. It names no variance, gravity or rotation, which lets the tests below
    // compute exact paths and sizes.
    return {
        {"maxParticles", "20"},
        {"particleLifespan", "2.0"},
        {"speed", "100.0"},
        {"angle", "0.0"},
        {"duration", "-1.0"},
        {"startParticleSize", "16.0"},
        {"finishParticleSize", "4.0"},
        {"textureFileName", "dot.png"},
        {"startColorRed", "1.0"},
        {"startColorGreen", "0.5"},
        {"startColorBlue", "0.25"},
        {"startColorAlpha", "1.0"},
        {"finishColorRed", "1.0"},
        {"finishColorGreen", "0.5"},
        {"finishColorBlue", "0.25"},
        {"finishColorAlpha", "1.0"},
    };
}

// Holds the asset folder and the engine reading from it. The engine pointer is empty until the
// constructor body assigns it, because the texture and the fountain file are written first. Being
// declared last, the engine is destroyed before the folder name.
class ParticleTest : public ::testing::Test {
protected:
    ParticleTest() : dir_(makeScratchFolder("particles")) {
        writeSolidPng(dir_ + "/dot.png", 8, 8, 0xFFFFFFFFu);
        writeFile(dir_ + "/fountain.plist", plist(fountain()));
        engine_ = makeEngine(42);
    }
    // Every engine made here shares the same folder and differs only in its seed, so a test can
    // replace its engine and still find the files it wrote.
    std::unique_ptr<Engine> makeEngine(uint64_t seed) {
        EngineSetup s;
        s.assetsDir = dir_;
        s.seed = seed;
        return std::make_unique<Engine>(std::move(s));
    }
    // Steps only the emitter itself, without running the engine: 60 frames are one second, and
    // with the fountain about ten births.
    static void run(ParticleSystem& system, int frames) {
        for (int i = 0; i < frames; ++i) system.stepContent(1.0f / 60.0f);
    }
    std::string dir_;
    std::unique_ptr<Engine> engine_;
};

// Each value differs from its neighbours where a mix-up is likely, such as gravity 5 and -800 or
// spread 384 and 12, so swapped axes or swapped base and variance would show.
TEST(ParticlePlist, ReadsTheDesignerKeysAndDefaultsWhatIsMissing) {
    const ParticleDefinition def = parseParticlePlist(plist({
        {"duration", "0.5"},
        {"maxParticles", "150"},
        {"particleLifespan", "1.25"},
        {"particleLifespanVariance", "0.5"},
        {"speed", "300.0"},
        {"speedVariance", "40.0"},
        {"angle", "270.0"},
        {"angleVariance", "360.0"},
        {"gravityx", "5.0"},
        {"gravityy", "-800.0"},
        {"sourcePositionVariancex", "384.0"},
        {"sourcePositionVariancey", "12.0"},
        {"startParticleSize", "30.0"},
        {"startParticleSizeVariance", "6.0"},
        {"finishParticleSize", "-1.0"},
        {"rotationStart", "10.0"},
        {"rotationEndVariance", "90.0"},
        {"startColorRed", "0.75"},
        {"startColorAlpha", "0.5"},
        {"finishColorVarianceBlue", "0.25"},
        {"textureFileName", "white_star.png"},
    }));
    ASSERT_TRUE(def.valid);
    EXPECT_FLOAT_EQ(def.duration, 0.5f);
    EXPECT_EQ(def.maxParticles, 150);
    EXPECT_FLOAT_EQ(def.lifespan, 1.25f);
    EXPECT_FLOAT_EQ(def.lifespanVariance, 0.5f);
    EXPECT_FLOAT_EQ(def.speed, 300.0f);
    EXPECT_FLOAT_EQ(def.speedVariance, 40.0f);
    EXPECT_FLOAT_EQ(def.angle, 270.0f);
    EXPECT_FLOAT_EQ(def.angleVariance, 360.0f);
    EXPECT_EQ(def.gravity, Vec2(5.0f, -800.0f));
    EXPECT_EQ(def.sourcePositionVariance, Vec2(384.0f, 12.0f));
    EXPECT_FLOAT_EQ(def.startSize, 30.0f);
    EXPECT_FLOAT_EQ(def.startSizeVariance, 6.0f);
    EXPECT_FLOAT_EQ(def.finishSize, -1.0f);
    EXPECT_FLOAT_EQ(def.rotationStart, 10.0f);
    EXPECT_FLOAT_EQ(def.rotationEndVariance, 90.0f);
    EXPECT_FLOAT_EQ(def.startColor.r, 0.75f);
    EXPECT_FLOAT_EQ(def.startColor.a, 0.5f);
    EXPECT_FLOAT_EQ(def.finishColorVariance.b, 0.25f);
    EXPECT_EQ(def.textureFileName, "white_star.png");
    // Not in the file: the defaults.
    const ParticleDefinition defaults;
    // Comparing with a freshly constructed definition, not with literals, ties a missing key to
    // whatever the struct's initial values are. Colour channels fall back one by one: red and
    // alpha of the start colour were read above, green was not.
    EXPECT_FLOAT_EQ(def.finishSizeVariance, defaults.finishSizeVariance);
    EXPECT_FLOAT_EQ(def.rotationEnd, defaults.rotationEnd);
    EXPECT_FLOAT_EQ(def.startColor.g, defaults.startColor.g);
    EXPECT_FLOAT_EQ(def.finishColor.a, defaults.finishColor.a);
    EXPECT_FLOAT_EQ(def.startColorVariance.r, 0.0f);
    EXPECT_FLOAT_EQ(def.radialAcceleration, 0.0f);

    // An empty dictionary is still a valid file. It asks for zero particles and has the endless
    // duration of -1, so validity alone does not mean that anything will be emitted.
    const ParticleDefinition empty = parseParticlePlist(plist({}));
    EXPECT_TRUE(empty.valid);
    EXPECT_EQ(empty.maxParticles, 0);
    EXPECT_FLOAT_EQ(empty.duration, -1.0f);
    EXPECT_FLOAT_EQ(empty.lifespan, defaults.lifespan);
    EXPECT_TRUE(empty.textureFileName.empty());
}

// Separates two kinds of bad input: a broken structure makes the whole definition invalid, while
// an unreadable number costs only its own field.
TEST(ParticlePlist, RejectsWhatIsNotAPlistDictionaryAndIgnoresBadNumbers) {
    const char* broken[] = {
        "",
        "<plist><dict><key>maxParticles</key><integer>5</integer>",  // cut off
        "<dict><key>maxParticles</key><integer>5</integer></dict>",  // no plist root
        "<plist version=\"1.0\"><array><integer>5</integer></array></plist>",
        "this is not xml at all",
    };
    for (const char* text : broken) {
        EXPECT_FALSE(parseParticlePlist(text).valid) << text;
    }
    // The ".0" endings make the helper write these two as reals. Not-a-number and a value too
    // large for a float must both give way to the defaults, 0 for speed and 1 for lifespan, since
    // either would spoil later arithmetic.
    const ParticleDefinition odd = parseParticlePlist(plist({
        {"maxParticles", "lots"},
        {"speed", "nan.0"},
        {"particleLifespan", "1e999.0"},
    }));
    EXPECT_TRUE(odd.valid);
    EXPECT_EQ(odd.maxParticles, 0);
    EXPECT_FLOAT_EQ(odd.speed, 0.0f);
    EXPECT_FLOAT_EQ(odd.lifespan, 1.0f);
    // The count has a ceiling of its own, 10000, apart from the area budget tested next.
    EXPECT_EQ(parseParticlePlist(plist({{"maxParticles", "99999999"}})).maxParticles, 10000);
}

// All particles of a system at their largest may cover four screens of 768 x 1024: a file
// asking for 10 000 screen-sized ones gets a handful, the game's own bursts keep their count.
TEST(ParticleCap, TheCountIsCutToWhatFitsTheAreaBudget) {
    // The size that counts is the larger of start and finish, with variance added, squared. For
    // the second row 3145728 / 1048576 gives 3; for the third 3145728 / 2048^2 is below one and is
    // raised to 1. The first row needs only 150 x 34^2 = 173400, well inside the budget, so its
    // count stays.
    struct Case {
        const char* count;
        const char* startSize;
        const char* startVariance;
        const char* finishSize;
        int kept;
    };
    const Case cases[] = {
        {"150", "26", "8", "20", 150},      // full_screen.plist as shipped
        {"10000", "1024", "0", "1024", 3},  // 4 x 768 x 1024 / 1024^2 = 3
        {"10000", "10", "0", "2048", 1},    // the finish size counts as well as the start
        {"10000", "512", "512", "0", 3},    // the variance counts too
        {"10000", "100000", "0", "0", 1},   // never fewer than one
        {"500", "40", "0", "40", 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.count) + " of " + c.startSize);
        const ParticleDefinition def =
            parseParticlePlist(plist({{"maxParticles", c.count},
                                      {"startParticleSize", c.startSize},
                                      {"startParticleSizeVariance", c.startVariance},
                                      {"finishParticleSize", c.finishSize}}));
        EXPECT_EQ(def.maxParticles, c.kept);
    }
}

// An unusable file must still yield an emitter that callers can restart, step and draw without
// checking for failure.
TEST_F(ParticleTest, BrokenFilesGiveAQuietEmitterAndOneWarning) {
    writeFile(dir_ + "/broken.plist", "<plist><dict><key>maxParticles</key>");
    writeFile(dir_ + "/wrong_root.plist", "<array><dict/></array>");
    for (const char* name : {"broken.plist", "wrong_root.plist", "missing.plist"}) {
        SCOPED_TRACE(name);
        auto system = ParticleSystem::create(name);
        // The second creation of the same name is there for the log: six creations in all may
        // leave only three warnings, one per file.
        auto again = ParticleSystem::create(name);
        EXPECT_FALSE(system->isActive());
        EXPECT_EQ(system->fileName(), name);
        // A restart must not wake an emitter that has no valid definition; two seconds of steps
        // would show any birth.
        system->restart();
        run(*system, 120);
        EXPECT_EQ(system->particleCount(), 0);
        RenderList out;
        system->drawContent(out, Affine::identity());
        EXPECT_TRUE(out.quads().empty());
    }
    EXPECT_EQ(engine_->log().warningCount(Warning::BadParticleFile), 3);
    EXPECT_EQ(engine_->log().recordsOf("warn").size(), 3u);
}

TEST_F(ParticleTest, AMissingTextureDrawsThePlaceholderWithOneWarning) {
    auto values = fountain();
    values["textureFileName"] = "no_star.png";
    writeFile(dir_ + "/no_texture.plist", plist(values));
    auto system = ParticleSystem::create("no_texture.plist");
    // Never stepped or drawn; it exists so that a second emitter asking for the same absent
    // picture would show up as a repeated warning.
    auto twin = ParticleSystem::create("no_texture.plist");
    run(*system, 30);
    ASSERT_GT(system->particleCount(), 0);
    RenderList out;
    system->drawContent(out, Affine::identity());
    // One quad per living particle, even when the picture is a placeholder.
    ASSERT_EQ(out.quads().size(), static_cast<size_t>(system->particleCount()));
    EXPECT_TRUE(out.quads()[0].image->placeholder);
    EXPECT_EQ(engine_->log().warningCount(Warning::MissingImage), 1);
    EXPECT_EQ(engine_->log().recordsOf("warn").size(), 1u);

    // No texture named at all: plain squares in the particle colour, and a warning.
    values.erase("textureFileName");
    writeFile(dir_ + "/unnamed.plist", plist(values));
    auto unnamed = ParticleSystem::create("unnamed.plist");
    run(*unnamed, 30);
    RenderList plain;
    unnamed->drawContent(plain, Affine::identity());
    ASSERT_FALSE(plain.quads().empty());
    EXPECT_EQ(plain.quads()[0].image, nullptr);
    // An unnamed picture counts as a fault of the particle file, not as a missing image, so it is
    // logged under the other warning kind.
    EXPECT_EQ(engine_->log().warningCount(Warning::BadParticleFile), 1);
}

// A particle file names its picture inside the asset folder: an absolute name or one that
// climbs out with ".." is refused before anything is read (a placeholder and one line), so no
// particle file can make the game read another file as a picture. Names that stay inside work.
TEST_F(ParticleTest, APictureNamedOutsideTheAssetFolderIsRefused) {
    ::mkdir((dir_ + "/sub").c_str(), 0700);
    writeSolidPng(dir_ + "/sub/dot.png", 4, 4, 0x00FF00FFu);
    writeSolidPng(dir_ + "/dot..png", 4, 4, 0x00FF00FFu);
    // A real picture just outside the folder: refused all the same.
    writeSolidPng(dir_ + "/../outside.png", 4, 4, 0x00FF00FFu);
    // "sub/.." ends at the asset folder itself and is refused too, while "dot..png" is accepted:
    // two dots matter only as a whole path component, not inside a name.
    struct Case {
        const char* picture;
        bool inside;
    };
    const Case cases[] = {
        {"/etc/passwd", false},           {"../x", false},    {"../outside.png", false},
        {"sub/../../outside.png", false}, {"sub/..", false},  {"sub/dot.png", true},
        {"./sub/dot.png", true},          {"dot..png", true},
    };
    int refused = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        auto values = fountain();
        values["textureFileName"] = c.picture;
        // The same file name is rewritten for each case, so a definition remembered by name alone
        // would fail here. The inner loop creates the emitter twice to show that one refusal is
        // logged once.
        writeFile(dir_ + "/named.plist", plist(values));
        for (int twice = 0; twice < 2; ++twice) {
            auto system = ParticleSystem::create("named.plist");
            run(*system, 30);
            RenderList out;
            system->drawContent(out, Affine::identity());
            ASSERT_FALSE(out.quads().empty());
            EXPECT_EQ(out.quads()[0].image->placeholder, !c.inside);
        }
        refused += c.inside ? 0 : 1;
        const auto warnings = engine_->log().recordsOf("warn");
        // The log is not cleared between cases, so the expected count is a running total, and the
        // newest record belongs to the current case.
        ASSERT_EQ(warnings.size(), static_cast<size_t>(refused));
        if (!c.inside) {
            EXPECT_EQ(warnings.back().detail,
                      std::string("particle file unusable: named.plist names a picture outside "
                                  "the asset folder: ") +
                          c.picture);
        }
    }
}

// The rate is 20 / 2 s = 10 per second, so births and deaths balance right at the maximum. That
// makes the 600 frames a test of the limit: one birth handled before the matching death would
// exceed 20.
TEST_F(ParticleTest, EmitsAtMaxOverLifespanAndNeverHoldsMoreThanMax) {
    auto system = ParticleSystem::create("fountain.plist");
    ASSERT_TRUE(system->definition().valid);
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->particleCount(), 0);
    run(*system, 60);  // 1 s at one per 0.1 s
    EXPECT_NEAR(system->particleCount(), 10, 1);
    int most = 0;
    for (int frame = 0; frame < 600; ++frame) {
        system->stepContent(1.0f / 60.0f);
        ASSERT_LE(system->particleCount(), 20) << "frame " << frame;
        most = std::max(most, system->particleCount());
    }
    EXPECT_GE(most, 19);
    // A long frame does not overflow either.
    system->stepContent(5.0f);
    EXPECT_LE(system->particleCount(), 20);
}

TEST_F(ParticleTest, StopLetsTheLivingDieAndRestartBeginsAgainFromNothing) {
    auto system = ParticleSystem::create("fountain.plist");
    run(*system, 90);
    const int before = system->particleCount();
    ASSERT_GT(before, 5);
    system->stop();
    EXPECT_FALSE(system->isActive());
    run(*system, 60);  // at 2.5 s those born before 0.5 s have lived their 2 s
    EXPECT_LT(system->particleCount(), before);  // some died, none were born
    EXPECT_GT(system->particleCount(), 0);
    run(*system, 61);  // the last one, born before 1.5 s, has lived its 2 s too
    EXPECT_EQ(system->particleCount(), 0);

    // Another second without births shows that a stopped emitter stays stopped even once it is
    // empty. Restart then makes it active but adds nothing by itself; particles come with the next
    // steps.
    run(*system, 60);
    EXPECT_EQ(system->particleCount(), 0);
    system->restart();
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->particleCount(), 0);
    run(*system, 30);
    EXPECT_GT(system->particleCount(), 0);

    // Restarting a busy system clears what was there.
    system->restart();
    EXPECT_EQ(system->particleCount(), 0);
}

// 29 frames are 0.483 s and 31 are 0.517 s, so the two checks sit on either side of the 0.5 s
// duration.
TEST_F(ParticleTest, AFiniteDurationStopsEmittingOnItsOwn) {
    auto values = fountain();
    values["duration"] = "0.5";
    writeFile(dir_ + "/burst.plist", plist(values));
    auto system = ParticleSystem::create("burst.plist");
    run(*system, 29);
    EXPECT_TRUE(system->isActive());
    run(*system, 2);
    EXPECT_FALSE(system->isActive());
    const int born = system->particleCount();
    EXPECT_NEAR(born, 5, 1);
    run(*system, 60);
    // At 91 frames, about 1.52 s, no particle has reached its 2 s life, so the count must be
    // exactly what was born. After 120 more frames all are past it.
    EXPECT_EQ(system->particleCount(), born);
    run(*system, 120);
    EXPECT_EQ(system->particleCount(), 0);
}

// The first birth falls at frame 6, so after 7 + 54 = 61 frames the particle is 55 frames old.
// That age, 55/60 s, appears in the position and size checks below.
TEST_F(ParticleTest, ParticlesMoveSizeAndColourAsDefinedInTheEmittersSpace) {
    auto system = ParticleSystem::create("fountain.plist");
    system->setOpacity(51);
    run(*system, 7);  // the first particle is born after 0.1 s
    ASSERT_EQ(system->particleCount(), 1);
    run(*system, 54);  // about 0.9 s later
    RenderList out;
    const Affine toWindow = Affine::translation(100, 50);
    system->drawContent(out, toWindow);
    ASSERT_GE(out.quads().size(), 1u);
    // The first quad is expected to be the oldest particle, so drawing has to keep the order of
    // birth.
    const DrawQuad& oldest = out.quads()[0];
    // Width and height stay those of the 8 x 8 texture; the particle's current size is carried by
    // the transform's scale.
    EXPECT_EQ(oldest.width, 8.0f);
    EXPECT_EQ(oldest.height, 8.0f);
    // Centre of the texture quad: the particle's place, moved by the emitter's transform.
    const Vec2 centre = oldest.transform.apply(Vec2(4, 4));
    // 100 + 91.7 = 191.7. The tolerance of 2 is a little more than the 1.67 units covered in one
    // frame, so a birth one frame off still passes.
    EXPECT_NEAR(centre.x, 100 + 100 * (55 / 60.0f), 2.0f);
    EXPECT_NEAR(centre.y, 50, 0.01f);
    // Size falls from 16 towards 4 over the 2 s life: about halfway now.
    const Vec2 corner = oldest.transform.apply(Vec2(8, 8));
    // The size is 16 - 12 x 0.458 = 10.5, so the corner lies 5.25 from the centre. This holds only
    // because the fountain has no rotation.
    EXPECT_NEAR(corner.x - centre.x, 0.5f * (16 - 12 * (55 / 60.0f) / 2), 0.2f);
    EXPECT_FLOAT_EQ(oldest.color.r, 1.0f);
    EXPECT_FLOAT_EQ(oldest.color.g, 0.5f);
    EXPECT_FLOAT_EQ(oldest.color.b, 0.25f);
    // 51 / 255 = 0.2, times a particle alpha of 1.
    EXPECT_NEAR(oldest.color.a, 0.2f, 1e-5f);  // particle alpha times the node's opacity
}

TEST_F(ParticleTest, TheSameSeedGivesTheSameParticlesAndTheGameDrawsAreUntouched) {
    // The plain fountain has no randomness, so every seed would draw the same picture; these
    // variances give the seed something to change.
    auto values = fountain();
    values["angleVariance"] = "180.0";
    values["speedVariance"] = "50.0";
    values["sourcePositionVariancex"] = "40.0";
    writeFile(dir_ + "/spray.plist", plist(values));
    // Builds two engines from one seed: the first only supplies the game's opening draw, the
    // second runs the particles and must then give that same draw. Each old engine is reset before
    // the next is made, so two never exist at once.
    auto positions = [this](uint64_t seed) {
        engine_.reset();
        engine_ = makeEngine(seed);
        const uint32_t gameDrawWithoutParticles = engine_->random().next();
        engine_.reset();
        engine_ = makeEngine(seed);
        auto system = ParticleSystem::create("spray.plist");
        run(*system, 90);
        RenderList out;
        system->drawContent(out, Affine::identity());
        std::vector<float> xs;
        for (const DrawQuad& q : out.quads()) {
            xs.push_back(q.transform.tx);
            xs.push_back(q.transform.ty);
        }
        // Particles have their own generator: the game's first draw is what it would be.
        EXPECT_EQ(engine_->random().next(), gameDrawWithoutParticles);
        return xs;
    };
    const std::vector<float> first = positions(7);
    // Two floats per particle, so this asks for more than five particles and keeps the comparisons
    // below from passing on empty lists.
    ASSERT_GT(first.size(), 10u);
    EXPECT_EQ(positions(7), first);
    EXPECT_NE(positions(8), first);
}

}  // namespace
}  // namespace tw
