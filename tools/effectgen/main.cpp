// effectgen OUTDIR ACTOR_SOURCE_DIR: writes the effect assets of the default content pack into
// OUTDIR — digit pictures (img/), skeletal bundles with their atlas pictures
// and sound tracks (effects/, ANIMATION/*.sp), armatures (animation_1/) and
// particle files (lizi/). Formats: docs/effects-formats.md.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BoomLooks.h"
#include "Pictures.h"
#include "Writers.h"

using namespace effectgen;

namespace effectgen {
void writeHandArmature(const std::string& outDir);  // Hand.cpp
// The world map's "backgroud" and "map_gift" sets (MapSets.cpp).
void writeMapSets(const std::string& out);
}  // namespace effectgen

namespace {

// Output folder, set by main before the writers run; at() puts it in front of a relative path.
// Code in other files cannot see it, so writeMapSets and writeHandArmature get the folder as an
// argument.
std::string g_out;
std::string at(const std::string& rel) { return g_out + "/" + rel; }

// --- digit pictures ---------------------------------------------------------

void writeDigits() {
    // w and h are the size of one cell and adv the width a digit is squeezed to. A strip has
    // eleven cells, so num3.png with cells of 35 by 38 becomes 385 by 38 pixels.
    struct D {
        const char* file;
        int w, h, adv;
        Rgb fill, outline;
    };
    const D styles[] = {
        {"img/num3.png", 35, 38, 18, {1.0, 0.85, 0.2}, {0.45, 0.2, 0.0}},
        {"img/num1.png", 18, 19, 10, {1.0, 1.0, 1.0}, {0.2, 0.2, 0.35}},
        {"img/num4.png", 18, 27, 14, {0.55, 1.0, 0.45}, {0.05, 0.3, 0.05}},
        {"img/shuzi_lan.png", 44, 53, 32, {0.3, 0.6, 1.0}, {0.0, 0.1, 0.35}},
        {"img/shuzi_hong.png", 44, 53, 32, {1.0, 0.3, 0.3}, {0.35, 0.0, 0.0}},
        {"img/shuzi_huang.png", 44, 53, 32, {1.0, 0.9, 0.2}, {0.4, 0.25, 0.0}},
        {"img/attack.png", 25, 33, 15, {1.0, 0.45, 0.1}, {0.3, 0.05, 0.0}},
        {"img/suzi.png", 13, 18, 12, {1.0, 1.0, 1.0}, {0.1, 0.1, 0.1}},
        {"img/daoji.png", 17, 17, 10, {0.95, 0.95, 0.6}, {0.3, 0.2, 0.05}},
        {"img/diamond.png", 28, 30, 25, {0.55, 0.9, 1.0}, {0.05, 0.2, 0.4}},
        {"img/planepro.png", 14, 20, 8, {1.0, 0.75, 0.9}, {0.35, 0.05, 0.2}},
    };
    for (const auto& d : styles) writeFile(at(d.file), digitStrip(d.w, d.h, d.adv, d.fill, d.outline));
}

// --- skeletons -------------------------------------------------------------

enum Look { Burst, Loop, Idle, Title, DragDown, DragRight, BossAttack, BossHurt, BossStun, BossDie };

// One animation to be written. The look picks the keys and the duration stretches them, since the
// key times are fractions of it; the same look can therefore run at different lengths.
struct Anim {
    std::string name;
    Look look;
    float duration;
    bool loop;  // armature movements only
};

// Keeps three significant digits and drops trailing zeros: 1.0 gives "1" and 0.18 gives "0.18".
// From 1000 on the format would switch to an exponent such as 1e+03; the values passed in here
// stay below that.
std::string f2s(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", v);
    return buf;
}

// Every slot starts hidden (setup alpha 0); an animation shows the slots it
// keys, so each look is self-contained.
std::string animJson(const Anim& a) {
    // Key times as text: the end, the half and the first 30 percent. A duration of 0.6 gives 0.6,
    // 0.3 and 0.18. The keys of a timeline are written in rising order, so a new key has to go in
    // at its place in time.
    const std::string d = f2s(a.duration), h = f2s(a.duration * 0.5f), t = f2s(a.duration * 0.3f);
    std::string bones, slots;
    switch (a.look) {
        case Burst:
            // Glow and ring swell while the star makes half a turn. The star shrinks to 0 at the
            // end, so it needs no fade in its colour keys as the other two do.
            bones = "\"glow\":{\"scale\":[[0,0.3,0.3],[" + t + ",1.6,1.6],[" + d +
                    ",2,2]]},"
                    "\"ring\":{\"scale\":[[0,0.2,0.2],[" +
                    d +
                    ",2.6,2.6]]},"
                    "\"star\":{\"rotate\":[[0,0],[" +
                    d + ",-180]],\"scale\":[[0,0.4,0.4],[" + h + ",1.2,1.2],[" + d + ",0,0]]}";
            slots = "\"glow\":{\"color\":[[0,\"ffffffff\"],[" + d +
                    ",\"ffffff00\"]]},"
                    "\"ring\":{\"color\":[[0,\"ffffffff\"],[" +
                    d +
                    ",\"ffffff00\"]]},"
                    "\"star\":{\"color\":[[0,\"ffffffff\"]]}";
            break;
        case Loop:
            // The glow ends at the scale it started with and the star makes one full turn, so the
            // animation can repeat without a jump.
            bones = "\"glow\":{\"scale\":[[0,1,1],[" + h + ",1.35,1.35],[" + d +
                    ",1,1]]},"
                    "\"star\":{\"rotate\":[[0,0],[" +
                    d + ",-360]],\"scale\":[[0,0.7,0.7]]}";
            slots = "\"glow\":{\"color\":[[0,\"ffffffcc\"],[" + h + ",\"ffffffff\"],[" + d +
                    ",\"ffffffcc\"]]},"
                    "\"star\":{\"color\":[[0,\"ffffffff\"]]}";
            break;
        case Idle:
            // Only the body is keyed. It rises by 10 at half time, a little narrower and taller,
            // and ends as it began, so the look suits clips that repeat as well as those that play
            // once.
            bones = "\"body\":{\"translate\":[[0,0,0],[" + h + ",0,10],[" + d +
                    ",0,0]],"
                    "\"scale\":[[0,1,1],[" +
                    h + ",0.95,1.06],[" + d + ",1,1]]}";
            slots = "\"body\":{\"color\":[[0,\"ffffffff\"]]}";
            break;
        case Title:
            // The title overshoots to 1.2 and settles at its full size by half time. It stays
            // opaque up to 85 percent and fades in the rest: a duration of 1.2 puts the keys at
            // 0.36, 0.6, 1.02 and 1.2.
            bones = "\"title\":{\"scale\":[[0,0.2,0.2],[" + t + ",1.2,1.2],[" + h +
                    ",1,1]]},"
                    "\"glow\":{\"scale\":[[0,1,1],[" +
                    d + ",4,4]]}";
            slots = "\"title\":{\"color\":[[0,\"ffffffff\"],[" + f2s(a.duration * 0.85f) + ",\"ffffffff\"],[" + d +
                    ",\"ffffff00\"]]},"
                    "\"glow\":{\"color\":[[0,\"ffffffaa\"],[" +
                    d + ",\"ffffff00\"]]}";
            break;
        case DragDown:
        case DragRight: {
            std::string to = a.look == DragDown ? "0,-80" : "80,0";
            bones = "\"star\":{\"translate\":[[0,0,0],[" + t + ",0,0],[" + f2s(a.duration * 0.8f) + "," + to + "],[" +
                    d + "," + to +
                    "]],"
                    "\"scale\":[[0,0.6,0.6]]}";
            slots = "\"star\":{\"color\":[[0,\"ffffffff\"],[" + f2s(a.duration * 0.8f) + ",\"ffffffff\"],[" + d +
                    ",\"ffffff00\"]]}";
            break;
        }
        // The boss's looks all key its body, so it stays on screen in every
        // state; each state moves or tints it its own way.
        case BossAttack:
            // The lunge peaks at 30 percent, 40 units down and enlarged, and the remaining time
            // goes to the way back. The ring widens and fades over the whole attack.
            bones = "\"body\":{\"translate\":[[0,0,0],[" + t + ",0,-40],[" + d +
                    ",0,0]],"
                    "\"scale\":[[0,1,1],[" +
                    t + ",1.25,1.2],[" + d +
                    ",1,1]]},"
                    "\"ring\":{\"scale\":[[0,0.3,0.3],[" +
                    d + ",3,3]]}";
            slots =
                "\"body\":{\"color\":[[0,\"ffffffff\"]]},"
                "\"ring\":{\"color\":[[0,\"ffffffff\"],[" +
                d + ",\"ffffff00\"]]}";
            break;
        case BossHurt: {
            // Four equal steps of a shake that dies down: 14 left, 14 right, 8 left and back to
            // the middle, while the red tint clears to white. A duration of 0.6 puts them at 0.15,
            // 0.3, 0.45 and 0.6.
            const std::string q = f2s(a.duration * 0.25f), tq = f2s(a.duration * 0.75f);
            bones = "\"body\":{\"translate\":[[0,0,0],[" + q + ",-14,0],[" + h + ",14,0],[" + tq + ",-8,0],[" + d +
                    ",0,0]]}";
            slots = "\"body\":{\"color\":[[0,\"ff5050ff\"],[" + h + ",\"ffa0a0ff\"],[" + d + ",\"ffffffff\"]]}";
            break;
        }
        case BossStun: {
            // The star circles above the head through (-80, 200), (0, 180), (80, 200) and (0,
            // 220), one point per quarter. Its bone hangs from the root, so these heights do not
            // follow the body, which is lifted by 120. The last keys repeat the first position,
            // which closes the loop.
            const std::string q = f2s(a.duration * 0.25f), tq = f2s(a.duration * 0.75f);
            bones = "\"body\":{\"rotate\":[[0,-8],[" + h + ",8],[" + d +
                    ",-8]]},"
                    "\"star\":{\"translate\":[[0,-80,200],[" +
                    q + ",0,180],[" + h + ",80,200],[" + tq + ",0,220],[" + d +
                    ",-80,200]],"
                    "\"rotate\":[[0,0],[" +
                    d + ",-360]],\"scale\":[[0,0.5,0.5]]}";
            slots = "\"body\":{\"color\":[[0,\"c8c8ffff\"]]},\"star\":{\"color\":[[0,\"ffffffff\"]]}";
            break;
        }
        case BossDie:
            // The body tips over by a quarter turn and shrinks to 0.3. It stays opaque for the
            // first 60 percent so that the fall can be seen, while the glow fades from the start.
            bones = "\"body\":{\"rotate\":[[0,0],[" + d + ",-90]],\"scale\":[[0,1,1],[" + d +
                    ",0.3,0.3]]},"
                    "\"glow\":{\"scale\":[[0,0.5,0.5],[" +
                    d + ",3,3]]}";
            slots = "\"body\":{\"color\":[[0,\"ffffffff\"],[" + f2s(a.duration * 0.6f) + ",\"ffffffff\"],[" + d +
                    ",\"ffffff00\"]]},"
                    "\"glow\":{\"color\":[[0,\"ffffffff\"],[" +
                    d + ",\"ffffff00\"]]}";
            break;
    }
    // The name goes in without escaping, so it must not hold quotes or backslashes. The duration
    // reuses the text of the last key, so the two agree even after rounding.
    std::string j = "{\"name\":\"" + a.name + "\",\"duration\":" + d;
    if (a.loop) j += ",\"loop\":true";
    j += ",\"bones\":{" + bones + "},\"slots\":{" + slots + "}}";
    return j;
}

// bodyY lifts the body above the node's origin (skeleton units).
std::string skeletonJson(const std::vector<Anim>& anims, int bodyY = 0) {
    // Both kinds of page use this skeleton: five bones below the root, each with one slot named
    // like the atlas region it shows. The names have to match those in animJson and in the two
    // atlas texts. The setup colour ffffff00 is white with alpha 0, which is what hides a slot
    // until an animation keys its colour.
    std::string j =
        "{\"bones\":[{\"name\":\"root\"},{\"name\":\"glow\",\"parent\":\"root\"},{\"name\":\"ring\",\"parent\":"
        "\"root\"},"
        "{\"name\":\"star\",\"parent\":\"root\"},{\"name\":\"body\",\"parent\":\"root\",\"y\":" +
        std::to_string(bodyY) +
        "},"
        "{\"name\":\"title\",\"parent\":\"root\"}],"
        "\"slots\":[{\"name\":\"glow\",\"bone\":\"glow\",\"region\":\"glow\",\"color\":\"ffffff00\",\"blend\":"
        "\"additive\"},"
        "{\"name\":\"ring\",\"bone\":\"ring\",\"region\":\"ring\",\"color\":\"ffffff00\"},"
        "{\"name\":\"body\",\"bone\":\"body\",\"region\":\"body\",\"color\":\"ffffff00\"},"
        "{\"name\":\"star\",\"bone\":\"star\",\"region\":\"star\",\"color\":\"ffffff00\"},"
        "{\"name\":\"title\",\"bone\":\"title\",\"region\":\"title\",\"color\":\"ffffff00\"}],"
        "\"animations\":[";
    // The comma goes before every animation but the first, so an empty list still gives a valid
    // empty array.
    for (size_t i = 0; i < anims.size(); ++i) j += (i ? "," : "") + animJson(anims[i]);
    return j + "]}";
}

std::string atlasText(const std::string& page) {
    // A region line holds the name, then x, y, width and height in pixels. The rectangles have to
    // follow what effectPage paints: its star is drawn around (160, 33), inside the region at 128
    // 0 64 64.
    return "# regions of " + page + "\npage " + page +
           "\nregion glow 0 0 64 64\nregion ring 64 0 64 64\nregion star 128 0 64 64\n"
           "region spark 192 0 64 64\nregion body 0 64 128 128\nregion title 0 192 256 64\n";
}

std::string bossAtlasText(const std::string& page) {
    // Uses the region names of atlasText on the larger page, so skeletonJson works with either.
    // The body ends at y 128 + 240 = 368, above the title strip at 384.
    return "# regions of " + page + "\npage " + page +
           "\nregion glow 0 0 128 128\nregion ring 128 0 128 128\nregion star 256 0 128 128\n"
           "region spark 384 0 128 128\nregion body 0 128 240 240\nregion title 0 384 512 128\n";
}

Rgb tintOf(const std::string& name) {
    // FNV-1a hash, so a name gets the same tint in every run; the multiplication is meant to wrap,
    // which unsigned arithmetic allows. Three bytes of the hash give one channel each, from 0.35
    // to 0.35 + 255 / 400 = 0.9875, so no channel gets very dark or passes 1.
    unsigned h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return {0.35 + (h & 0xFF) / 400.0, 0.35 + ((h >> 8) & 0xFF) / 400.0, 0.35 + ((h >> 16) & 0xFF) / 400.0};
}

// Index access must find something for any small index: the named
// animations come first, generic ones fill the list up to 16.
std::vector<Anim> padded(std::vector<Anim> anims) {
    // The number in a generic name is its own index: a list of six gets anim06 to anim15. Even
    // numbers are bursts of 0.6, odd ones are loops of 1.0. A list of 16 or more comes back
    // unchanged.
    for (int i = static_cast<int>(anims.size()); i < 16; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "anim%02d", i);
        anims.push_back({name, i % 2 ? Loop : Burst, i % 2 ? 1.0f : 0.6f, i % 2 == 1});
    }
    return anims;
}

