// Reading the standard particle property-list keys into a definition.
#include <algorithm>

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

float num(const ValueMap& d, const char* key, float def) {
    auto it = d.find(key);
    return it == d.end() || it->second.isNull() ? def : it->second.asFloat();
}

std::string text(const ValueMap& d, const char* key) {
    auto it = d.find(key);
    return it == d.end() ? std::string() : it->second.asString();
}

Color4F colour(const ValueMap& d, const std::string& prefix, Color4F def) {
    return {num(d, (prefix + "Red").c_str(), def.r), num(d, (prefix + "Green").c_str(), def.g),
            num(d, (prefix + "Blue").c_str(), def.b), num(d, (prefix + "Alpha").c_str(), def.a)};
}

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
        if (!file.empty()) log("particles %s: picture %s not found", nameForLog.c_str(), file.c_str());
        return nullptr;
    }
    std::vector<uint8_t> packed, picture;
    if (!base64Decode(data, packed)) {
        log("particles %s: embedded picture is not base64", nameForLog.c_str());
        return nullptr;
    }
    const bool zipped = packed.size() > 2 && ((packed[0] == 0x1F && packed[1] == 0x8B) || (packed[0] & 0x0F) == 8);
    if (zipped && gunzip(packed, picture)) packed.swap(picture);
    Image image;
    if (!image.initWithImageData(packed)) {
        log("particles %s: embedded picture cannot be decoded", nameForLog.c_str());
        return nullptr;
    }
    // Keyed by the particle file, so every system of it shares one texture.
    Texture2D* t = TextureCache::getInstance()->addImage("particle-embedded:" + nameForLog, image);
    if (t) t->retain();
    return t;
}

}  // namespace

std::unique_ptr<ParticleDefinition> ParticleDefinition::fromDictionary(const Value& dict, const std::string& folder,
                                                                       const std::string& nameForLog) {
    if (dict.getType() != Value::Type::MAP) {
        log("particles %s: not a particle description", nameForLog.c_str());
        return nullptr;
    }
    const ValueMap& d = dict.asValueMap();
    auto p = std::make_unique<ParticleDefinition>();
    p->maxParticles = std::max(0, static_cast<int>(num(d, "maxParticles", 100)));
    p->duration = num(d, "duration", -1);
    p->life = std::max(0.f, num(d, "particleLifespan", 1));
    p->lifeVar = num(d, "particleLifespanVariance", 0);
    p->angle = num(d, "angle", 90);
    p->angleVar = num(d, "angleVariance", 0);
    p->sourcePositionVar = {num(d, "sourcePositionVariancex", 0), num(d, "sourcePositionVariancey", 0)};
    p->startColor = colour(d, "startColor", {1, 1, 1, 1});
    p->startColorVar = colour(d, "startColorVariance", {0, 0, 0, 0});
    p->endColor = colour(d, "finishColor", {1, 1, 1, 0});
    p->endColorVar = colour(d, "finishColorVariance", {0, 0, 0, 0});
    p->startSize = num(d, "startParticleSize", 16);
    p->startSizeVar = num(d, "startParticleSizeVariance", 0);
    p->endSize = num(d, "finishParticleSize", -1);
    p->endSizeVar = num(d, "finishParticleSizeVariance", 0);
    p->startSpin = num(d, "rotationStart", 0);
    p->startSpinVar = num(d, "rotationStartVariance", 0);
    p->endSpin = num(d, "rotationEnd", 0);
    p->endSpinVar = num(d, "rotationEndVariance", 0);
    p->blend = {factor(num(d, "blendFuncSource", 0x0302), BlendFactor::SrcAlpha),
                factor(num(d, "blendFuncDestination", 0x0303), BlendFactor::OneMinusSrcAlpha)};
    p->mode = num(d, "emitterType", 0) == 1 ? Radius : Gravity;
    p->gravity = {num(d, "gravityx", 0), num(d, "gravityy", 0)};
    p->speed = num(d, "speed", 0);
    p->speedVar = num(d, "speedVariance", 0);
    p->radialAccel = num(d, "radialAcceleration", 0);
    p->radialAccelVar = num(d, "radialAccelVariance", 0);
    p->tangentialAccel = num(d, "tangentialAcceleration", 0);
    p->tangentialAccelVar = num(d, "tangentialAccelVariance", 0);
    p->maxRadius = num(d, "maxRadius", 0);
    p->maxRadiusVar = num(d, "maxRadiusVariance", 0);
    p->minRadius = num(d, "minRadius", 0);
    p->minRadiusVar = num(d, "minRadiusVariance", 0);
    p->rotatePerSecond = num(d, "rotatePerSecond", 0);
    p->rotatePerSecondVar = num(d, "rotatePerSecondVariance", 0);
    float rate = num(d, "emissionRate", 0);
    p->emissionRate = rate > 0 ? rate : (p->life > 0 ? p->maxParticles / p->life : 0);
    p->textureFile = text(d, "textureFileName");
    p->texture = loadTexture(d, folder, nameForLog);
    return p;
}

}  // namespace eng
