/*
 * Gives back the texture reference a definition holds when it is destroyed.
 */
#include "engine/particles/ParticleDefinition.h"

#include "engine/render/Texture2D.h"

namespace eng {

ParticleDefinition::~ParticleDefinition() {
    if (texture) texture->release();
}

}  // namespace eng