void writeSkeletons() {
    struct B {
        std::string name;
        std::vector<Anim> anims;
    };
    // The order within a bundle counts because animations can be reached by index. A new one
    // belongs at the end of its list; put in earlier, it would shift the indexes of those after
    // it.
    const std::vector<B> bundles = {
        {"effects",
         {{"boom", Burst, 0.6f, false},
          {"boom01", Loop, 1.0f, true},
          {"boom02", Loop, 1.0f, true},
          {"baozha07", Burst, 0.5f, false},
          {"hollow05", Burst, 0.8f, false},
          {"creat06", Burst, 0.8f, false}}},
        {"monster", {{"animation", Idle, 1.0f, true}}},
        {"guanzi",
         {{"00stand", Idle, 1.2f, true},
          {"01open", Burst, 0.4f, false},
          {"02open", Burst, 0.4f, false},
          {"03open", Burst, 0.4f, false},
          {"04close", Burst, 0.4f, false}}},
        {"Redcape",
         {{"happy_large", Idle, 1.0f, false},
          {"happy_little", Idle, 0.8f, false},
          {"jingkong", Idle, 0.6f, true},
          {"jump", Idle, 0.8f, false},
          {"shengli", Idle, 1.0f, true},
          {"shibai", Idle, 1.0f, false},
          {"sleep_little", Idle, 0.8f, false},
          {"sleep_large", Idle, 2.0f, true},
          {"zhengchang", Idle, 1.2f, true}}},
        {"lanzi", {{"open", Burst, 0.6f, false}, {"normal", Idle, 1.2f, true}}},
    };
    for (const auto& b : bundles) {
        // The atlas text names the page with .png, while the picture itself is stored beside the
        // bundle as a .bin file.
        std::string page = b.name + ".png";
        writeFile(at("effects/" + b.name + ".ja"), skeletalBundle(atlasText(page), skeletonJson(padded(b.anims))));
        // The atlas page is read through the picture container, as every
        // picture of a skeleton is.
        writeFile(at("effects/" + b.name + ".bin"), pictureContainer(effectPage(tintOf(b.name), "")));
    }
    // The special pieces' looks have a page of their own.
    writeFile(at("effects/Boom.ja"), skeletalBundle(boomAtlas("Boom.png"), boomSkeleton()));
    writeFile(at("effects/Boom.bin"), pictureContainer(boomPage()));
    // The boss: a wolf drawn twice the size of the other characters, lifted
    // above its node so that the hits flying to (0, 80) land on it and the
    // target area beside it stays clear.
    const std::vector<Anim> boss = {{"zhengchang", Idle, 1.2f, true},
                                    {"gongji", BossAttack, 0.8f, false},
                                    {"shoushang", BossHurt, 0.6f, false},
                                    {"siwang", BossDie, 1.0f, false},
                                    {"yun", BossStun, 1.0f, true}};
    // Padded like the bundles above. The 120 raises the body bone alone; the other bones stay at
    // the root.
    writeFile(at("effects/dahuilang.ja"),
              skeletalBundle(bossAtlasText("dahuilang.png"), skeletonJson(padded(boss), 120)));
    writeFile(at("effects/dahuilang.bin"), pictureContainer(bossPage()));
    // Sound track of the "effects" bundle: the burst is heard as it starts.
    Bytes sp;
    // The track is a run of shorts and length-prefixed texts without tags, so each value counts by
    // its place and none can be left out. The leading 2 matches the two animations named below,
    // both taken from the "effects" bundle. The decimals are written as text, not as binary
    // numbers.
    putShort(sp, 2);
    putText(sp, "boom");
    putShort(sp, 1);
    putText(sp, "0.05");
    putShort(sp, 0);
    putText(sp, "baozha07");
    putShort(sp, 1);
    putText(sp, "0.02");
    putShort(sp, 1);
    putShort(sp, 0);
    writeFile(at("ANIMATION/effects.sp"), sp);
}

