// Keys of the persistent player data. The number is part of the stored key
// ("Pomel" + number), so these values must never change.
#pragma once

enum eUserDataTag {
    UD_INITIALISED = 0,
    UD_FREE_REVIVE = 1,
    UD_MAX_LEVEL = 10,
    UD_LOGIN_REWARD_TIME = 11,
    UD_CONTINUE_DAY = 13,
    UD_DIAMOND = 15,
    UD_MUSIC_OFF = 18,
    UD_SOUND_OFF = 19,
    UD_TOTAL_STARS = 21,
    UD_DAZHAO_LEVEL = 22,
    UD_COMMENT_SHOWN = 35,
    UD_MAP_LEVEL = 36,
    UD_LIFE_SECONDS = 37,
    UD_COLD_SECONDS = 38,
    UD_COLD_ACTIVE = 39,
    UD_LOGIN_REWARD_READY = 40,
    UD_LAST_YEAR = 41,
    UD_LAST_MONTH = 42,
    UD_LAST_DAY = 43,
    UD_LAST_HOUR = 44,
    UD_LAST_MINUTE = 45,
    UD_LAST_SECOND = 46,
    UD_STAR_REWARD_ID = 47,
    UD_TASK_PROGRESS_BASE = 48,  // + kind 0..8
    UD_TASK_1 = 57,
    UD_TASK_2 = 58,
    UD_TASK_3 = 59,
    UD_MAP_GIFT = 60,
    UD_TEACH_STEP = 61,
    UD_START_IMAGE_VERSION = 62,
    UD_REVIVE_COUNT = 63,
    UD_TURNTABLE_LEFT = 64,
    UD_ADS_SEEN = 65,
    UD_TOOL_BASE = 100,  // + booster 0..4
    UD_LIFE = 200,
    UD_BEST_SCORE_BASE = 1000,     // + level
    UD_TEACH_PENDING_BASE = 2000,  // + level
};
