// Feeds arbitrary bytes to one data reader. Every reader must reject or
// partly read damaged input without crashing, hanging or reading out of bounds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/PropertyList.h"
#include "engine/render/Image.h"
#include "models/AchievementEngine.h"
#include "models/Animation.h"
#include "models/DataCache.h"
#include "models/DataInputStreamEx.h"
#include "models/GameData.h"
#include "models/I18NEngine.h"
#include "models/ScenesHelper.h"
#include "models/SoundEffectManager.h"
#include "models/UIData.h"
#include "models/teachlayer/TeachLinker.h"

using namespace KITE_GAME_LIB;

// Runs one reader per build, picked by the READER_ macro defined at compile time. Most branches
// parse through the stream, while the picture and plist branches take the raw bytes. After
// parsing, a branch may also query the result, since bad counts or indices may only show up when
// used.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static initialiser runs once per process and silences the log for all later inputs.
    static bool quiet = [] {
        eng::setLogSink([](eng::LogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;
    std::vector<uint8_t> bytes(data, data + size);
    DataInputStreamEx in(bytes, "fuzz");
#if defined(READER_stream)
    // Interpret the input as a little program of stream operations on itself.
    for (size_t i = 0; i < size && i < 4096; ++i) {
        // Each byte picks the operation and also supplies its argument: 14 % 9 is 5, which skips
        // 14 * 3 = 42 bytes, while 131 becomes -125 and skips by -375.
        switch (data[i] % 9) {
            case 0: in.readByte(); break;
            case 1: in.readShort(); break;
            case 2: in.readInt(); break;
            case 3: in.readUTF(); break;
            case 4: in.skipUTF(); break;
            case 5: in.skip(static_cast<int8_t>(data[i]) * 3); break;
            case 6: {
                char buf[16];
                // The length is at most 16, exactly the buffer's size; byte 33 reaches it.
                in.read(buf, data[i] % 17);
                break;
            }
            case 7: in.seek(data[i]); break;
            case 8:
                // Only the value 8 closes the stream; 17 or 26 do nothing. The loop goes on
                // afterwards, so operations on a closed stream are covered too.
                if (data[i] == 8) in.close();
                break;
        }
        // Must hold after every operation, including failed reads and seeks past the end.
        if (in.available() < 0 || in.getCurPos() > in.getSize()) __builtin_trap();
    }
#elif defined(READER_uiform)
    // Forms and blocks are queried from -1 up to the count itself, one step outside the range at
    // both ends.
    UIData* ui = UIData::getInstance();
    ui->read(in);
    for (int f = -1; f <= ui->getFormCount(); ++f)
        for (int b = -1; b <= ui->getBlockCount(f); ++b) {
            ui->getBlockRectOpenGL(f, b);
            ui->isBlockHasSelectedAction(f, b);
            ui->getBlockScaleX(f, b);
        }
#elif defined(READER_gamedata)
    GameData::getInstance()->read(in);
    for (int g = -1; g <= GameData::getInstance()->getGoodsCount(); ++g) GameData::getInstance()->getGoodsValue(g, 7);
#elif defined(READER_achieves)
    AchievementEngine::getInstance()->read(in);
    // The count is one past the last index.
    AchievementEngine::getInstance()->getAchieve(AchievementEngine::getInstance()->getAchieveCount());
#elif defined(READER_i18n)
    I18NEngine::getInstance()->read(in);
#elif defined(READER_music)
    SoundEffectManager::getInstance()->read(in);
#elif defined(READER_scene)
    ScenesHelper::getInstance()->read(in);
    // With no scenes this asks for index -1.
    ScenesHelper::getInstance()->getSceneFileName(ScenesHelper::getInstance()->getSceneCount() - 1);
#elif defined(READER_actor)
    Animation a;
    if (a.read(in)) {
        for (int act = 0; act < a.getActionCount(); ++act) {
            Animation::State s;
            for (int k = 0; k < 8; ++k) a.updateAnimation(act, s);
            for (int item = 0; item < a.getSequnceCount(act); ++item) {
                const int frame = a.getFrameId(act, item);
                for (int m = 0; m < a.getFrameModuleCount(frame); ++m) {
                    const auto* p = a.getFrameModule(frame, m);
                    // Every module index below the frame's count must resolve, both the entry and
                    // the module it names; the next line dereferences both.
                    if (!p || !a.getModule(p->module)) __builtin_trap();
                    a.getImageName(a.getModule(p->module)->image);
                }
                a.getCollisionBox(act, item);
                a.getAttackBox(act, item);
            }
        }
    }
#elif defined(READER_picture)
    // The container rebuilt into a picture file, then that picture decoded
    // as the game would decode it.
    std::vector<uint8_t> picture;
    if (DataCache::unpackPicture(bytes, &picture, "fuzz.bin")) {
        eng::Image image;
        // A decoded image must hold four bytes per pixel, so 10x10 needs 400. Widening to size_t
        // before multiplying avoids int overflow on large dimensions.
        if (image.initWithImageData(picture) &&
            image.getData().size() != size_t(image.getWidth()) * size_t(image.getHeight()) * 4)
            __builtin_trap();
    }
#elif defined(READER_plist)
    const eng::Value v = eng::PropertyList::parse(bytes, "fuzz.plist");
    TeachLinker::getInstance()->initWithDictionary(v.asValueMap());
#endif
    return 0;
}