// --- armatures ----------------------------------------------------------------

void writeArmatures() {
    // title is painted on the page and may be empty. Only the Title look shows that strip, so an
    // armature with a title also needs a movement with this look.
    struct A {
        std::string name;
        std::string title;
        std::vector<Anim> moves;
    };
    const std::vector<A> armatures = {
        {"zhangyu",
         "",
         {{"idle", Idle, 1.0f, true},
          {"attack", Burst, 0.6f, false},
          {"hurt", Idle, 0.5f, false},
          {"die", Burst, 0.8f, false},
          {"ink", Burst, 0.6f, false}}},
        {"bingbp", "", {{"break", Burst, 0.5f, false}}},
        {"shishitoubp", "", {{"break", Burst, 0.5f, false}}},
        {"heibp", "", {{"break", Burst, 0.5f, false}}},
        {"caisepaopao",
         "",
         {{"idle", Loop, 1.0f, true},
          {"bubble", Burst, 0.6f, false},
          {"float", Loop, 1.0f, true},
          {"pop", Burst, 0.6f, false}}},
        {"readygo2", "READY GO!", {{"go", Title, 1.2f, false}}},
        {"biaotidh", "", {{"flash", Burst, 1.0f, false}}},
        {"youwin", "YOU WIN!", {{"win", Title, 1.5f, false}}},
        {"bounstime", "BONUS TIME", {{"bonus", Title, 1.5f, false}}},
        {"fever2", "FEVER!", {{"fever", Title, 1.2f, false}}},
        {"quanpingbao", "", {{"blast", Burst, 0.8f, false}}},
        {"ping", "", {{"wand", Burst, 0.8f, false}}},
        {"guanqiandaoju",
         "",
         {{"item0", Burst, 0.8f, false}, {"item1", Burst, 0.8f, false}, {"item2", Burst, 0.8f, false}}},
    };
    for (const auto& a : armatures) {
        std::string page = a.name + ".png";
        std::string atlas = atlasText(page);
        std::string escaped;
        // A JSON string may not hold raw line breaks, so each becomes a backslash and an n. Other
        // characters pass unchanged, which is enough as long as the page name has no quotes or
        // backslashes.
        for (char c : atlas) escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
        // The movements go in without the padding that bundles get, so an armature has exactly
        // those listed above.
        std::string json = "{\"format\":\"tilegame-armature-1\",\"atlas\":\"" + escaped +
                           "\",\"skeleton\":" + skeletonJson(a.moves) + "}";
        writeFile(at("animation_1/" + a.name + ".csb"), json);
        // Stored as an ordinary PNG under the name given in the atlas, not in the picture
        // container used in effects/.
        writeFile(at("animation_1/" + page), effectPage(tintOf(a.name), a.title));
    }
}

