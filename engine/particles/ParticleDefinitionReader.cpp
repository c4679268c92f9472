// Reading the standard particle property-list keys into a definition.
#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/particles/Inflate.h"
#include "engine/particles/ParticleDefinition.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {

// Upper bound of particles alive in one system: the pool is reserved up front.
constexpr int kMaxParticles = 10000;
// No value of a real effect comes near this; beyond it sizes, speeds and
// times overflow to infinity in the arithmetic of a frame.
constexpr float kMaxMagnitude = 1.0e6f;

// Reads numbers of one file: a missing key is its default, a value that is
// not finite is the default and a value beyond the bound is clamped, both
// with a warning naming the file and the key.
struct Numbers {
    // Both members are references, so a reader must not outlive the map and the name it was built
    // from.
    const ValueMap& d;
    const std::string& name;

    // The default skips the range check, and both bounds are themselves accepted. With lo 0 and hi
    // 10000, a value of 50000 becomes 10000, while 10000 passes unchanged.
    float operator()(const char* key, float def, float lo = -kMaxMagnitude, float hi = kMaxMagnitude) const {
        auto it = d.find(key);
        if (it == d.end() || it->second.isNull()) return def;
        const double v = it->second.asDouble();
        if (!std::isfinite(v)) {
            logLevel(LogLevel::Warn, "particles %s: %s is not a finite number; %g used", name.c_str(), key,
                     double(def));
            return def;
        }
        if (v < lo || v > hi) {
            const float c = v < lo ? lo : hi;
            logLevel(LogLevel::Warn, "particles %s: %s = %g is out of range; %g used", name.c_str(), key, v, double(c));
            return c;
        }
        return float(v);
    }
};

std::string text(const ValueMap& d, const char* key) {
    auto it = d.find(key);
    return it == d.end() ? std::string() : it->second.asString();
}

// The bounds -1 to 2 leave room outside the visible range, because emitOne adds the variance first
// and clamps the sum to 0..1 afterwards: a red of 1.5 with a variance of 1 can still come out as
// 0.5.
Color4F colour(const Numbers& num, const std::string& prefix, Color4F def) {
    return {num((prefix + "Red").c_str(), def.r, -1, 2), num((prefix + "Green").c_str(), def.g, -1, 2),
            num((prefix + "Blue").c_str(), def.b, -1, 2), num((prefix + "Alpha").c_str(), def.a, -1, 2)};
}

// The cases are the OpenGL blend constants, so a file holds plain numbers: 770 is 0x0302 and
// selects SrcAlpha. A fraction is cut off before matching, and an unlisted number falls back to
// def.
BlendFactor factor(float v, BlendFactor def) {
    switch (static_cast<int>(v)) {
        case 0: return BlendFactor::Zero;
        case 1: return BlendFactor::One;
        case 0x0300: return BlendFactor::SrcColor;
        case 0x0301: return BlendFactor::OneMinusSrcColor;
        case 0x0302: return BlendFactor::SrcAlpha;
        case 0x0303: return BlendFactor::OneMinusSrcAlpha;
        case 0x0304: return BlendFactor::DstAlpha;
        case 0x0305: return BlendFactor::OneMinusDstAlpha;
        case 0x0306: return BlendFactor::DstColor;
        case 0x0307: return BlendFactor::OneMinusDstColor;
        default: return def;
    }
}

// The picture named in the file (in the file's folder, then as named), or
// the picture carried in the file.
Texture2D* loadTexture(const ValueMap& d, const std::string& folder, const std::string& nameForLog) {
    std::string file = text(d, "textureFileName");
    FileUtils* fu = FileUtils::getInstance();
    if (!file.empty()) {
        // The folder is joined without a separator, so it must be empty or end in a slash. A
        // candidate that exists but yields no texture does not end the search; the next one, and
        // then the embedded data, is still tried.
        for (const std::string& candidate : {folder + file, file}) {
            if (!fu->isFileExist(candidate)) continue;
            if (Texture2D* t = TextureCache::getInstance()->addImage(candidate)) {
                t->retain();
                return t;
            }
        }
    }
    std::string data = text(d, "textureImageData");
    if (data.empty()) {
        if (!file.empty())
            logLevel(LogLevel::Warn, "particles %s: picture %s not found", nameForLog.c_str(), file.c_str());
        return nullptr;
    }
    std::vector<uint8_t> packed, picture;
    if (!base64Decode(data, packed)) {
        logLevel(LogLevel::Warn, "particles %s: embedded picture is not base64", nameForLog.c_str());
        return nullptr;
    }
    // Two wrappers are recognised: gzip by its first bytes 1F 8B, and zlib by the method number 8
    // in the low half of its first byte, as in 0x78. A PNG starts with 0x89, whose low half is 9,
    // so it goes to the image decoder as it is.
    const bool zipped = packed.size() > 2 && ((packed[0] == 0x1F && packed[1] == 0x8B) || (packed[0] & 0x0F) == 8);
    // Swapped only on success, so bytes that merely resemble a wrapper still reach the image
    // decoder unchanged.
    if (zipped && gunzip(packed, picture)) packed.swap(picture);
    Image image;
    if (!image.initWithImageData(packed)) {
        logLevel(LogLevel::Warn, "particles %s: embedded picture cannot be decoded", nameForLog.c_str());
        return nullptr;
    }
    // Keyed by the particle file, so every system of it shares one texture.
    Texture2D* t = TextureCache::getInstance()->addImage("particle-embedded:" + nameForLog, image);
    // This reference belongs to the definition, whose destructor releases it; the branch for a
    // named file hands over its texture in the same way.
    if (t) t->retain();
    return t;
}

}  // namespace

