// A parsed particle description: the standard particle property-list keys
// (emitter type gravity or radius, emission rate, life, speed, angle, sizes,
// spin, colours with variance, blend, texture file or embedded picture).
// One definition is shared by every system started from it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace eng {

class Texture2D;
class Value;

struct ParticleDefinition {
    enum EmitterMode { Gravity = 0, Radius = 1 };

    int maxParticles = 100;
    float duration = -1.f;  // seconds; -1 = emits for ever
    float life = 1.f, lifeVar = 0.f;
    float angle = 90.f, angleVar = 0.f;  // degrees, counter-clockwise from +x
    Vec2 sourcePositionVar;
    Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 0}, endColorVar{0, 0, 0, 0};
    float startSize = 16.f, startSizeVar = 0.f;
    float endSize = -1.f, endSizeVar = 0.f;  // -1: keep the start size
    float startSpin = 0.f, startSpinVar = 0.f, endSpin = 0.f, endSpinVar = 0.f;
    BlendFunc blend = BlendFunc::alphaNonPremultiplied();
    EmitterMode mode = Gravity;
    // Gravity mode
    Vec2 gravity;
    float speed = 0.f, speedVar = 0.f;
    float radialAccel = 0.f, radialAccelVar = 0.f;
    float tangentialAccel = 0.f, tangentialAccelVar = 0.f;
    // Radius mode
    float maxRadius = 0.f, maxRadiusVar = 0.f, minRadius = 0.f, minRadiusVar = 0.f;
    float rotatePerSecond = 0.f, rotatePerSecondVar = 0.f;

    float emissionRate = 0.f;      // particles per second; from the file or max / life
    std::string textureFile;       // as named in the file, resolved against the folder
    Texture2D* texture = nullptr;  // retained; null draws soft squares

    ParticleDefinition() = default;
    ~ParticleDefinition();
    ParticleDefinition(const ParticleDefinition&) = delete;
    ParticleDefinition& operator=(const ParticleDefinition&) = delete;

    // Reads the keys of `dict`. The picture is looked up in `folder` first,
    // then as named; "textureImageData" (base64 of a gzip'd or plain picture)
    // is used when no file is found. Null (logged) when `dict` is not a
    // dictionary. Not a Ref: the caller owns the result.
    static std::unique_ptr<ParticleDefinition> fromDictionary(const Value& dict, const std::string& folder,
                                                              const std::string& nameForLog);
};

}  // namespace eng