// --- particles -----------------------------------------------------------------

struct P {
    // Becomes the file name and, with an embedded texture, part of the texture name. The name
    // "star" also selects the gzip'd form of the picture.
    std::string name;
    bool burst;   // a short one-shot (duration 0.3 s) or an endless emitter
    bool radius;  // radius emitter
    // Colours at the start and the end of a particle's life. Alpha is not listed because it runs
    // from 1 to 0 for all of them.
    Rgb start, end;
    // Mean values. The variance written for size, speed and life is 30 percent of each, so a speed
    // of 260 varies by 78; gravityY has none.
    float size, speed, life, gravityY;
    bool embedded;  // texture carried inside the file
};

std::string plistReal(const char* key, float v) {
    return "  <key>" + std::string(key) + "</key><real>" + f2s(v) + "</real>\n";
}

void writeParticles() {
    const std::vector<P> list = {
        {"boom1", true, false, {1, .8, .3}, {1, .2, 0}, 28, 260, 0.5f, -200, false},
        {"star", true, false, {1, 1, .5}, {1, .8, .2}, 24, 200, 0.6f, -100, true},
        {"caihong1", true, false, {1, .4, 1}, {.4, .6, 1}, 26, 240, 0.5f, 0, false},
        {"caihong2", true, false, {.4, 1, 1}, {1, 1, .4}, 22, 180, 0.6f, 0, false},
        {"quanping", true, false, {1, 1, 1}, {1, .9, .4}, 40, 420, 0.7f, 0, false},
        {"bouns", true, false, {1, .9, .2}, {1, .4, .1}, 26, 220, 0.6f, -300, false},
        {"bounsend", true, false, {1, 1, .6}, {1, .6, .2}, 30, 260, 0.6f, 0, false},
        {"dazhaolizi", false, false, {1, .5, .9}, {.5, .3, 1}, 20, 80, 1.0f, 60, false},
        {"dazhaoshangceng", false, false, {1, .7, .3}, {1, .2, .1}, 24, 60, 1.2f, 90, false},
        {"smallstar", true, false, {1, 1, .8}, {1, 1, .4}, 12, 120, 0.5f, 0, false},
        {"guangquan", false, true, {.7, .9, 1}, {.5, .7, 1}, 18, 0, 1.2f, 0, false},
        {"guang", false, false, {1, 1, .7}, {1, .9, .5}, 30, 30, 1.5f, 20, false},
        {"water", false, false, {.5, .8, 1}, {.3, .6, 1}, 14, 120, 0.9f, -260, false},
        {"water01", false, false, {.5, .8, 1}, {.3, .6, 1}, 12, 100, 0.9f, -240, false},
        {"water02", false, false, {.6, .85, 1}, {.3, .6, 1}, 12, 110, 0.9f, -240, false},
        {"water03", false, false, {.5, .8, 1}, {.3, .6, 1}, 10, 90, 0.8f, -220, false},
        {"water04", false, false, {.5, .8, 1}, {.3, .6, 1}, 10, 90, 0.8f, -220, false},
        {"paopao01", false, false, {.8, .95, 1}, {.8, .95, 1}, 16, 40, 2.0f, 30, false},
        {"paopao02", false, false, {.8, .95, 1}, {.8, .95, 1}, 20, 40, 2.0f, 30, false},
        {"fire", false, false, {1, .6, .1}, {1, .1, 0}, 26, 70, 0.8f, 120, false},
        {"leaf", false, false, {.5, .9, .3}, {.4, .7, .2}, 16, 50, 2.5f, -30, true},
    };
    // The emitters share this one picture: most refer to it as a file, the embedded ones carry a
    // copy as text.
    Bytes dot = particleDot();
    writeFile(at("lizi/particle.png"), dot);
    // Embedded pictures come both ways the format allows: plain and gzip'd.
    const std::string embeddedPlain = base64(dot);
    const std::string embeddedZipped = base64(gzipStored(dot));
    for (const auto& p : list) {
        std::string x =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n<dict>\n";
        // A burst emits 200 particles a second for 0.3 seconds, which makes 60 and just reaches
        // this maximum. The three numbers belong together, so a change to one concerns the others.
        int maxP = p.burst ? 60 : 40;
        x += plistReal("maxParticles", static_cast<float>(maxP));
        // A duration of -1 stands for an emitter without an end.
        x += plistReal("duration", p.burst ? 0.3f : -1.f);
        x += plistReal("particleLifespan", p.life);
        x += plistReal("particleLifespanVariance", p.life * 0.3f);
        if (p.burst) x += plistReal("emissionRate", 200.f);
        x += plistReal("angle", 90.f);
        // 90 plus or minus 180 degrees covers every direction for a burst; plus or minus 30 keeps
        // the endless emitters within a cone.
        x += plistReal("angleVariance", p.burst ? 180.f : 30.f);
        x += plistReal("speed", p.speed);
        x += plistReal("speedVariance", p.speed * 0.3f);
        x += plistReal("gravityx", 0.f);
        x += plistReal("gravityy", p.gravityY);
        // Bursts start close to one point, endless emitters spread over a wide, low strip.
        x += plistReal("sourcePositionVariancex", p.burst ? 6.f : 40.f);
        x += plistReal("sourcePositionVariancey", p.burst ? 6.f : 10.f);
        x += plistReal("startParticleSize", p.size);
        x += plistReal("startParticleSizeVariance", p.size * 0.3f);
        // Particles shrink to 30 percent on average: a size of 28 ends at 8.4.
        x += plistReal("finishParticleSize", p.size * 0.3f);
        x += plistReal("finishParticleSizeVariance", 2.f);
        x += plistReal("rotationStart", 0.f);
        x += plistReal("rotationStartVariance", 90.f);
        x += plistReal("rotationEnd", 180.f);
        x += plistReal("rotationEndVariance", 90.f);
        const char* ch[4] = {"Red", "Green", "Blue", "Alpha"};
        // The fourth entry is alpha, full at the start and 0 at the end, so particles fade out
        // instead of vanishing at once.
        double sc[4] = {p.start.r, p.start.g, p.start.b, 1.0}, ec[4] = {p.end.r, p.end.g, p.end.b, 0.0};
        for (int i = 0; i < 4; ++i) {
            x += plistReal(("startColor" + std::string(ch[i])).c_str(), static_cast<float>(sc[i]));
            x += plistReal(("startColorVariance" + std::string(ch[i])).c_str(), i == 3 ? 0.f : 0.1f);
            x += plistReal(("finishColor" + std::string(ch[i])).c_str(), static_cast<float>(ec[i]));
            x += plistReal(("finishColorVariance" + std::string(ch[i])).c_str(), 0.f);
        }
        x += plistReal("blendFuncSource", 770.f);
        x += plistReal("blendFuncDestination", 1.f);
        x += plistReal("emitterType", p.radius ? 1.f : 0.f);
        // The radius values are written for both emitter types, so the files differ in their keys
        // only by emissionRate and the texture data.
        x += plistReal("maxRadius", 90.f);
        x += plistReal("maxRadiusVariance", 10.f);
        x += plistReal("minRadius", 20.f);
        x += plistReal("minRadiusVariance", 0.f);
        x += plistReal("rotatePerSecond", 180.f);
        x += plistReal("rotatePerSecondVariance", 20.f);
        x += plistReal("radialAcceleration", 0.f);
        x += plistReal("radialAccelVariance", 0.f);
        x += plistReal("tangentialAcceleration", 0.f);
        x += plistReal("tangentialAccelVariance", 0.f);
        if (p.embedded) {
            // The picture travels inside the file as base64 text, and no separate picture is
            // written under the embedded_ name.
            x += "  <key>textureFileName</key><string>embedded_" + p.name + ".png</string>\n";
            x += "  <key>textureImageData</key><string>" + (p.name == "star" ? embeddedZipped : embeddedPlain) +
                 "</string>\n";
        } else {
            x += "  <key>textureFileName</key><string>particle.png</string>\n";
        }
        x += "</dict>\n</plist>\n";
        writeFile(at("lizi/" + p.name + ".plist"), x);
    }
}

