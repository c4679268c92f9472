// Fresh effect nodes over the shared cached definitions: particle systems and
// skeletal animations. Each returns a new autoreleased node for the caller to
// add, or null (logged by name) when the effect's files are missing.
#pragma once

#include <string>
#include <vector>

namespace eng {
class ParticleSystem;
class SkeletonAnimation;
class SkeletonData;
}  // namespace eng

namespace KITE_GAME_LIB {

eng::ParticleSystem* createParticleEffect(const std::string& path);

eng::SkeletonData* getSpineData(const std::string& name);
// Starts decoding the atlas pages of the skeletal effect `name` ahead (see
// DataCache::preloadSpinePictures), for an effect about to be shown.
// Returns the keys it started (see eng::TextureCache::dropPreloaded).
std::vector<std::string> preloadSpineEffect(const std::string& name);
eng::SkeletonAnimation* createSpineEffect(const std::string& name, int animation, bool loop);
eng::SkeletonAnimation* createSpineEffect(const std::string& name, const std::string& animation, bool loop);
// Plays once, then removes itself from its parent.
eng::SkeletonAnimation* createShowOnceSpineEffect(const std::string& name, int animation);
eng::SkeletonAnimation* createShowOnceSpineEffect(const std::string& name, const std::string& animation);
// Plays `opening` once, then `normal` looping; with normal < 0 the node
// removes itself when the opening ends.
eng::SkeletonAnimation* createOpToNormalSpineEffect(const std::string& name, int opening, int normal);

}  // namespace KITE_GAME_LIB
