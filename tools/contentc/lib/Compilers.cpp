/*
 * Turns parsed source lines into the game's binary tables and property lists, and wraps pictures
 * in a small container. Each compile function walks the lines, reports bad statements through a
 * Ctx and carries on, so one run can show several errors. Records are collected first, in vectors
 * or side buffers, because their counts or offsets stand ahead of them in the output. *out is
 * assigned only once the checks have passed, so a false result leaves the caller's bytes as they
 * were.
 */
#include "Compilers.h"

#include <array>
#include <cctype>
#include <cstring>

#include "ByteWriter.h"
#include "Plist.h"

namespace contentc {
namespace {

// Reports and remembers a failure in one place for every compiler.
struct Ctx {
    const Source& src;
    // Goes from true to false and never back. The compile functions test it after the last check
    // and before they build their output.
    bool ok = true;
    void fail(const Line& line, const std::string& why) {
        src.error(line, why);
        ok = false;
    }
    // For faults without a Line at hand: the form check passes a stored line number, and checks on
    // the whole source pass 0.
    void fail(int line, const std::string& why) {
        src.error(line, why);
        ok = false;
    }
    // Reads word k as a number from lo to hi. After a failure it still returns a value within the
    // range, 0 if the range extends below zero and includes it, otherwise lo, so callers can go on
    // and find further errors. A width with range 1 to 32767 falls back to 1.
    int64_t num(const Line& line, size_t k, int64_t lo, int64_t hi) {
        if (k >= line.words.size()) {
            // words[0] is read without a check here and in every compiler, so a Line from
            // src.lines() must hold at least one word.
            fail(line, "'" + line.words[0].value + "' needs more values");
            return lo < 0 && hi >= 0 ? 0 : lo;
        }
        int64_t v = 0;
        if (!src.toInt(line, line.words[k], lo, hi, &v)) {
            ok = false;
            return lo < 0 && hi >= 0 ? 0 : lo;
        }
        return v;
    }
    std::string text(const Line& line, size_t k) {
        // The word must exist, be quoted and carry no key, so neither a bare word nor key="..."
        // passes.
        if (k >= line.words.size() || !line.words[k].quoted || !line.words[k].key.empty()) {
            fail(line, "'" + line.words[0].value + "' needs a quoted text here");
            return {};
        }
        return line.words[k].value;
    }
    void utf(ByteWriter& w, const Line& line, const std::string& s) {
        // ByteWriter::utf writes nothing for a text that is too long, which leaves the record
        // short of a field. That does no harm because the failure keeps the buffer from becoming
        // output.
        if (!w.utf(s)) fail(line, "text longer than 32767 bytes");
    }
    // Guards counts that are later stored in a narrow field: 127 for a signed byte, 32767 for a
    // signed short.
    void count(const Line& line, size_t n, size_t max, const char* what) {
        if (n > max) fail(line, std::string("too many ") + what + " (at most " + std::to_string(max) + ")");
    }
};

std::vector<uint8_t> toBytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

}  // namespace

// ---------------------------------------------------------------- UI forms

namespace {

struct Block {
    // The record's shorts, indexed by their place in the file and zero at the start. f[0] also
    // decides how many of them are written.
    std::array<int, 25> f{};
    int line = 0;
};

struct Form {
    std::vector<Block> blocks;
    // -1 means not set. Both settings are held here until the whole form is read, then copied into
    // its block 1.
    int opening = -1, modal = -1, line = 0;
};

}  // namespace

bool compileUiForms(const Source& src, std::vector<uint8_t>* out) {
    Ctx cx{src};
    std::vector<std::string> animations;
    std::vector<Form> forms;
    // Splits "animation:action" and stores the index of the animation and the action number in two
    // fields of the block.
    auto lookRef = [&](const Line& line, const std::string& key, const std::string& value, int* anim, int* action) {
        // Splitting at the last colon lets the name hold colons itself: "a:b:2" is animation "a:b"
        // with action 2.
        const size_t colon = value.rfind(':');
        if (colon == std::string::npos) {
            cx.fail(line, key + "= takes animation:action");
            return;
        }
        const std::string name = value.substr(0, colon);
        int64_t act = 0;
        if (!src.toInt(line, value.substr(colon + 1), -1, 32767, &act)) cx.ok = false;
        *action = static_cast<int>(act);
        // Names are tried before numbers, so an animation that is called "3" wins over the one at
        // index 3.
        for (size_t i = 0; i < animations.size(); ++i)
            if (animations[i] == name) {
                *anim = static_cast<int>(i);
                return;
            }
        // A name that starts like a number may be an index into the list, with -1 allowed as well.
        // With three animations the range is -1 to 2.
        int64_t idx = 0;
        if (!name.empty() && (std::isdigit(static_cast<unsigned char>(name[0])) || name[0] == '-') &&
            src.toInt(line, name, -1, static_cast<int64_t>(animations.size()) - 1, &idx)) {
            *anim = static_cast<int>(idx);
            return;
        }
        cx.fail(line, "'" + name + "' is not in the animation list");
    };
    for (const Line& line : src.lines()) {
        const std::string& cmd = line.words[0].value;
        if (cmd == "animation") {
            if (!forms.empty()) cx.fail(line, "animations come before the first form");
            // The place in this list is the index that lookRef stores, so reordering the
            // animations changes the compiled references.
            animations.push_back(cx.text(line, 1));
        } else if (cmd == "form") {
            const int n = static_cast<int>(cx.num(line, 1, 0, 999));
            // Rejects a repeated number as well as a smaller one, because forms 0 to size - 1
            // already exist.
            if (n < static_cast<int>(forms.size())) {
                cx.fail(line, "form " + std::to_string(n) + " comes after form " + std::to_string(forms.size() - 1) +
                                  "; forms go in rising order");
                continue;
            }
            // Gaps are allowed and filled with empty forms: form 0 followed by form 3 creates
            // forms 1 and 2 without blocks.
            forms.resize(n + 1);
            Options o(src, line, 2, {"opening", "modal"});
            forms[n].line = line.number;
            forms[n].opening = static_cast<int>(o.integer("opening", -1, 0, 2));
            forms[n].modal = static_cast<int>(o.integer("modal", -1, 0, 1));
        } else if (cmd == "block") {
            if (forms.empty()) {
                cx.fail(line, "'block' before the first 'form'");
                continue;
            }
            Form& form = forms.back();
            const int n = static_cast<int>(cx.num(line, 1, 0, 999));
            // Blocks, unlike forms, may not leave gaps. The first is 0, and each number must equal
            // the count of blocks read so far in this form.
            if (n != static_cast<int>(form.blocks.size())) {
                cx.fail(line,
                        "expected block " + std::to_string(form.blocks.size()) + ", found block " + std::to_string(n));
                continue;
            }
            Options o(src, line, 2,
                      {"x", "y", "w", "h", "sx", "sy", "delay", "turn", "hidden", "look", "open", "selected", "f1",
                       "f4", "f8", "f13", "f14", "f21", "f24"});
            Block b;
            b.line = line.number;
            auto& f = b.f;
            // -1 marks an absent reference. The pairs are 2/3 for open, 19/20 for look and 22/23
            // for selected; a field not set here or below stays 0.
            f[2] = f[3] = f[19] = f[20] = f[22] = f[23] = -1;
            f[1] = static_cast<int>(o.integer("f1", 0, -32768, 32767));
            f[4] = static_cast<int>(o.integer("f4", 0, -32768, 32767));
            f[5] = static_cast<int>(o.integer("delay", 0, 0, 32767));
            f[6] = static_cast<int>(o.integer("turn", 0, 0, 1));
            f[7] = static_cast<int>(o.integer("hidden", 0, 0, 1));
            f[8] = static_cast<int>(o.integer("f8", 0, -32768, 32767));
            f[9] = static_cast<int>(o.integer("x", 0, -32768, 32767));
            f[10] = static_cast<int>(o.integer("y", 0, -32768, 32767));
            f[11] = static_cast<int>(o.integer("w", 0, 0, 32767));
            f[12] = static_cast<int>(o.integer("h", 0, 0, 32767));
            f[13] = static_cast<int>(o.integer("f13", 0, -32768, 32767));
            f[14] = static_cast<int>(o.integer("f14", 0, -32768, 32767));
            // sx and sy default to 100, unlike the other options here, which default to 0.
            f[15] = static_cast<int>(o.integer("sx", 100, -32768, 32767));
            f[16] = static_cast<int>(o.integer("sy", 100, -32768, 32767));
            f[21] = static_cast<int>(o.integer("f21", 0, -32768, 32767));
            f[24] = static_cast<int>(o.integer("f24", 0, -32768, 32767));
            if (!o.has("w") || !o.has("h")) cx.fail(line, "a block needs w= and h=");
            if (o.has("look")) lookRef(line, "look", o.text("look", ""), &f[19], &f[20]);
            if (o.has("open")) lookRef(line, "open", o.text("open", ""), &f[2], &f[3]);
            if (o.has("selected")) {
                lookRef(line, "selected", o.text("selected", ""), &f[22], &f[23]);
                // This value makes the writer emit all 25 fields, including the pair just stored.
                f[0] = 3;
            }
            if (!o.plain().empty()) cx.fail(line, "'block' takes its number and then key=value options");
            form.blocks.push_back(b);
        } else {
            cx.fail(line, "unknown statement '" + cmd + "' (expected animation, form or block)");
        }
    }
    // Runs after the whole source is read, since block 1 comes after the form line that holds the
    // settings.
    for (size_t i = 0; i < forms.size(); ++i) {
        Form& form = forms[i];
        if (form.opening >= 0 || form.modal >= 0) {
            // The form settings live in block 1 of the form.
            if (form.blocks.size() < 2) {
                cx.fail(form.line, "form " + std::to_string(i) + " sets opening/modal but has no block 1");
                continue;
            }
            // A setting left at -1 is not copied, so its field keeps 0.
            if (form.opening >= 0) form.blocks[1].f[17] = form.opening;
            if (form.modal >= 0) form.blocks[1].f[18] = form.modal;
        }
    }
    if (!cx.ok) return false;

    ByteWriter w(Endian::Big);
    w.i16(static_cast<int>(animations.size()));
    for (const auto& a : animations) w.utf(a);
    w.i16(0);  // no groups
    w.i16(static_cast<int>(forms.size()));
    // No form number is written; a form is known by its place. The empty forms made for gaps must
    // therefore be written too, each as a zero block count.
    for (const Form& form : forms) {
        w.i16(static_cast<int>(form.blocks.size()));
        for (const Block& b : form.blocks) {
            // A record has 22 shorts, f[0] to f[21], or 25 when f[0] is 3. Fields 22 to 24 reach
            // the output only in the long form, so the reader must look at the first short to find
            // where the next record starts.
            const int fields = b.f[0] == 3 ? 25 : 22;
            for (int k = 0; k < fields; ++k) w.i16(b.f[k]);
        }
    }
    *out = w.bytes();
    return true;
}

// ---------------------------------------------------------------- goods

bool compileGameData(const Source& src, std::vector<uint8_t>* out) {
    Ctx cx{src};
    // The goods records are built apart because their count comes first and is known only after
    // the last line.
    ByteWriter goods(Endian::Big);
    int count = 0;
    for (const Line& line : src.lines()) {
        if (line.words[0].value != "goods") {
            cx.fail(line, "unknown statement '" + line.words[0].value + "' (expected goods)");
            continue;
        }
        Options o(src, line, 1, {"values", "props", "states"});
        if (o.plain().size() != 3) {
            cx.fail(line, "goods needs three quoted texts: name, text 2, text 3");
            continue;
        }
        for (const Word& t : o.plain()) cx.utf(goods, line, t.value);
        const auto values = o.list("values", -32768, 32767);
        if (values.size() != 8) cx.fail(line, "values= needs 8 numbers, found " + std::to_string(values.size()));
        // Always writes eight numbers and pads with 0, so a short list, already reported above, is
        // not read past its end.
        for (size_t k = 0; k < 8; ++k) goods.i16(k < values.size() ? static_cast<int>(values[k]) : 0);
        const auto props = o.list("props", -32768, 32767);
        // The count goes into one signed byte, hence the limit of 127; the same holds for the
        // states below.
        cx.count(line, props.size(), 127, "props");
        goods.i8(static_cast<int>(props.size()));
        for (auto p : props) goods.i16(static_cast<int>(p));
        // The pairs are kept flat: "1:2,3:4" becomes 1, 2, 3, 4, and the count written is the size
        // divided by 2.
        std::vector<int64_t> states;
        const std::string st = o.text("states", "");
        if (!st.empty())
            for (const std::string& pair : split(st, ',')) {
                const auto ab = split(pair, ':');
                int64_t a = 0, b = 0;
                // The size is tested first, so ab[1] is read only when the pair really has two
                // parts.
                if (ab.size() != 2 || !src.toInt(line, ab[0], -32768, 32767, &a) ||
                    !src.toInt(line, ab[1], -32768, 32767, &b))
                    cx.fail(line, "states are a:b pairs");
                states.push_back(a);
                states.push_back(b);
            }
        cx.count(line, states.size() / 2, 127, "states");
        goods.i8(static_cast<int>(states.size() / 2));
        for (auto s : states) goods.i16(static_cast<int>(s));
        ++count;
    }
    // The total belongs to no single line, so a made-up line with number 0 is passed.
    cx.count(Line{0, {}}, count, 32767, "goods");
    if (!cx.ok) return false;

    // Seven sections; only goods (section 3) has content. Skills and
    // equipment hold a zero count so a sequential reader finds them empty.
    ByteWriter body(Endian::Big);
    // Seven section starts plus the end of the last one. They count from the start of the body,
    // not of the file, where one count byte and 32 bytes of offsets come first.
    std::array<int64_t, 8> offsets{};
    for (int s = 0; s < 7; ++s) {
        // Taken before the section is written. With G bytes of goods records the starts are 0, 0,
        // 2, 4, 6+G, 6+G, 6+G and the end is 6+G; equal neighbours mean an empty section.
        offsets[s] = static_cast<int64_t>(body.size());
        if (s == 1 || s == 2) body.i16(0);
        if (s == 3) {
            body.i16(count);
            body.raw(goods.bytes());
        }
    }
    offsets[7] = static_cast<int64_t>(body.size());
    ByteWriter w(Endian::Big);
    w.i8(7);
    for (auto off : offsets) w.i32(off);
    w.raw(body.bytes());
    *out = w.bytes();
    return true;
}

// ---------------------------------------------------------------- achievements

bool compileAchievements(const Source& src, std::vector<uint8_t>* out) {
    Ctx cx{src};
    ByteWriter body(Endian::Big);
    int count = 0;
    for (const Line& line : src.lines()) {
        if (line.words[0].value != "achieve") {
            cx.fail(line, "unknown statement '" + line.words[0].value + "' (expected achieve)");
            continue;
        }
        Options o(src, line, 1,
                  {"type", "a", "b", "c", "name", "desc", "target", "d", "rewards", "flag", "e", "extra"});
        if (!o.plain().empty()) cx.fail(line, "'achieve' takes only key=value options");
        if (!o.has("name") || !o.has("target")) cx.fail(line, "an achievement needs name= and target=");
        // The order of these writes is the record layout, whatever order the options have on the
        // line. Moving a read such as "flag" above the rewards would change the format.
        body.i8(static_cast<int>(o.integer("type", 0, -128, 127)));
        body.i32(o.integer("a", 0, INT32_MIN, INT32_MAX));
        body.i32(o.integer("b", 0, INT32_MIN, INT32_MAX));
        body.i32(o.integer("c", 0, INT32_MIN, INT32_MAX));
        cx.utf(body, line, o.text("name", ""));
        cx.utf(body, line, o.text("desc", ""));
        body.i32(o.integer("target", 0, 0, INT32_MAX));
        body.i32(o.integer("d", 0, INT32_MIN, INT32_MAX));
        // Parses "first:second,first:second" into pairs. The caller gives the range of the second
        // number, as rewards store it in 32 bits and extra in 16. A missing or empty option gives
        // no pairs.
        auto pairs = [&](const std::string& key, int64_t lo2, int64_t hi2) {
            std::vector<std::pair<int64_t, int64_t>> v;
            const std::string t = o.text(key, "");
            if (t.empty()) return v;
            for (const std::string& p : split(t, ',')) {
                const auto ab = split(p, ':');
                int64_t a = 0, b = 0;
                // The lower bound is -32767, not -32768, because extra stores the first number
                // minus 1 and the result must still fit a short: -32767 becomes -32768.
                if (ab.size() != 2 || !src.toInt(line, ab[0], -32767, 32767, &a) ||
                    !src.toInt(line, ab[1], lo2, hi2, &b)) {
                    cx.fail(line, key + " are first:second pairs");
                    // A bad pair is left out and the rest are still checked.
                    continue;
                }
                v.emplace_back(a, b);
            }
            return v;
        };
        const auto rewards = pairs("rewards", INT32_MIN, INT32_MAX);
        body.i16(static_cast<int>(rewards.size()));
        for (const auto& [g, amount] : rewards) {
            body.i16(static_cast<int>(g));
            body.i32(amount);
        }
        body.i8(static_cast<int>(o.integer("flag", 0, -128, 127)));
        body.i32(o.integer("e", 0, INT32_MIN, INT32_MAX));
        const auto extra = pairs("extra", -32768, 32767);
        body.i16(static_cast<int>(extra.size()));
        for (const auto& [a, b] : extra) {
            body.i16(static_cast<int>(a - 1));  // the file keeps the first value minus 1
            body.i16(static_cast<int>(b));
        }
        ++count;
    }
    if (!cx.ok) return false;
    ByteWriter w(Endian::Big);
    // The number of achievements comes ahead of the records, which is why they were gathered in
    // body.
    w.i16(count);
    w.raw(body.bytes());
    *out = w.bytes();
    return true;
}

// ---------------------------------------------------------------- strings

bool compileStrings(const Source& src, std::vector<uint8_t>* out) {
    Ctx cx{src};
    std::vector<std::string> texts;
    for (const Line& line : src.lines()) {
        if (line.words[0].value != "text" || line.words.size() != 2) {
            cx.fail(line, "expected: text \"...\"");
            continue;
        }
        texts.push_back(cx.text(line, 1));
        // Testing for exactly 256 reports the overflow once rather than for every further text.
        // The limit comes from the count, which is a single unsigned byte.
        if (texts.size() == 256) cx.fail(line, "the string table holds at most 255 texts");
    }
    if (!cx.ok) return false;
    ByteWriter w(Endian::Big);
    w.u8(static_cast<uint8_t>(texts.size()));
    for (const auto& t : texts) w.utf(t);
    *out = w.bytes();
    return true;
}

// ---------------------------------------------------------------- sound table

bool compileSoundTable(const Source& src, std::vector<uint8_t>* out) {
    Ctx cx{src};
    std::vector<std::string> names;
    for (const Line& line : src.lines()) {
        // Skipped before anything is stored, so music lines may stand between effects without
        // shifting their order.
        if (line.words[0].value == "music") continue;  // tunes: made by soundsynth, not numbered
        if (line.words[0].value != "effect") {
            cx.fail(line, "unknown statement '" + line.words[0].value + "' (expected effect or music)");
            continue;
        }
        names.push_back(cx.text(line, 1));
    }
    cx.count(Line{0, {}}, names.size(), 32767, "effects");
    if (!cx.ok) return false;
    ByteWriter w(Endian::Big);
    // The names follow in source order with no number of their own, so inserting an effect in the
    // middle moves the later ones along by one.
    w.i16(static_cast<int>(names.size()));
    for (const auto& n : names) w.utf(n);
    *out = w.bytes();
    return true;
}

// ---------------------------------------------------------------- scene index

bool compileSceneIndex(const Source& src, std::vector<uint8_t>* out) {
    Ctx cx{src};
    std::array<int, 4> types{0, 0, 0, 0};
    // The statements may be mixed in the source while the output groups them by kind, so each kind
    // has its own buffer and counter.
    ByteWriter classes(Endian::Big), scenes(Endian::Big), blends(Endian::Big);
    int nClasses = 0, nScenes = 0, nBlends = 0;
    for (const Line& line : src.lines()) {
        const std::string& cmd = line.words[0].value;
        if (cmd == "types") {
            if (line.words.size() != 5) cx.fail(line, "'types' takes four class numbers");
            // Missing words are reported by num and read as 0. Without a 'types' line the four
            // numbers stay 0, and a second such line replaces the first.
            for (size_t k = 0; k < 4; ++k) types[k] = static_cast<int>(cx.num(line, k + 1, -32768, 32767));
        } else if (cmd == "class") {
            Options o(src, line, 1, {"kind", "behaviour", "flags", "enabled"});
            if (o.plain().size() != 1 || !o.plain()[0].quoted) {
                cx.fail(line, "'class' takes one quoted name");
                // Leaves before the first write, so a class without a proper name adds neither
                // bytes nor a count.
                continue;
            }
            classes.boolean(o.integer("enabled", 1, 0, 1) == 1);
            classes.i8(static_cast<int>(o.integer("kind", 0, -128, 127)));
            classes.i8(static_cast<int>(o.integer("behaviour", 0, -128, 127)));
            // Accepts the signed and the unsigned way of writing a byte: -1 and 255 are both
            // stored as FF.
            classes.i8(static_cast<int>(o.integer("flags", 0, -128, 255)));
            cx.utf(classes, line, o.plain()[0].value);
            ++nClasses;
        } else if (cmd == "scene") {
            if (line.words.size() < 2 || line.words.size() > 5) cx.fail(line, "'scene' takes one to four quoted texts");
            // Each scene has exactly four texts in the output; those not given become empty, so
            // the reader needs no count per scene.
            for (size_t k = 1; k <= 4; ++k) cx.utf(scenes, line, k < line.words.size() ? cx.text(line, k) : "");
            ++nScenes;
        } else if (cmd == "additive") {
            cx.utf(blends, line, cx.text(line, 1));
            blends.boolean(true);
            ++nBlends;
        } else {
            cx.fail(line, "unknown statement '" + cmd + "' (expected types, class, scene or additive)");
        }
    }
    if (!cx.ok) return false;
    ByteWriter w(Endian::Big);
    // The four numbers have no count ahead of them, while the three groups that follow each begin
    // with theirs.
    for (int t : types) w.i16(t);
    w.i16(nClasses);
    w.raw(classes.bytes());
    w.i16(nScenes);
    w.raw(scenes.bytes());
    w.i16(nBlends);
    w.raw(blends.bytes());
    *out = w.bytes();
    return true;
}

// ---------------------------------------------------------------- frame animations

bool compileActor(const Source& src, std::vector<uint8_t>* out) {
    Ctx cx{src};
    struct Module {
        int image, x, y, w, h;
    };
    struct Piece {
        // Places a module inside a frame. effect is an index into the effects, or -1 for none.
        int transform, module, x, y, effect;
    };
    struct Frame {
        // Indexes into the collision and attack boxes, with -1 for no box.
        int collision = -1, attack = -1;
        std::vector<Piece> pieces;
    };
    struct Item {
        // The members stand in the order in which they are written, which differs from the order
        // of the 'item' statement.
        int hurt, skip, move, reserve, delay, frame, sound;
    };
    struct Action {
        int motion = 0;
        std::vector<Item> items;
    };
    struct Box {
        int x1, y1, x2, y2;
    };
    struct Effect {
        int rotation;
        // 64 bits wide because a colour may be given as high as 4294967295, which an int cannot
        // hold.
        int64_t sx, sy, colour;
    };
    int header = 0;
    std::vector<std::string> images;
    std::vector<Module> modules;
    std::vector<Frame> frames;
    std::vector<Action> actions;
    std::vector<Box> collisions, attacks;
    std::vector<std::array<int, 4>> motions;
    std::vector<Effect> effects;
    const int S = 32767;
    for (const Line& line : src.lines()) {
        const std::string& cmd = line.words[0].value;
        // Reads word k of the current line as a signed short.
        auto n16 = [&](size_t k) { return static_cast<int>(cx.num(line, k, -32768, S)); };
        if (cmd == "header") header = static_cast<int>(cx.num(line, 1, -128, 127));
        else if (cmd == "image") images.push_back(cx.text(line, 1));
        else if (cmd == "module") {
            if (line.words.size() != 6) cx.fail(line, "module IMAGE X Y W H");
            // Images and modules must be declared above their first use, because the check looks
            // at the lists as they are now. Boxes, effects and motions may come later and are
            // checked after the loop.
            const int img = static_cast<int>(cx.num(line, 1, 0, 127));
            if (img >= static_cast<int>(images.size()))
                cx.fail(line, "image " + std::to_string(img) + " is not declared");
            // Width and height start at 1, so an empty rectangle is refused, while x and y may be
            // negative.
            modules.push_back({img, n16(2), n16(3), static_cast<int>(cx.num(line, 4, 1, S)),
                               static_cast<int>(cx.num(line, 5, 1, S))});
        } else if (cmd == "frame") {
            Options o(src, line, 1, {"collision", "attack"});
            Frame f;
            f.collision = static_cast<int>(o.integer("collision", -1, -1, 127));
            f.attack = static_cast<int>(o.integer("attack", -1, -1, 127));
            frames.push_back(f);
        } else if (cmd == "piece") {
            // Pieces join the frame declared last, so there must be one before back() is called.
            if (frames.empty()) {
                cx.fail(line, "'piece' before the first 'frame'");
                continue;
            }
            Options o(src, line, 1, {"transform", "effect"});
            if (o.plain().size() != 3) cx.fail(line, "piece MODULE X Y [transform=] [effect=]");
            // n16 counts words, so MODULE, X and Y must come directly after 'piece', ahead of the
            // options.
            Piece p{static_cast<int>(o.integer("transform", 0, 0, 5)), n16(1), n16(2), n16(3),
                    static_cast<int>(o.integer("effect", -1, -1, S))};
            if (p.module < 0 || p.module >= static_cast<int>(modules.size()))
                cx.fail(line, "module " + std::to_string(p.module) + " is not declared");
            // A piece with an unknown module is still added. That keeps the count check
            // meaningful, and the reported failure prevents any output.
            frames.back().pieces.push_back(p);
            cx.count(line, frames.back().pieces.size(), 127, "pieces in one frame");
        } else if (cmd == "action") {
            Options o(src, line, 1, {"motion"});
            Action a;
            a.motion = static_cast<int>(o.integer("motion", 0, 0, 127));
            actions.push_back(a);
        } else if (cmd == "item") {
            if (actions.empty()) {
                cx.fail(line, "'item' before the first 'action'");
                continue;
            }
            Options o(src, line, 1, {"sound", "hurt", "skip", "move", "reserve"});
            if (o.plain().size() != 2) cx.fail(line, "item FRAME DELAY [sound=] ...");
            // The statement gives the frame first and the delay second, while the struct holds the
            // delay first: "item 5 3" means frame 5 with delay 3.
            Item it{
                static_cast<int>(o.integer("hurt", 0, -32768, S)), static_cast<int>(o.integer("skip", 0, -32768, S)),
                static_cast<int>(o.integer("move", 0, -32768, S)), static_cast<int>(o.integer("reserve", 0, -32768, S)),
                static_cast<int>(cx.num(line, 2, 0, 127)),         static_cast<int>(cx.num(line, 1, 0, S)),
                static_cast<int>(o.integer("sound", -1, -1, S))};
            if (it.frame >= static_cast<int>(frames.size()))
                cx.fail(line, "frame " + std::to_string(it.frame) + " is not declared");
            actions.back().items.push_back(it);
            cx.count(line, actions.back().items.size(), 127, "items in one action");
        } else if (cmd == "collision" || cmd == "attack") {
            // Both kinds of box share one syntax and differ only in the list they join. Each list
            // has its own numbering from 0.
            if (line.words.size() != 5) cx.fail(line, cmd + " X1 Y1 X2 Y2");
            (cmd == "collision" ? collisions : attacks).push_back({n16(1), n16(2), n16(3), n16(4)});
        } else if (cmd == "motion") {
            if (line.words.size() != 5) cx.fail(line, "motion VX VY AX AY");
            motions.push_back(
                {static_cast<int>(cx.num(line, 1, -128, 127)), static_cast<int>(cx.num(line, 2, -128, 127)),
                 static_cast<int>(cx.num(line, 3, -128, 127)), static_cast<int>(cx.num(line, 4, -128, 127))});
        } else if (cmd == "effect") {
            if (line.words.size() != 5) cx.fail(line, "effect ROTATION XSCALE YSCALE COLOUR");
            // The colour range covers signed and unsigned notation, since i32 keeps the low 32
            // bits: -1 and 4294967295 give the same four bytes.
            effects.push_back({n16(1), cx.num(line, 2, INT32_MIN, INT32_MAX), cx.num(line, 3, INT32_MIN, INT32_MAX),
                               cx.num(line, 4, INT32_MIN, UINT32_MAX)});
        } else {
            cx.fail(line, "unknown statement '" + cmd + "'");
        }
    }
    for (const Frame& f : frames) {
        // The sizes are cast to int so that -1 compares as a negative number and passes as "none".
        // Against an unsigned size it would become huge and be reported.
        if (f.collision >= static_cast<int>(collisions.size()) || f.attack >= static_cast<int>(attacks.size()))
            cx.fail(0, "a frame names a box that is not declared");
        for (const Piece& p : f.pieces)
            if (p.effect >= static_cast<int>(effects.size()))
                cx.fail(0, "a piece names an effect that is not declared");
    }
    for (const Action& a : actions) {
        if (a.items.empty()) cx.fail(0, "an action without items");
        // Motion 0 is also the default, so it is accepted even when no motion is declared. Other
        // numbers must exist.
        if (a.motion != 0 && a.motion >= static_cast<int>(motions.size()))
            cx.fail(0, "an action names a motion that is not declared");
    }
    size_t totalPieces = 0, totalItems = 0;
    for (const Frame& f : frames) totalPieces += f.pieces.size();
    for (const Action& a : actions) totalItems += a.items.size();
    // The limits follow the count fields: one signed byte for images and 16 bits for the rest. The
    // piece total may use the full unsigned range, since i16 stores the low 16 bits unchanged.
    if (images.size() > 127 || modules.size() > 32767 || frames.size() > 32767 || totalPieces > 65535 ||
        actions.size() > 32767 || totalItems > 32767)
        cx.fail(0, "the animation is too large for its file format");
    if (!cx.ok) return false;

    ByteWriter w(Endian::Big);
    w.i8(header);
    w.i8(static_cast<int>(images.size()));
    for (const auto& img : images) {
        w.utf(img);
        w.i8(0);
    }
    w.i16(static_cast<int>(modules.size()));
    for (const auto& m : modules) {
        w.i8(m.image);
        w.i16(m.x);
        w.i16(m.y);
        w.i16(m.w);
        w.i16(m.h);
    }
    w.i16(0);  // skipped block: no bytes, one short
    w.i16(0);
    w.i16(0);  // skipped block: no ints
    w.i16(static_cast<int>(frames.size()));
    for (const auto& f : frames) {
        // Frame data is written as parallel arrays, first the box indexes of all frames, then the
        // piece counts, then the starts. It is not one record per frame.
        w.i8(f.collision);
        w.i8(f.attack);
    }
    for (const auto& f : frames) w.i8(static_cast<int>(f.pieces.size()));
    // Start of each frame's pieces in the flat table below. Frames with 2, 3 and 1 pieces give 0,
    // 2, 5 and the closing value 6.
    int first = 0;
    for (const auto& f : frames) {
        w.i16(first);
        first += static_cast<int>(f.pieces.size());
    }
    // The closing value lets the last frame's range be found like the others, from its own start
    // to the next. The table's length follows as a field of its own and has the same value.
    w.i16(first);
    w.i16(static_cast<int>(totalPieces));
    // Must visit the frames in the same order as the starts above, or the starts would point to
    // pieces of other frames.
    for (const auto& f : frames)
        for (const auto& p : f.pieces) {
            w.i8(p.transform);
            w.i16(p.module);
            w.i16(p.x);
            w.i16(p.y);
            w.i16(-1);  // picture piece, not a particle group
            w.i16(0);
            w.i16(p.effect);
            w.i16(0);
        }
    w.i16(static_cast<int>(actions.size()));
    // Actions repeat the frame layout: motions, item counts, starts with a closing value, total,
    // then the flat items.
    for (const auto& a : actions) w.i8(a.motion);
    for (const auto& a : actions) w.i8(static_cast<int>(a.items.size()));
    // Starts again from zero, because items have a table of their own. Actions with 4 and 2 items
    // give 0, 4 and 6.
    first = 0;
    for (const auto& a : actions) {
        w.i16(first);
        first += static_cast<int>(a.items.size());
    }
    w.i16(first);
    w.i16(static_cast<int>(totalItems));
    for (const auto& a : actions)
        for (const auto& it : a.items) {
            w.i16(it.hurt);
            w.i16(it.skip);
            w.i16(it.move);
            w.i16(it.reserve);
            w.i8(it.delay);
            w.i16(it.frame);
            w.i16(it.sound);
        }
    // Both counts come before the first box. The boxes then follow as one run, collisions first,
    // so an attack box starts after collisions.size() boxes of eight bytes.
    w.i16(static_cast<int>(collisions.size()));
    w.i16(static_cast<int>(attacks.size()));
    for (const auto* list : {&collisions, &attacks})
        for (const auto& b : *list) {
            w.i16(b.x1);
            w.i16(b.y1);
            w.i16(b.x2);
            w.i16(b.y2);
        }
    w.i16(static_cast<int>(motions.size()));
    for (const auto& m : motions) {
        // Four signed bytes and a closing zero, so a motion takes five bytes.
        for (int v : m) w.i8(v);
        w.i8(0);
    }
    w.i16(static_cast<int>(effects.size()));
    for (const auto& e : effects) {
        w.i16(e.rotation);
        w.i32(e.sx);
        w.i32(e.sy);
        w.i32(e.colour);
    }
    *out = w.bytes();
    return true;
}

// ---------------------------------------------------------------- property lists

bool compileTeachSteps(const Source& src, std::vector<uint8_t>* out) {
    Ctx cx{src};
    PlistNode root = PlistNode::dict();
    // steps refers to the array inside root, so entries added to it appear when root is written.
    PlistNode& steps = root.set("touchlayer", PlistNode::array());
    for (const Line& line : src.lines()) {
        if (line.words[0].value != "step") {
            cx.fail(line, "unknown statement '" + line.words[0].value + "' (expected step)");
            continue;
        }
        Options o(src, line, 1, {"position", "buttons", "pic"});
        if (o.plain().size() != 1 || !o.plain()[0].quoted) {
            cx.fail(line, "a step takes one quoted text");
            continue;
        }
        PlistNode entry = PlistNode::dict();
        entry.set("file", PlistNode::str(o.plain()[0].value));
        // Numbers outside the given ranges are refused. An omitted position or pic is stored as 0
        // and omitted buttons as -1, so each entry has all four keys.
        entry.set("position", PlistNode::num(o.integer("position", 0, 0, 6)));
        entry.set("buttonstate", PlistNode::num(o.integer("buttons", -1, -1, 2)));
        entry.set("testpicid", PlistNode::num(o.integer("pic", 0, 0, INT32_MAX)));
        steps.items.push_back(entry);
    }
    if (!cx.ok) return false;
    *out = toBytes(writePlist(root));
    return true;
}

// Writes a list of paths under a key chosen by the caller. A source without lines still gives a
// valid list with an empty array.
bool compileLinks(const Source& src, const std::string& key, std::vector<uint8_t>* out) {
    Ctx cx{src};
    PlistNode root = PlistNode::dict();
    PlistNode& files = root.set(key, PlistNode::array());
    for (const Line& line : src.lines()) {
        // Exactly two words are accepted, so an extra word or option on the line is an error and
        // not ignored.
        if (line.words[0].value != "file" || line.words.size() != 2) {
            cx.fail(line, "expected: file \"path\"");
            continue;
        }
        PlistNode entry = PlistNode::dict();
        entry.set("file", PlistNode::str(cx.text(line, 1)));
        files.items.push_back(entry);
    }
    if (!cx.ok) return false;
    *out = toBytes(writePlist(root));
    return true;
}

// ---------------------------------------------------------------- picture container

bool packPicture(const std::vector<uint8_t>& picture, std::vector<uint8_t>* out, std::string* why) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    static const uint8_t kIend[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    ByteWriter w(Endian::Big);
    // 20 is the 8-byte signature plus the 12-byte end chunk. The test comes first so that neither
    // the comparison nor the subtraction below can run outside the data.
    if (picture.size() >= 20 && std::memcmp(picture.data(), kSignature, 8) == 0) {
        // The last 12 bytes are left out of the container, so they must be the known constant
        // ones; otherwise a reader could not put them back.
        if (std::memcmp(picture.data() + picture.size() - 12, kIend, 12) != 0) {
            *why = "a PNG must end with the standard empty IEND chunk";
            return false;
        }
        // Both fixed ends are cut off: a PNG of 1000 bytes stores 980, plus eight bytes for the
        // two header numbers.
        const size_t n = picture.size() - 20;
        w.i32(static_cast<int64_t>(n));
        // The second number tells the reader the kind: 0 is a PNG without its signature and end
        // chunk, 1 a JPEG kept whole.
        w.i32(0);
        w.raw(picture.data() + 8, n);
    } else if (picture.size() >= 4 && picture[0] == 0xFF && picture[1] == 0xD8) {
        // A JPEG is recognised by its first two bytes alone and copied unchanged, so the stored
        // length is that of the input.
        w.i32(static_cast<int64_t>(picture.size()));
        w.i32(1);
        w.raw(picture);
    } else {
        *why = "not a PNG or JPEG picture";
        return false;
    }
    *out = w.bytes();
    return true;
}

}  // namespace contentc