// --- frame animations ------------------------------------------------------
//
// Every class gets a sheet of 32 looks and the same action plan, so any form
// may name any action: 0-31 a still look (module k), 32-39 a pulsing look,
// 40-47 a look that turns through the four quarter-turn transforms, 48-119
// the still looks again (module k mod 32), 120 a burst (a ring that grows and
// fades). The sources are written for contentc, which compiles them.

void writeActorSource(const std::string& cls, const std::string& sourceDir) {
    // Modules, effects, frames and actions carry no numbers in the text; they are referred to by
    // their place, counted from 0. One more in the middle shifts those after it, so the loops
    // below have to keep their order and their counts.
    std::string t = "# frame animation of class " + cls + ", made by effectgen\nheader 0\nimage \"" + cls + ".png\"\n";
    // The same grid as in uiSheet: module 5 is the cell at x 128, y 64.
    for (int k = 0; k < 32; ++k)
        t += "module 0 " + std::to_string((k % 4) * 128) + " " + std::to_string((k / 4) * 64) + " 128 64\n";
    // Pieces are placed by their top-left corner in frame space, y downward:
    // (-64, -32) centres a 128 × 64 cell on the frame origin.
    auto still = [&](int module, const std::string& extra) {
        t += "frame\npiece " + std::to_string(module) + " -64 -32" + extra + "\n";
    };
    // Effects: pulse scales and fading ring alphas (x/y scale in hundredths, ARGB colour).
    const int pulse[4] = {100, 106, 112, 106};
    // Effects 0 to 3. The scale goes up and comes back down, so repeating the four gives an even
    // pulse. 4294967295 is 0xFFFFFFFF, opaque white.
    for (int i = 0; i < 4; ++i)
        t += "effect 0 " + std::to_string(pulse[i]) + " " + std::to_string(pulse[i]) + " 4294967295\n";
    for (int i = 0; i < 6; ++i) {
        // Effects 4 to 9 grow from 60 to 260 while alpha falls from 255 to 55. It is unsigned
        // because, shifted to the top byte, it would not fit a signed int: step 1 has alpha 215,
        // giving 0xD7FFFFFF, written as 3623878655.
        unsigned alpha = 255 - i * 40;
        t += "effect 0 " + std::to_string(60 + i * 40) + " " + std::to_string(60 + i * 40) + " " +
             std::to_string((alpha << 24) | 0xFFFFFFu) + "\n";
    }
    for (int k = 0; k < 32; ++k) still(k, "");  // frames 0-31
    // Four frames per look, one for each pulse effect: look 2 with effect 3 is frame 32 + 2 * 4 +
    // 3 = 43. Actions 32 to 39 rely on this layout.
    for (int k = 0; k < 8; ++k)
        for (int i = 0; i < 4; ++i) still(k, " effect=" + std::to_string(i));  // frames 32-63
    // Actions 40-43 turn by quarter turns (none, 90°, 180°, 270°); 44-47 flip
    // (none, mirrored, 180°, mirrored and 180°), keeping the button's shape.
    const int quarter[4] = {0, 3, 2, 1};
    const int flips[4] = {0, 4, 2, 5};
    for (int k = 0; k < 8; ++k)
        for (int i = 0; i < 4; ++i) {
            // k from 0 to 3 belongs to actions 40 to 43, k from 4 to 7 to actions 44 to 47.
            const int* turn = k < 4 ? quarter : flips;
            // a quarter-turned 128 × 64 piece is 64 wide and 128 high
            std::string at = (turn[i] == 1 || turn[i] == 3) ? " -32 -64" : " -64 -32";
            // This is frame 64 + k * 4 + i. With k = 1 and i = 1 it is frame 69: module 9 with
            // transform 3, placed at -32 -64. The local text at hides the function of that name
            // inside this loop.
            t += "frame\npiece " + std::to_string(8 + k) + at + " transform=" + std::to_string(turn[i]) +
                 "\n";  // frames 64-95
        }
    for (int i = 0; i < 6; ++i) still(0, " effect=" + std::to_string(4 + i));  // frames 96-101
    for (int a = 0; a < 121; ++a) {
        t += "action\n";
        // Frames 0 to 31 show the modules in order, so the remainder is the frame number: action
        // 50 shows frame 18.
        if (a < 32 || (a >= 48 && a < 120)) {
            t += "item " + std::to_string(a % 32) + " 1\n";
        } else if (a < 40) {
            // Action 33 plays frames 36 to 39, the four pulse steps of look 1.
            for (int i = 0; i < 4; ++i) t += "item " + std::to_string(32 + (a - 32) * 4 + i) + " 6\n";
        } else if (a < 48) {
            // Action 41 plays frames 68 to 71, the four turns of module 9.
            for (int i = 0; i < 4; ++i) t += "item " + std::to_string(64 + (a - 40) * 4 + i) + " 10\n";
        } else {
            // Only action 120 gets here; it plays the six frames from 96 on.
            for (int i = 0; i < 6; ++i) t += "item " + std::to_string(96 + i) + " 4\n";
        }
    }
    // The source goes to the folder given by the caller, not through the function at() into the
    // output folder.
    writeFile(sourceDir + "/" + cls + ".txt", t);
}

