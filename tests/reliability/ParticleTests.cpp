// Particle descriptions and property lists from outside data: counts that
// would reserve gigabytes, and numbers that are not numbers, are clamped or
// refused with a warning naming the file.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/particles/ParticleDefinition.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/PropertyList.h"
#include "tests/support/LogCapture.h"

namespace {

using Warnings = testsupport::LogCapture;  // warnings and errors

// Adds the outer dictionary, so a case has to give only its keys and values.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
}

// Parser warnings carry the name "test.plist", while the tests pass other names to fromDictionary,
// so a captured warning shows which of the two stages raised it.
eng::Value parse(const std::string& text) { return eng::PropertyList::parse(text.data(), text.size(), "test.plist"); }

}  // namespace

TEST(Particles, HugeCountsAreClampedAndTheSystemRuns) {
    // These counts still fit a 32-bit integer, the largest being exactly its maximum, so the
    // parser lets them through and the clamp has to come from the particle definition.
    for (const char* count : {"2000000000", "2147483647", "99999999"}) {
        SCOPED_TRACE(count);
        Warnings w;
        const eng::Value v = parse(plist(std::string("<key>maxParticles</key><integer>") + count +
                                         "</integer><key>emissionRate</key><real>1e30</real>"
                                         "<key>particleLifespan</key><real>2</real>"));
        ASSERT_EQ(v.getType(), eng::Value::Type::MAP);
        std::unique_ptr<eng::ParticleDefinition> owned = eng::ParticleDefinition::fromDictionary(v, "", "huge.plist");
        // The raw pointer is only borrowed: owned stays in scope until the system has finished its
        // updates.
        eng::ParticleDefinition* def = owned.get();
        ASSERT_NE(def, nullptr);
        EXPECT_LE(def->maxParticles, 10000);
        EXPECT_GT(def->maxParticles, 0);
        EXPECT_TRUE(w.contains("huge.plist")) << "the clamp is logged with the file name";
        eng::ParticleSystem* system = eng::ParticleSystem::createWithDefinition(def);
        ASSERT_NE(system, nullptr);
        // The test holds its own reference while it steps the system by hand, and gives it back
        // after the last check.
        system->retain();
        // Thirty steps make half a second. At the rate asked for, 1e30 a second, that would be
        // 5e29 particles, so the check below shows that the clamped maximum holds while the system
        // runs.
        for (int i = 0; i < 30; ++i) system->update(1.f / 60.f);
        EXPECT_LE(system->getParticleCount(), def->maxParticles);
        system->release();
    }
}

TEST(Particles, NumbersThatAreNotNumbersAreRefusedWithTheFileName) {
    // Not finite: the property list itself is refused.
    for (const char* real : {"nan", "inf", "-inf", "1e999"}) {
        SCOPED_TRACE(real);
        Warnings w;
        const eng::Value v = parse(plist(std::string("<key>speed</key><real>") + real + "</real>"));
        EXPECT_EQ(v.getType(), eng::Value::Type::NONE);
        EXPECT_TRUE(w.contains("test.plist")) << "refused with the file name";
        EXPECT_TRUE(w.contains("not a finite number"));
    }
    {
        Warnings w;
        // About 1e14 is far above 2147483647, so this integer is refused by the parser and no
        // definition is built from it, unlike the large counts in the test above.
        const eng::Value v = parse(plist("<key>maxParticles</key><integer>99999999999999</integer>"));
        EXPECT_EQ(v.getType(), eng::Value::Type::NONE);
        EXPECT_TRUE(w.contains("out of range"));
    }
    // Finite but absurd: clamped, the rest of the file is kept.
    Warnings w;
    // 3e38 is just below the largest float, about 3.4e38, so it passes the finite check and has to
    // be clamped later. The ordinary size of 24 is there to show that a sound value beside bad
    // ones is kept unchanged.
    const eng::Value v =
        parse(plist("<key>speed</key><real>3e38</real><key>particleLifespan</key><real>-5</real>"
                    "<key>startParticleSize</key><real>24</real>"));
    std::unique_ptr<eng::ParticleDefinition> owned = eng::ParticleDefinition::fromDictionary(v, "", "absurd.plist");
    eng::ParticleDefinition* def = owned.get();
    ASSERT_NE(def, nullptr);
    EXPECT_TRUE(std::isfinite(def->speed));
    EXPECT_LE(def->speed, 1e6f);
    EXPECT_GE(def->life, 0.f);
    EXPECT_EQ(def->startSize, 24.f);
    EXPECT_TRUE(w.contains("absurd.plist"));
}
