/*
 * Reads a skeleton from JSON and computes poses from it. Loading goes through bones, then slots,
 * then animations, because each stage turns names into indices of the lists built before it; any
 * failure discards the whole result. At run time a pose is reset to the setup values, timelines
 * sample their keys and write into it, and the world transforms are then derived from the bone
 * locals. The loaded data is not changed by this, so several poses can use it at once.
 */
#include "engine/skeleton/SkeletonData.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/skeleton/Atlas.h"

namespace eng {

void KeyTrack::sample(float t, float* out) const {
    const size_t n = times.size();
    const auto w = static_cast<size_t>(width);
    // With no keys `out` is left untouched, so callers fill it with neutral values beforehand.
    if (n == 0) return;
    // Together with the check against the last key below, this guarantees that the search finds a
    // key on both sides of t.
    if (t <= times[0] || n == 1) {
        for (size_t k = 0; k < w; ++k) out[k] = values[k];
        return;
    }
    if (t >= times[n - 1]) {
        for (size_t k = 0; k < w; ++k) out[k] = values[(n - 1) * w + k];
        return;
    }
    // upper_bound finds the first key strictly later than t. When two keys share a time, the later
    // one in the list is used from that moment on, which makes a sudden jump possible.
    size_t hi = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    size_t lo = hi - 1;
    float span = times[hi] - times[lo];
    // Keys of 10 at 0 s and 30 at 2 s, sampled at 0.5 s, give f = 0.25 and a value of 15.
    float f = span > 0.f ? (t - times[lo]) / span : 1.f;
    for (size_t k = 0; k < w; ++k) {
        float a = values[lo * w + k], b = values[hi * w + k];
        out[k] = a + (b - a) * f;
    }
}

void BoneTimeline::apply(SkeletonPose& pose, float, float time) {
    // Indices are checked against the pose and not the skeleton data, since the pose is all a
    // timeline is given.
    if (bone_ < 0 || static_cast<size_t>(bone_) >= pose.bones.size() || keys_.empty()) return;
    float v[4] = {0, 0, 0, 0};
    keys_.sample(time, v);
    auto& b = pose.bones[static_cast<size_t>(bone_)];
    switch (property_) {
        // Key values are offsets from the setup pose, so several timelines on one bone add up.
        // Degrees are interpolated as plain numbers: going from 350 to 10 turns back through 180
        // and not forward through 0.
        case Rotate: b.rotation += v[0]; break;
        case Translate:
            b.x += v[0];
            b.y += v[1];
            break;
        case Scale:
            // Scale keys are factors on the setup scale, so 1 leaves the bone as it was.
            b.scaleX *= v[0];
            b.scaleY *= v[1];
            break;
    }
}

void SlotColorTimeline::apply(SkeletonPose& pose, float, float time) {
    if (slot_ < 0 || static_cast<size_t>(slot_) >= pose.slots.size() || keys_.empty()) return;
    float v[4] = {1, 1, 1, 1};
    keys_.sample(time, v);
    auto& s = pose.slots[static_cast<size_t>(slot_)];
    // Colours replace the setup colour, unlike bone values, so the last timeline applied to a slot
    // wins.
    s.r = v[0];
    s.g = v[1];
    s.b = v[2];
    s.a = v[3];
}

namespace {

// A missing key and one of the wrong type both give the default, so such mistakes in a file do not
// stop loading. FindMember needs an object, which callers check first.
float num(const rapidjson::Value& obj, const char* key, float def) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd() || !it->value.IsNumber()) return def;
    return static_cast<float>(it->value.GetDouble());
}

// Missing, not a string and empty all look the same to the caller: an empty string.
std::string str(const rapidjson::Value& obj, const char* key) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd() || !it->value.IsString()) return {};
    return it->value.GetString();
}

