// Readers of the data files against the content compiler's writers and
// against hand-made bytes.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/platform/PropertyList.h"
#include "models/AchievementEngine.h"
#include "models/DataCache.h"
#include "models/GameData.h"
#include "models/I18NEngine.h"
#include "models/ScenesHelper.h"
#include "models/SoundEffectManager.h"
#include "models/UIData.h"
#include "models/particle/ParticleLinker.h"
#include "models/teachlayer/TeachLinker.h"

using namespace KITE_GAME_LIB;
using datatest::compile;
using datatest::stream;

TEST(UIData, ConvertsBlockEdgesToCentres) {
    auto in = stream(compile(contentc::compileUiForms,
                             "animation \"uibase\"\n"
                             "form 0 opening=2 modal=1\n"
                             "block 0 x=0 y=0 w=720 h=1280\n"
                             "block 1 x=100 y=50 w=200 h=100 sx=150 sy=50 delay=12 hidden=1 look=uibase:3\n"
                             "block 2 x=10 y=10 w=31 h=21 open=0:1 look=0:2\n"
                             "form 2\n"
                             "block 0 x=0 y=0 w=10 h=10 selected=uibase:4\n"
                             "block 1 x=0 y=0 w=10 h=10 selected=uibase:-1\n"));
    // The readers are shared instances that keep their contents between tests, so a test has to
    // read its own data before asking anything.
    UIData* ui = UIData::getInstance();
    ASSERT_TRUE(ui->read(in));
    // The count follows the highest form number, 2, and not the two form statements in the source.
    EXPECT_EQ(ui->getFormCount(), 3);
    EXPECT_EQ(ui->getBlockCount(0), 3);
    EXPECT_EQ(ui->getBlockCount(1), 0);  // a skipped form number is an empty form
    EXPECT_EQ(ui->getBlockCenter(0, 0), eng::Vec2(0, 0));
    EXPECT_EQ(ui->getBlockRectOpenGL(0, 0).origin, eng::Vec2(0, 0));
    EXPECT_EQ(ui->getBlockRectOpenGL(0, 0).size, eng::Size(720, 1280));
    // Block centres are measured from the middle of a 720 by 1280 screen with y pointing up: x =
    // 100 + 200/2 - 360 = -160 and y = 640 - 50 - 100/2 = 540.
    EXPECT_EQ(ui->getBlockCenter(0, 1), eng::Vec2(-160, 540));
    // The OpenGL variant moves the origin to the bottom left corner by adding 360 and 640: -160 +
    // 360 = 200 and 540 + 640 = 1180.
    EXPECT_EQ(ui->getBlockCenterOpenGL(0, 1), eng::Vec2(200, 1180));
    // Corners are half a size away from the centre: -160 - 100 = -260 across, 540 + 50 = 590 for
    // the top and 540 - 50 = 490 for the bottom. The scale of 150 and 50 percent does not enter.
    EXPECT_EQ(ui->getBlockLeftTop(0, 1), eng::Vec2(-260, 590));
    EXPECT_EQ(ui->getBlockLeftBottom(0, 1), eng::Vec2(-260, 490));
    // Odd sizes: halves rounded down at load and by integer division in rectangles.
    EXPECT_EQ(ui->getBlockCenter(0, 2), eng::Vec2(10 - 360 + 15, 640 - 10 - 10));
    // The rectangle's origin is its bottom left corner. With w=31 and h=21 the halves are 15 and
    // 10, which gives (-350, 610).
    EXPECT_EQ(ui->getBlockRect(0, 2).origin, eng::Vec2(-335 - 15, 620 - 10));
    EXPECT_FLOAT_EQ(ui->getBlockScaleX(0, 1), 1.5f);
    EXPECT_FLOAT_EQ(ui->getBlockScaleY(0, 1), 0.5f);
    EXPECT_EQ(ui->getBlockShowDelay(0, 1), 12);
    EXPECT_TRUE(ui->isDefaultHideBlock(0, 1));
    EXPECT_FALSE(ui->isDefaultHideBlock(0, 0));
    EXPECT_FALSE(ui->isBlockHasOpAction(0, 1));
    EXPECT_TRUE(ui->isBlockHasOpAction(0, 2));
    EXPECT_EQ(ui->getUIDefaultOpEffectType(0), 2);
    EXPECT_TRUE(ui->isUIDefaultOpEffect(0));
    EXPECT_TRUE(ui->isUIBlackBG(0));
    EXPECT_FALSE(ui->isUIBlackBG(2));
    EXPECT_TRUE(ui->isBlockHasSelectedAction(2, 0));
    EXPECT_FALSE(ui->isBlockHasSelectedAction(2, 1));  // type 3, but field 23 is negative
    EXPECT_FALSE(ui->isBlockHasSelectedAction(0, 1));  // not type 3
    // The animation name is stored as its position in the animation list, 0 for "uibase", and the
    // number after the colon goes into the next field.
    EXPECT_EQ(ui->getBlock(0, 1)->field[19], 0);
    EXPECT_EQ(ui->getBlock(0, 1)->field[20], 3);
    // Out of range: count 1, hidden, empty rectangle.
    for (auto [form, block] : {std::pair{-1, 0}, {3, 0}, {0, 3}, {0, -1}}) {
        EXPECT_TRUE(ui->isDefaultHideBlock(form, block));
        EXPECT_EQ(ui->getBlockRect(form, block).size, eng::Size());
        EXPECT_EQ(ui->getBlockRectOpenGL(form, block).size, eng::Size());
    }
    // A form number outside the file answers 1, whereas the skipped form 1 above answers 0, so a
    // count of 1 does not prove that the form exists.
    EXPECT_EQ(ui->getBlockCount(-1), 1);
    EXPECT_EQ(ui->getBlockCount(99), 1);
}

