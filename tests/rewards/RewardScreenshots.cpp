// The screenshots of the reward pages a reviewer looks at (docs/screenshots):
// the pages popped up on the root layer of an otherwise empty stage, in the
// states a player meets. Not a check: it runs only when asked, from
// scripts/screenshots.sh (TILEGAME_SHOTS_DIR names the folder).
#include <cstdlib>

#include "RewardFixture.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/PngWriter.h"
#include "pages/rewards/DailyTaskPage.h"
#include "pages/rewards/RewardPage.h"
#include "pages/rewards/StarRewardPage.h"
#include "pages/rewards/TurntablePage.h"
#include "player/eUserDataTag.h"

using namespace rewardtest;
using namespace KITE_GAME_LIB;

namespace {

void shot(const std::string& name) {
    static eng::OffscreenRenderer r(720, 1280);
    r.beginFrame(eng::Color4B(24, 28, 48, 255));
    eng::Director::getInstance()->getRunningScene()->visit(r, eng::AffineTransform::identity());
    r.endFrame();
    const std::string path = std::string(std::getenv("TILEGAME_SHOTS_DIR")) + "/" + name + ".png";
    EXPECT_TRUE(eng::PngWriter::writeLastFrame(r, path)) << path;
}

}  // namespace

using RewardScreenshots = RewardTest;

TEST_F(RewardScreenshots, DISABLED_DailyTasksWheelStarRewardsAndSignIn) {
    if (!std::getenv("TILEGAME_SHOTS_DIR")) GTEST_SKIP() << "TILEGAME_SHOTS_DIR names the folder to write to";
    // A task under way, one to claim, one claimed.
    setUser(UD_TASK_1, 2);
    setUser(UD_TASK_2, 4);
    setUser(UD_TASK_3, 7);
    setUser(UD_TASK_PROGRESS_BASE + 2, 64);
    setUser(UD_TASK_PROGRESS_BASE + 4, 100);
    setUser(UD_TASK_PROGRESS_BASE + 7, rewards::kClaimed);
    open(DailyTaskPage::create());
    shot("rewards-daily-tasks");
    closeTop();
    // The second milestone, six stars short.
    setUser(UD_TOTAL_STARS, 14);
    setUser(UD_STAR_REWARD_ID, 10);
    open(StarRewardPage::create());
    shot("rewards-star-rewards");
    closeTop();
    // The third day of a streak.
    for (int d = 8; d <= 9; ++d) {
        comeBack(2026, 3, d);
        rewards::recordSignIn(rewards::signInDayToClaim());
    }
    comeBack(2026, 3, 10);
    open(RewardPage::create());
    shot("rewards-sign-in");
    closeTop();
    // The reel in its last, slowing moves (the video's waiting page has
    // timed out by then), then the prize it stopped on.
    eng::Random::getInstance()->seed(2024);
    TurntablePage* wheel = open(TurntablePage::create());
    press(wheel, 4);
    seconds(6.3f);
    shot("rewards-wheel-spinning");
    seconds(1.6f);
    frames(40);
    shot("rewards-wheel-prize");
}
