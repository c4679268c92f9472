/*
 * Turns a shared definition into moving quads. Random start values and per-second changes are
 * fixed when a particle is born, so update only has to emit new ones at the definition's rate, add
 * up the changes and drop the dead. draw then builds all living particles into one triangle list.
 * The definition is held by a plain pointer that both steps read, so it must outlive the system.
 * Stopping ends emission only; living particles run on until they die.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace eng {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.f;
// Each system draws from its own sequence, so effects never disturb the
// game's random source and a run still repeats exactly.
uint32_t g_systemSerial = 0x9E3779B9u;

float clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
}  // namespace

ParticleSystem* ParticleSystem::createWithDefinition(const ParticleDefinition* definition) {
    if (!definition) return nullptr;
    return autoreleasedIf(new ParticleSystem(),
                          [&](ParticleSystem* ps) { return ps->init() && ps->initWith(definition); });
}

ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::initWith(const ParticleDefinition* definition) {
    def_ = definition;
    blend_ = definition->blend;
    // The seed is taken before the serial moves on, so the next system starts from another number;
    // unsigned overflow simply wraps.
    rng_.seed(g_systemSerial);
    g_systemSerial = g_systemSerial * 1664525u + 1013904223u;
    // emitOne runs only while the pool is below maxParticles, so its push_back does not have to
    // reallocate.
    particles_.reserve(static_cast<size_t>(std::max(0, definition->maxParticles)));
    scheduleUpdate();
    return true;
}

float ParticleSystem::rand11() {
    // The generator runs from 1 to max, so the quotient lies between 0 and 1; half of max gives
    // 0.5 and thus 0.
    return static_cast<float>(rng_()) / static_cast<float>(std::minstd_rand::max()) * 2.f - 1.f;
}

void ParticleSystem::onEnter() { Node::onEnter(); }

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = def_->duration;
    emitCounter_ = 0.f;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0.f;
    particles_.clear();
}

Vec2 ParticleSystem::emitterOrigin() const {
    // Free particles live in world space; relative ones in the node's space.
    return positionType_ == Free ? convertToWorldSpace({0, 0}) : Vec2(0, 0);
}

void ParticleSystem::emitOne() {
    const ParticleDefinition& d = *def_;
    Particle p{};
    // The floor keeps the divisions by life below finite: a life of 0.5 with a variance of 1 could
    // otherwise reach -0.5.
    p.life = std::max(0.001f, d.life + d.lifeVar * rand11());
    Vec2 origin = emitterOrigin();
    // Recorded without the position variance, since update measures the radial direction and the
    // orbit radius from this fixed point.
    p.start = origin;
    p.pos = origin + Vec2(d.sourcePositionVar.x * rand11(), d.sourcePositionVar.y * rand11());

    Color4F s{
        clamp01(d.startColor.r + d.startColorVar.r * rand11()), clamp01(d.startColor.g + d.startColorVar.g * rand11()),
        clamp01(d.startColor.b + d.startColorVar.b * rand11()), clamp01(d.startColor.a + d.startColorVar.a * rand11())};
    Color4F e{clamp01(d.endColor.r + d.endColorVar.r * rand11()), clamp01(d.endColor.g + d.endColorVar.g * rand11()),
              clamp01(d.endColor.b + d.endColorVar.b * rand11()), clamp01(d.endColor.a + d.endColorVar.a * rand11())};
    p.color = s;
    // Rates per second, so alpha going from 1 to 0 over 2 seconds gets -0.5. Both ends were
    // clamped first, which keeps the fade in range over the particle's life.
    p.deltaColor = {(e.r - s.r) / p.life, (e.g - s.g) / p.life, (e.b - s.b) / p.life, (e.a - s.a) / p.life};

    float startSize = std::max(0.f, d.startSize + d.startSizeVar * rand11());
    p.size = startSize;
    // The definition's own value decides, before variance: an end size of 4 varied to -6 shrinks
    // to 0 instead of keeping the start size.
    if (d.endSize < 0.f) {
        p.deltaSize = 0.f;
    } else {
        float endSize = std::max(0.f, d.endSize + d.endSizeVar * rand11());
        p.deltaSize = (endSize - startSize) / p.life;
    }
    float startSpin = d.startSpin + d.startSpinVar * rand11();
    float endSpin = d.endSpin + d.endSpinVar * rand11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / p.life;

    float a = (d.angle + d.angleVar * rand11()) * kDegToRad;
    if (d.mode == ParticleDefinition::Gravity) {
        float speed = d.speed + d.speedVar * rand11();
        p.dir = Vec2(std::cos(a), std::sin(a)) * speed;
        p.radialAccel = d.radialAccel + d.radialAccelVar * rand11();
        p.tangentialAccel = d.tangentialAccel + d.tangentialAccelVar * rand11();
    } else {
        float startRadius = d.maxRadius + d.maxRadiusVar * rand11();
        float endRadius = d.minRadius + d.minRadiusVar * rand11();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / p.life;
        p.angle = a;
        // Held in radians per second despite the field's name; update adds it straight to the
        // angle, which is in radians too.
        p.degreesPerSecond = (d.rotatePerSecond + d.rotatePerSecondVar * rand11()) * kDegToRad;
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    const ParticleDefinition& d = *def_;
    if (active_ && d.emissionRate > 0.f) {
        float rate = 1.f / d.emissionRate;
        if (static_cast<int>(particles_.size()) < d.maxParticles) emitCounter_ += dt;
        // Time left over is carried to the next frame. At 50 per second the interval is 0.02, so a
        // dt of 0.05 emits two particles and leaves 0.01. A full pool collects no further time.
        while (static_cast<int>(particles_.size()) < d.maxParticles && emitCounter_ > rate) {
            emitOne();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        if (d.duration >= 0.f && elapsed_ > d.duration) stopSystem();
    }

    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.life -= dt;
        if (p.life <= 0.f) {
            // The last particle fills the gap and i stays put, so the moved one is still processed
            // in this frame. The order of particles is not kept.
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (d.mode == ParticleDefinition::Gravity) {
            Vec2 rel = p.pos - p.start;
            float len = rel.length();
            Vec2 radial = len > 0.f ? rel * (1.f / len) : Vec2(0, 0);
            // Radial turned a quarter counter-clockwise: (1, 0) gives (0, 1). At the start point
            // both are zero, which leaves gravity alone.
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = d.gravity + radial * p.radialAccel + tangential * p.tangentialAccel;
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = p.start + Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    // Removal comes last, so no member is read once the node has left its parent.
    if (!active_ && particles_.empty() && autoRemove_ && getParent()) {
        unscheduleUpdate();
        removeFromParent();
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t displayedOpacity) {
    if (particles_.empty()) return;
    const Color3B& tint = getDisplayedColor();
    std::vector<Vertex> verts;
    std::vector<int> idx;
    verts.reserve(particles_.size() * 4);
    idx.reserve(particles_.size() * 6);
    for (const Particle& p : particles_) {
        Vec2 centre = positionType_ == Free ? p.pos : nodeToWorld.apply(p.pos);
        float h = p.size * 0.5f;
        float rad = -p.rotation * kDegToRad;  // spin is clockwise
        // With a spin of 90 the corner offset (-h, -h) becomes (-h, h).
        float c = std::cos(rad) * h, s = std::sin(rad) * h;
        Color4B col(static_cast<uint8_t>(clamp01(p.color.r) * tint.r),
                    static_cast<uint8_t>(clamp01(p.color.g) * tint.g),
                    static_cast<uint8_t>(clamp01(p.color.b) * tint.b),
                    static_cast<uint8_t>(clamp01(p.color.a) * displayedOpacity));
        int b = static_cast<int>(verts.size());
        verts.push_back({centre + Vec2(-c + s, -s - c), {0, 1}, col});
        verts.push_back({centre + Vec2(c + s, s - c), {1, 1}, col});
        verts.push_back({centre + Vec2(-c - s, -s + c), {0, 0}, col});
        verts.push_back({centre + Vec2(c - s, s + c), {1, 0}, col});
        idx.insert(idx.end(), {b, b + 1, b + 2, b + 1, b + 3, b + 2});
    }
    renderer.drawTriangles(def_->texture, verts.data(), static_cast<int>(verts.size()), idx.data(),
                           static_cast<int>(idx.size()), blend_);
}

}  // namespace eng