TEST(UIData, TruncatedFileKeepsTheFormsBeforeIt) {
    auto bytes = compile(contentc::compileUiForms, "form 0\nblock 0 w=1 h=1\nform 1\nblock 0 w=2 h=2\n");
    // Losing three bytes damages only the last form's data; form 0 before it is still whole.
    bytes.resize(bytes.size() - 3);
    datatest::LogCapture log;
    auto in = stream(bytes, "cut.bin");
    // A false result does not mean an empty reader here: the forms read before the cut stay
    // available, and the log names the stream.
    EXPECT_FALSE(UIData::getInstance()->read(in));
    EXPECT_EQ(UIData::getInstance()->getFormCount(), 1);
    EXPECT_TRUE(log.contains("cut.bin"));
}

TEST(GameData, ReadsGoodsThroughTheSectionTable) {
    auto in = stream(compile(contentc::compileGameData,
                             "goods \"Gems\" \"\" \"\" values=0,0,0,0,0,0,0,0\n"
                             "goods \"Hammer\" \"t2\" \"t3\" values=1,5,2,3,4,5,6,13 props=7,8 states=1:2\n"));
    GameData* g = GameData::getInstance();
    ASSERT_TRUE(g->read(in));
    ASSERT_EQ(g->getGoodsCount(), 2);
    EXPECT_EQ(g->getGoods(1)->name, "Hammer");
    EXPECT_EQ(g->getGoodsValue(1, 1), 5);
    // Values are numbered from 0, so 7 is the last of the eight numbers a goods statement must
    // give.
    EXPECT_EQ(g->getGoodsValue(1, 7), 13);
    EXPECT_EQ(g->getGoods(1)->affectedProperties, (std::vector<int>{7, 8}));
    EXPECT_EQ(g->getGoods(1)->affectedStates.size(), 1u);
    // Outside the list the two getters differ: getGoods answers with a null pointer that callers
    // must check, getGoodsValue with a plain 0.
    EXPECT_EQ(g->getGoods(2), nullptr);
    EXPECT_EQ(g->getGoodsValue(-1, 1), 0);
}

TEST(GameData, HandMadeFileWithEmptySectionsZeroAndFour) {
    // byte n = 6, offsets 0..6 (from the end of the header): sections 0 and 4
    // are empty; skills and equipment have a zero count; one goods record.
    std::vector<uint8_t> b = {6};
    const int offs[] = {0, 0, 2, 4, 32, 32, 32};  // goods: 28 bytes from offset 4
    // Each offset is four bytes, high byte first. The upper two stay zero because these offsets
    // are small. A section ends where the next begins, so equal neighbours mean an empty section.
    for (int o : offs) b.insert(b.end(), {0, 0, static_cast<uint8_t>(o >> 8), static_cast<uint8_t>(o)});
    b.insert(b.end(), {0, 0, 0, 0});                        // skills, equipment: count 0
    // The texts carry a two-byte length, so this line adds 10 bytes; the eight values add 16 and
    // the closing counts 2, together the 28 that the offset table promises.
    b.insert(b.end(), {0, 1, 0, 2, 'H', 'm', 0, 0, 0, 0});  // goods: count 1, "Hm", "", ""
    for (int v = 0; v < 8; ++v) b.insert(b.end(), {0, static_cast<uint8_t>(v == 1 ? 9 : 0)});
    b.insert(b.end(), {0, 0});  // no properties, no states
    auto in = stream(b);
    ASSERT_TRUE(GameData::getInstance()->read(in));
    ASSERT_EQ(GameData::getInstance()->getGoodsCount(), 1);
    EXPECT_EQ(GameData::getInstance()->getGoods(0)->name, "Hm");
    EXPECT_EQ(GameData::getInstance()->getGoodsValue(0, 1), 9);
}