void writeFrameAnimations(const std::string& sourceDir) {
    // The class name ties the two outputs together: the source refers to cls.png, while the
    // picture is stored as cls.bin under vfs/.
    const struct {
        const char* cls;
        Rgb colour;
    } classes[] = {{"uibase", {0.35, 0.75, 0.35}},
                   {"uiicons", {0.35, 0.55, 0.95}},
                   {"uistars", {0.95, 0.8, 0.25}},
                   {"uieffect", {0.9, 0.45, 0.85}},
                   {"ui", {0.95, 0.6, 0.3}}};
    for (const auto& c : classes) {
        writeFile(at(std::string("vfs/") + c.cls + ".bin"), pictureContainer(uiSheet(c.colour)));
        writeActorSource(c.cls, sourceDir);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Asking for help counts as success and returns before anything is written. A wrong number of
    // arguments returns 2, and a failed write ends the program with 1 from inside writeFile.
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::printf(
            "usage: effectgen OUTDIR ACTOR_SOURCE_DIR\neffectgen: draws the effect assets of the default pack into "
            "OUTDIR (digit pictures, skeletal bundles with the looks of the special pieces, armatures, particles) and "
            "writes the frame-animation sources for contentc into ACTOR_SOURCE_DIR. Formats: "
            "docs/effects-formats.md.\n");
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: effectgen OUTDIR ACTOR_SOURCE_DIR\n");
        return 2;
    }
    // Has to come before the writers, because every path made by at() starts with it.
    g_out = argv[1];
    writeFrameAnimations(argv[2]);
    writeDigits();
    writeSkeletons();
    writeMapSets(g_out);
    writeArmatures();
    writeHandArmature(g_out);
    writeParticles();
    return 0;
}
