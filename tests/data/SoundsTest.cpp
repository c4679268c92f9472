// The synthesised sounds of the pack decode as Ogg Vorbis and are not silent.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

#include "TestSupport.h"
#include "engine/platform/FileUtils.h"
#include "models/SoundEffectManager.h"

// Collects the effect names listed in Scene/music.bin plus four fixed files, decodes each through
// SDL_mixer and measures its loudest sample.
TEST(PackSounds, EveryNumberedEffectAndTuneDecodes) {
    // No sound card is needed to decode; keep an explicitly chosen driver.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    // Mix_LoadWAV converts every sound to the format opened here, so the audio must be open before
    // loading, and the samples can be read below as signed 16-bit numbers.
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    const std::string assets = TILEGAME_TEST_ASSETS;
    auto in = datatest::stream(eng::FileUtils::getInstance()->getDataFromFile(assets + "/Scene/music.bin"));
    KITE_GAME_LIB::SoundEffectManager* table = KITE_GAME_LIB::SoundEffectManager::getInstance();
    ASSERT_TRUE(table->read(in));
    ASSERT_GT(table->getStepCount(), 0);
    std::vector<std::string> files;
    for (int i = 0; i < table->getStepCount(); ++i) files.push_back(table->getEffectName(i));
    for (const char* name : {"music/game_music.ogg", "music/click.ogg", "music/zhadanbaozha.ogg", "music/youwin.ogg"})
        files.push_back(name);
    for (const std::string& f : files) {
        Mix_Chunk* chunk = Mix_LoadWAV((assets + "/" + f).c_str());
        ASSERT_NE(chunk, nullptr) << f << ": " << Mix_GetError();
        const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
        int peak = 0;
        // alen counts bytes, two per sample. Widening to int before abs keeps -32768 valid, as its
        // magnitude does not fit in 16 bits.
        for (Uint32 k = 0; k < chunk->alen / 2; ++k) peak = std::max(peak, std::abs(static_cast<int>(samples[k])));
        EXPECT_GT(peak, 1000) << f << " is silent";
        Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