TEST(GameData, SectionOffsetOutsideTheFileIsRefused) {
    std::vector<uint8_t> b = {3};
    // The last offset becomes 0x7f00 = 32512, far past the end of a file of 1 + 4 * 4 = 17 bytes.
    for (int i = 0; i < 4; ++i) b.insert(b.end(), {0, 0, i == 3 ? uint8_t(0x7f) : uint8_t(0), 0});
    datatest::LogCapture log;
    auto in = stream(b, "gd.bin");
    EXPECT_FALSE(GameData::getInstance()->read(in));
    // A refused file must also leave no goods behind from an earlier read of the shared instance.
    EXPECT_EQ(GameData::getInstance()->getGoodsCount(), 0);
    EXPECT_TRUE(log.contains("outside the file"));
}

TEST(Achievements, RecordsRangeAndFlags) {
    auto in = stream(compile(contentc::compileAchievements,
                             "achieve type=1 name=\"task0.png\" desc=\"Clear 40\" target=40 rewards=0:2,5:1 extra=3:4\n"
                             "achieve type=2 name=\"Stars\" desc=\"\" target=10 a=1 b=-2 c=3 d=4 e=5 flag=1\n"));
    AchievementEngine* a = AchievementEngine::getInstance();
    ASSERT_TRUE(a->read(in));
    ASSERT_EQ(a->getAchieveCount(), 2);
    const Achievement* first = a->getAchieve(0);
    EXPECT_EQ(first->name, "task0.png");
    EXPECT_EQ(first->description, "Clear 40");
    EXPECT_EQ(first->target, 40);
    EXPECT_EQ(first->rewards, (std::vector<std::pair<int, int>>{{0, 2}, {5, 1}}));
    EXPECT_EQ(first->extra, (std::vector<std::pair<int, int>>{{3, 4}}));  // stored as 2, read back +1
    EXPECT_EQ(a->getAchieve(1)->valueB, -2);
    // The second record sets every optional number, with a negative one among them, so a field
    // read unsigned or out of order would show.
    EXPECT_EQ(a->getAchieve(1)->flag, 1);
    EXPECT_EQ(a->getAchieve(-1), nullptr);
    EXPECT_EQ(a->getAchieve(2), nullptr);
    EXPECT_FALSE(a->isAchieveComplete(0));
    // Index 5 lies beyond the two records and is answered with false like an achievement whose
    // award has not been taken.
    EXPECT_FALSE(a->isAchieveGetAward(5));
    EXPECT_EQ(a->getAchieveCompletedCount(), 0);
    EXPECT_EQ(a->getAchieveGetAwardCount(), 0);
}

TEST(I18N, FullTableOf255AndUnsignedCount) {
    std::string src;
    for (int i = 0; i < 255; ++i) src += "text \"s" + std::to_string(i) + "\"\n";
    auto bytes = compile(contentc::compileStrings, src);
    // 255 is the most a one-byte count can hold. Read as a signed byte it would be -1, and the
    // table would appear empty.
    EXPECT_EQ(bytes[0], 255);
    auto in = stream(bytes);
    I18NEngine* t = I18NEngine::getInstance();
    ASSERT_TRUE(t->read(in));
    EXPECT_EQ(t->getCount(), 255);
    EXPECT_EQ(t->getStr(0), "s0");
    EXPECT_EQ(t->getStr(254), "s254");
    datatest::LogCapture log;
    EXPECT_EQ(t->getStr(255), "");
    EXPECT_EQ(t->getStr(-1), "");
}

TEST(SoundTable, NamesLiveUnderSounds) {
    auto in = stream(compile(contentc::compileSoundTable,
                             "effect \"click.ogg\" kind=tone\nmusic \"music/x.ogg\"\neffect \"pop.ogg\"\n"));
    SoundEffectManager* s = SoundEffectManager::getInstance();
    ASSERT_TRUE(s->read(in));
    // The music entry is not counted and takes no number, so "pop.ogg", third in the source, is
    // effect 1.
    EXPECT_EQ(s->getStepCount(), 2);
    EXPECT_EQ(s->getEffectName(0), "sounds/click.ogg");
    EXPECT_EQ(s->getEffectName(1), "sounds/pop.ogg");
    EXPECT_EQ(s->getEffectName(2), "");
    // Two zero bytes are a valid table without entries: reading it succeeds and clears the effects
    // of the previous one.
    auto empty = stream({0, 0});
    EXPECT_TRUE(s->read(empty));
    EXPECT_EQ(s->getStepCount(), 0);
}