// "rrggbbaa" → four components in 0..1; false when malformed.
bool parseColor(const std::string& hex, float* rgba) {
    if (hex.size() != 8 && hex.size() != 6) return false;
    char* end = nullptr;
    unsigned long v = std::strtoul(hex.c_str(), &end, 16);
    // strtoul stops at the first character that is not a hex digit, so anything left over means a
    // malformed colour.
    if (!end || *end) return false;
    // Six digits get full alpha appended: "ff8000" becomes ff8000ff, read as 1, about 0.5, 0 and
    // 1.
    if (hex.size() == 6) v = (v << 8) | 0xFF;
    rgba[0] = ((v >> 24) & 0xFF) / 255.f;
    rgba[1] = ((v >> 16) & 0xFF) / 255.f;
    rgba[2] = ((v >> 8) & 0xFF) / 255.f;
    rgba[3] = (v & 0xFF) / 255.f;
    return true;
}

// [[time, v...], ...] with `width` numbers after the time. Keys out of time
// order or of the wrong length are an error.
bool readKeys(const rapidjson::Value& arr, int width, float valueScale, KeyTrack& out, std::string& why) {
    if (!arr.IsArray()) {
        why = "keys are not an array";
        return false;
    }
    out.width = width;
    for (const auto& key : arr.GetArray()) {
        if (!key.IsArray() || key.Size() < 1 || !key[0].IsNumber()) {
            why = "a key without its time";
            return false;
        }
        float t = static_cast<float>(key[0].GetDouble());
        // Equal times pass, which is how a file expresses a jump. Sampling uses a binary search
        // and depends on this order.
        if (!out.times.empty() && t < out.times.back()) {
            why = "keys out of time order";
            return false;
        }
        out.times.push_back(t);
        // A width of 4 doubles as the mark of a colour track, so a numeric track of four values
        // cannot be read here.
        if (width == 4) {  // colour keys: [time, "rrggbbaa"]
            float c[4];
            if (key.Size() < 2 || !key[1].IsString() || !parseColor(key[1].GetString(), c)) {
                why = "a colour key needs \"rrggbbaa\"";
                return false;
            }
            out.values.insert(out.values.end(), c, c + 4);
            continue;
        }
        // The extra one is the time in front. Values beyond `width` are ignored.
        if (key.Size() < static_cast<rapidjson::SizeType>(width + 1)) {
            why = "a key with too few values";
            return false;
        }
        for (int k = 1; k <= width; ++k) {
            if (!key[static_cast<rapidjson::SizeType>(k)].IsNumber()) {
                why = "a key value is not a number";
                return false;
            }
            out.values.push_back(static_cast<float>(key[static_cast<rapidjson::SizeType>(k)].GetDouble()) * valueScale);
        }
    }
    return true;
}

}  // namespace