std::unique_ptr<ParticleDefinition> ParticleDefinition::fromDictionary(const Value& dict, const std::string& folder,
                                                                       const std::string& nameForLog) {
    if (dict.getType() != Value::Type::MAP) {
        logLevel(LogLevel::Warn, "particles %s: not a particle description", nameForLog.c_str());
        return nullptr;
    }
    const ValueMap& d = dict.asValueMap();
    const Numbers num{d, nameForLog};
    auto p = std::make_unique<ParticleDefinition>();
    // A fraction is dropped, so 12.7 gives 12. The upper bound also limits the memory that
    // initWith reserves for each system.
    p->maxParticles = std::max(0, static_cast<int>(num("maxParticles", 100, 0, kMaxParticles)));
    // Any negative duration means endless, as update compares the elapsed time only with a
    // duration of zero or more.
    p->duration = num("duration", -1);
    // Zero is allowed here: the rate below tests for it before dividing, and emitOne raises each
    // particle's life to at least 0.001.
    p->life = std::max(0.f, num("particleLifespan", 1));
    p->lifeVar = num("particleLifespanVariance", 0);
    p->angle = num("angle", 90);
    p->angleVar = num("angleVariance", 0);
    p->sourcePositionVar = {num("sourcePositionVariancex", 0), num("sourcePositionVariancey", 0)};
    p->startColor = colour(num, "startColor", {1, 1, 1, 1});
    p->startColorVar = colour(num, "startColorVariance", {0, 0, 0, 0});
    p->endColor = colour(num, "finishColor", {1, 1, 1, 0});
    p->endColorVar = colour(num, "finishColorVariance", {0, 0, 0, 0});
    p->startSize = num("startParticleSize", 16);
    p->startSizeVar = num("startParticleSizeVariance", 0);
    p->endSize = num("finishParticleSize", -1);
    p->endSizeVar = num("finishParticleSizeVariance", 0);
    p->startSpin = num("rotationStart", 0);
    p->startSpinVar = num("rotationStartVariance", 0);
    p->endSpin = num("rotationEnd", 0);
    p->endSpinVar = num("rotationEndVariance", 0);
    p->blend = {factor(num("blendFuncSource", 0x0302), BlendFactor::SrcAlpha),
                factor(num("blendFuncDestination", 0x0303), BlendFactor::OneMinusSrcAlpha)};
    // Only exactly 1 selects Radius; every other value, 2 or 0.5 included, means Gravity. The keys
    // of both modes are read either way, and emitOne uses those of the chosen mode.
    p->mode = num("emitterType", 0) == 1 ? Radius : Gravity;
    p->gravity = {num("gravityx", 0), num("gravityy", 0)};
    p->speed = num("speed", 0);
    p->speedVar = num("speedVariance", 0);
    p->radialAccel = num("radialAcceleration", 0);
    p->radialAccelVar = num("radialAccelVariance", 0);
    p->tangentialAccel = num("tangentialAcceleration", 0);
    p->tangentialAccelVar = num("tangentialAccelVariance", 0);
    p->maxRadius = num("maxRadius", 0);
    p->maxRadiusVar = num("maxRadiusVariance", 0);
    p->minRadius = num("minRadius", 0);
    p->minRadiusVar = num("minRadiusVariance", 0);
    p->rotatePerSecond = num("rotatePerSecond", 0);
    p->rotatePerSecondVar = num("rotatePerSecondVariance", 0);
    float rate = num("emissionRate", 0);
    // Without a positive rate, the pool is refilled once per lifespan: 100 particles living 2
    // seconds give 50 per second. A lifespan of zero gives rate 0, at which update emits nothing.
    p->emissionRate = rate > 0 ? rate : (p->life > 0 ? p->maxParticles / p->life : 0);
    p->textureFile = text(d, "textureFileName");
    p->texture = loadTexture(d, folder, nameForLog);
    return p;
}

}  // namespace eng