TEST(SceneIndex, ClassesTypesScenesAndBlending) {
    auto in = stream(compile(contentc::compileSceneIndex,
                             "types 0 1 5 3\n"
                             "class \"a\" kind=2\nclass \"b\"\nclass \"c\" kind=2 flags=200\n"
                             "scene \"map\" \"x\"\nscene \"level\"\n"
                             "additive \"glow.png\"\n"));
    ScenesHelper* s = ScenesHelper::getInstance();
    ASSERT_TRUE(s->read(in));
    EXPECT_EQ(s->getStepCount(), 3);
    EXPECT_EQ(s->getClasses()[2].flags, 200);
    EXPECT_EQ(s->getClassByType(2), 2);  // the last class of kind 2 wins over the stored 5
    // No class has kind 1, so the number stored at position 1 of the types statement stands.
    EXPECT_EQ(s->getClassByType(1), 1);
    // Types 6 and 7 lie past the four stored numbers and still get an answer, 7 and 8, although
    // the index has three classes. Type 4 gets -1, so the result can lie outside the class list in
    // both directions.
    EXPECT_EQ(s->getClassByType(6), 7);
    EXPECT_EQ(s->getClassByType(7), 8);
    EXPECT_EQ(s->getClassByType(4), -1);
    EXPECT_EQ(s->getSceneFileName(0), "map");
    EXPECT_EQ(s->getSceneFileName(1), "level");
    EXPECT_EQ(s->getSceneFileName(2), "");
    EXPECT_EQ(s->getSceneFileName(-1), "");
    EXPECT_TRUE(s->isBlendAdditive("glow.png"));
    EXPECT_FALSE(s->isBlendAdditive("other.png"));
    // With no class behind the type there is no animation, and the caller gets null; an unknown
    // class name below gives the same.
    EXPECT_EQ(s->getAniByType(4), nullptr);
    EXPECT_EQ(s->loadAnimation("no-such-class"), nullptr);
    // Reading another index replaces this one entirely.
    auto other = stream(compile(contentc::compileSceneIndex, "types 0 0 0 0\nclass \"z\"\n"));
    ASSERT_TRUE(s->read(other));
    EXPECT_EQ(s->getStepCount(), 1);
    EXPECT_EQ(s->getSceneCount(), 0);
    EXPECT_FALSE(s->isBlendAdditive("glow.png"));
}

TEST(PictureContainer, PngAndJpegRoundTrip) {
    // Only the framing matters here: the header chunk claims 13 bytes but three follow, and
    // packing is still expected to succeed.
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 1, 2, 3};
    // The closing chunk is empty and therefore the same in every PNG, checksum included, so it can
    // be dropped when packing and put back when unpacking.
    const uint8_t iend[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    png.insert(png.end(), iend, iend + 12);
    std::vector<uint8_t> packed, unpacked;
    std::string why;
    ASSERT_TRUE(contentc::packPicture(png, &packed, &why)) << why;
    // 19 + 12 = 31 bytes go in. Without the 8-byte signature and the 12-byte end chunk 11 remain,
    // and the header brings the result to 19.
    EXPECT_EQ(packed.size(), png.size() - 20 + 8);  // no signature, no end chunk, 8 header bytes
    EXPECT_EQ(packed[7], 0);                        // kind 0
    ASSERT_TRUE(DataCache::unpackPicture(packed, &unpacked, "p.bin"));
    EXPECT_EQ(unpacked, png);

    const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 0xFF, 0xD9};
    ASSERT_TRUE(contentc::packPicture(jpeg, &packed, &why));
    EXPECT_EQ(packed[7], 1);
    ASSERT_TRUE(DataCache::unpackPicture(packed, &unpacked, "j.bin"));
    EXPECT_EQ(unpacked, jpeg);  // kind 1 is taken as it is

    datatest::LogCapture log;
    // The header is a four-byte length and a four-byte kind, high byte first. The first input
    // promises 9 bytes and has 1, the second has the unknown kind 2, and the third is shorter than
    // a header.
    EXPECT_FALSE(DataCache::unpackPicture({0, 0, 0, 9, 0, 0, 0, 0, 1}, &unpacked, "short.bin"));
    EXPECT_FALSE(DataCache::unpackPicture({0, 0, 0, 1, 0, 0, 0, 2, 1}, &unpacked, "kind.bin"));
    EXPECT_FALSE(DataCache::unpackPicture({0, 0}, &unpacked, "tiny.bin"));
    EXPECT_TRUE(log.contains("short.bin") && log.contains("kind.bin") && log.contains("tiny.bin"));
}