std::unique_ptr<SkeletonData> SkeletonData::readJson(const std::string& json, const Atlas* atlas, float scale,
                                                     std::string* error) {
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    auto fail = [&](const std::string& why) -> std::unique_ptr<SkeletonData> {
        if (error) *error = why;
        return nullptr;
    };
    if (doc.HasParseError() || !doc.IsObject()) return fail("not a JSON object");
    auto data = std::make_unique<SkeletonData>();
    data->atlas = atlas;

    auto bones = doc.FindMember("bones");
    // Bones are the only required part; slots and animations may be absent.
    if (bones == doc.MemberEnd() || !bones->value.IsArray() || bones->value.Empty()) return fail("no bones");
    for (const auto& b : bones->value.GetArray()) {
        if (!b.IsObject()) return fail("a bone is not an object");
        BoneData bd;
        bd.name = str(b, "name");
        std::string parent = str(b, "parent");
        // Only the bones read so far are searched, so a bone naming itself or a later one is
        // rejected. This gives the parents-first order that updateWorld relies on. Without a
        // parent name the index stays -1, which marks a root.
        if (!parent.empty()) {
            for (size_t i = 0; i < data->bones.size(); ++i)
                if (data->bones[i].name == parent) bd.parent = static_cast<int>(i);
            if (bd.parent < 0) return fail("bone " + bd.name + " names an unknown parent (parents come first)");
        }
        // Only positions take the scale; rotation and the scale factors have no length unit.
        bd.x = num(b, "x", 0) * scale;
        bd.y = num(b, "y", 0) * scale;
        bd.rotation = num(b, "rotation", 0);
        bd.scaleX = num(b, "scaleX", 1);
        bd.scaleY = num(b, "scaleY", 1);
        data->bones.push_back(bd);
    }
    // Gives the first bone of that name, or -1.
    auto boneIndex = [&](const std::string& name) {
        for (size_t i = 0; i < data->bones.size(); ++i)
            if (data->bones[i].name == name) return static_cast<int>(i);
        return -1;
    };

    auto slots = doc.FindMember("slots");
    if (slots != doc.MemberEnd() && slots->value.IsArray()) {
        for (const auto& s : slots->value.GetArray()) {
            if (!s.IsObject()) return fail("a slot is not an object");
            SlotData sd;
            sd.name = str(s, "name");
            sd.bone = boneIndex(str(s, "bone"));
            // A slot must have a bone, because drawing uses this index without checking it.
            if (sd.bone < 0) return fail("slot " + sd.name + " names an unknown bone");
            std::string region = str(s, "region");
            // A region name not found in the atlas is no error; the slot is kept and shows
            // nothing. The pointer refers into the atlas, which must therefore outlive this data.
            if (atlas && !region.empty()) sd.region = atlas->findRegion(region);
            float c[4] = {1, 1, 1, 1};
            std::string color = str(s, "color");
            if (!color.empty() && !parseColor(color, c)) return fail("slot " + sd.name + " has a bad colour");
            sd.r = c[0];
            sd.g = c[1];
            sd.b = c[2];
            sd.a = c[3];
            sd.additive = str(s, "blend") == "additive";
            data->slots.push_back(sd);
        }
    }
    // Usable only now that the slot list is complete; the slot colour keys below look up their
    // targets with it.
    auto slotIndex = [&](const std::string& name) {
        for (size_t i = 0; i < data->slots.size(); ++i)
            if (data->slots[i].name == name) return static_cast<int>(i);
        return -1;
    };

    auto anims = doc.FindMember("animations");
    if (anims != doc.MemberEnd() && anims->value.IsArray()) {
        for (const auto& a : anims->value.GetArray()) {
            if (!a.IsObject()) return fail("an animation is not an object");
            SkeletonAnimationData ad;
            ad.name = str(a, "name");
            // A missing duration becomes 0 and a negative one is raised to 0. It is not derived
            // from the key times.
            ad.duration = std::max(0.f, num(a, "duration", 0));
            std::string why;
            auto bt = a.FindMember("bones");
            if (bt != a.MemberEnd() && bt->value.IsObject()) {
                for (const auto& bm : bt->value.GetObject()) {
                    int bone = boneIndex(bm.name.GetString());
                    if (bone < 0) return fail("animation " + ad.name + " names an unknown bone");
                    if (!bm.value.IsObject()) return fail("animation " + ad.name + ": bone keys are not an object");
                    // One row per bone property: its JSON key, the numbers per key and whether
                    // they are lengths. Translation must be scaled like the setup positions: at
                    // scale 0.5 a bone at x 100 sits at 50, and an offset of 20 has to become 10.
                    static const struct {
                        const char* key;
                        BoneTimeline::Property p;
                        int width;
                        bool scaled;
                    } kinds[] = {{"rotate", BoneTimeline::Rotate, 1, false},
                                 {"translate", BoneTimeline::Translate, 2, true},
                                 {"scale", BoneTimeline::Scale, 2, false}};
                    for (const auto& kind : kinds) {
                        auto k = bm.value.FindMember(kind.key);
                        if (k == bm.value.MemberEnd()) continue;
                        KeyTrack keys;
                        if (!readKeys(k->value, kind.width, kind.scaled ? scale : 1.f, keys, why))
                            return fail("animation " + ad.name + ": " + why);
                        // The keys are moved, so `keys` must not be used after this. Each property
                        // present gets a timeline of its own.
                        ad.timelines.push_back(std::make_unique<BoneTimeline>(bone, kind.p, std::move(keys)));
                    }
                }
            }
            auto st = a.FindMember("slots");
            if (st != a.MemberEnd() && st->value.IsObject()) {
                for (const auto& sm : st->value.GetObject()) {
                    int slot = slotIndex(sm.name.GetString());
                    if (slot < 0) return fail("animation " + ad.name + " names an unknown slot");
                    if (!sm.value.IsObject()) return fail("animation " + ad.name + ": slot keys are not an object");
                    auto k = sm.value.FindMember("color");
                    if (k == sm.value.MemberEnd()) continue;
                    KeyTrack keys;
                    if (!readKeys(k->value, 4, 1.f, keys, why)) return fail("animation " + ad.name + ": " + why);
                    ad.timelines.push_back(std::make_unique<SlotColorTimeline>(slot, std::move(keys)));
                }
            }
            // Timelines are held by unique_ptr, so an animation can be moved but not copied.
            data->animations.push_back(std::move(ad));
        }
    }
    return data;
}

