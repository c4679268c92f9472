#include "pages/dialogs/ADsPage.h"

#include "pages/PageHelpers.h"
#include "pages/level/MainPage.h"

namespace KITE_GAME_LIB {

namespace {
bool s_adsEnabled = false;
}  // namespace

ADsPage* ADsPage::create(MainPage* page) { return autoreleased(new ADsPage(page)); }

bool ADsPage::enabled() { return s_adsEnabled; }

void ADsPage::setEnabled(bool on) { s_adsEnabled = on; }

void ADsPage::accept() {
    MainPage* page = m_pMainPage;
    closePage(this);
    if (page) page->showAdsEffect();
}

void ADsPage::onReleaseEventHappen(eng::Vec2, int block) {
    if (block == 2)
        accept();
    else
        closePage(this);
}

}  // namespace KITE_GAME_LIB