TEST(PictureContainer, PathGetsTheBinExtension) {
    EXPECT_EQ(DataCache::containerPathFor("vfs/button.png"), "vfs/button.bin");
    EXPECT_EQ(DataCache::containerPathFor("effects/a.b/pic"), "effects/a.bin");  // last "." is in a folder
    // With no dot in the path there is nothing to replace, and the path comes back unchanged
    // instead of gaining an extension.
    EXPECT_EQ(DataCache::containerPathFor("noextension"), "noextension");
}

TEST(TeachLinker, StepsFromTheCompiledList) {
    // The doubled backslash puts the two characters \n into the source text; the compiler turns
    // them into a real line break, which getInfo returns.
    auto bytes = compile(contentc::compileTeachSteps,
                         "step \"first\" position=5 buttons=-1\nstep \"two\\nlines\" position=3 buttons=2 pic=7\n");
    const eng::Value v = eng::PropertyList::parse(bytes, "TouchInfo.plist");
    TeachLinker* t = TeachLinker::getInstance();
    ASSERT_TRUE(t->initWithDictionary(v.asValueMap()));
    ASSERT_EQ(t->getCount(), 2);
    EXPECT_EQ(t->getInfo(1), "two\nlines");
    EXPECT_EQ(t->getPos(0), 5);
    EXPECT_EQ(t->buttonstate(1), 2);
    EXPECT_EQ(t->getTestPicId(1), 7);
    EXPECT_EQ(t->getInfo(2), "");
    int saved = -1;
    // The index is set before the saver is installed, so the value that arrives in saved can only
    // come from the steps that follow.
    t->setCurrentIndex(0);
    t->setIndexSaver([&](int i) { saved = i; });
    t->stepNext();
    t->stepNext();
    t->stepEnd();
    // Two steps from 0 lead to 2, which equals the number of steps: the index may stand one past
    // the last one when the tutorial ends.
    EXPECT_EQ(saved, 2);
    // The saver holds a reference to the local variable saved, while the linker outlives this
    // test, so it must be removed before returning.
    t->setIndexSaver(nullptr);

    datatest::LogCapture log;
    EXPECT_FALSE(t->initWithFile("Background/missing.plist"));
    EXPECT_TRUE(log.contains("Teachs: file not found"));
    // A failed load empties the list; the two steps read earlier do not survive it.
    EXPECT_EQ(t->getCount(), 0);
}

TEST(Linkers, FilesInOrderAndBadEntriesSkipped) {
    // compileLinks needs the name of the list as an extra argument, so the lambda fixes it to
    // "particles" to fit the form that compile takes.
    auto bytes = compile(
        [](const contentc::Source& s, std::vector<uint8_t>* o) { return contentc::compileLinks(s, "particles", o); },
        "file \"lizi/a.plist\"\nfile \"lizi/b.plist\"\n");
    ParticleLinker* p = ParticleLinker::getInstance();
    ASSERT_TRUE(p->initWithDictionary(eng::PropertyList::parse(bytes).asValueMap()));
    EXPECT_EQ(p->getFiles(), (std::vector<std::string>{"lizi/a.plist", "lizi/b.plist"}));
    eng::ValueMap dict{
        {"particles", eng::Value(eng::ValueVector{eng::Value(eng::ValueMap{}),
                                                  eng::Value(eng::ValueMap{{"file", eng::Value("c")}})})}};
    datatest::LogCapture log;
    // One bad entry makes the result false, but the good ones around it are still kept, so callers
    // that stop at false would lose usable files.
    EXPECT_FALSE(p->initWithDictionary(dict, "links.plist"));
    EXPECT_EQ(p->getFiles(), std::vector<std::string>{"c"});
    EXPECT_TRUE(log.contains("entry 0"));
    // A dictionary without the list also fails, and it clears the files of the previous call.
    EXPECT_FALSE(p->initWithDictionary(eng::ValueMap{}, "links.plist"));
    EXPECT_EQ(p->getStepCount(), 0);
}