int SkeletonData::findAnimationIndex(const std::string& name) const {
    for (size_t i = 0; i < animations.size(); ++i)
        if (animations[i].name == name) return static_cast<int>(i);
    return -1;
}

SkeletonAnimationData* SkeletonData::animationAt(int index) {
    if (index < 0 || static_cast<size_t>(index) >= animations.size()) return nullptr;
    // Points into the vector, so adding or removing animations can leave earlier results dangling.
    return &animations[static_cast<size_t>(index)];
}

const SkeletonAnimationData* SkeletonData::animationAt(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= animations.size()) return nullptr;
    return &animations[static_cast<size_t>(index)];
}

SkeletonAnimationData* SkeletonData::findAnimation(const std::string& name) {
    // An unknown name gives index -1, which animationAt turns into null.
    return animationAt(findAnimationIndex(name));
}

void SkeletonPose::setToSetupPose(const SkeletonData& data) {
    // Called every frame for each node; once the size matches, resize allocates nothing.
    bones.resize(data.bones.size());
    for (size_t i = 0; i < data.bones.size(); ++i) {
        const auto& b = data.bones[i];
        // The world transform is a placeholder until updateWorld runs.
        bones[i] = {b.x, b.y, b.rotation, b.scaleX, b.scaleY, AffineTransform::identity()};
    }
    slots.resize(data.slots.size());
    for (size_t i = 0; i < data.slots.size(); ++i) {
        const auto& s = data.slots[i];
        slots[i] = {s.r, s.g, s.b, s.a};
    }
}

void SkeletonPose::updateWorld(const SkeletonData& data) {
    for (size_t i = 0; i < bones.size() && i < data.bones.size(); ++i) {
        auto& b = bones[i];
        // Rotation counter-clockwise in degrees, y up (the skeleton's own convention).
        float rad = b.rotation * 3.14159265358979f / 180.f;
        float c = std::cos(rad), s = std::sin(rad);
        // Scale acts first, then rotation, then the offset. With rotation 90 and scaleX 2 the
        // point (1, 0) lands at (0, 2) plus the bone's x and y.
        AffineTransform local{c * b.scaleX, s * b.scaleX, -s * b.scaleY, c * b.scaleY, b.x, b.y};
        int parent = data.bones[i].parent;
        // The parent's world transform must already be from this pass, which holds because its
        // index is lower than the child's.
        b.world = parent >= 0 ? bones[static_cast<size_t>(parent)].world * local : local;
    }
}

}  // namespace eng
