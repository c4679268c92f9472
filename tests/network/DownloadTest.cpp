// The promotion picture: its description, and its download through the
// engine's HTTP client from a real server on the loopback interface, with
// every way a download can go wrong. A failed download never touches the
// cached picture and shows no button.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/AppEntry.h"
#include "bridge/DesktopBridge.h"
#include "bridge/SmsHelper.h"
#include "engine/core/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Image.h"
#include "pages/start/GameStartPage.h"
#include "player/CUserDataCenter.h"
#include "promo/Promotion.h"
#include "promo/PromotionButton.h"
#include "tests/network/LocalHttpServer.h"
#include "tests/support/HeadlessTest.h"
#include "ui/UILayer.h"

using KITE_GAME_LIB::Promotion;
using nettest::LocalHttpServer;

namespace {

// Makes a real picture file by saving through the engine and reading the bytes back. The value
// fills the whole buffer, all four bytes of each pixel, not just one channel: 4 by 3 pixels give
// 48 bytes of it. Different values give different files, which lets the tests tell the old picture
// from the new. The process id in the temporary name keeps parallel test runs apart.
std::string pictureBytes(uint8_t red, int w = 4, int h = 3) {
    eng::Image image;
    image.initWithRawData(w, h, std::vector<uint8_t>(size_t(w * h * 4), red));
    const std::string tmp = std::filesystem::temp_directory_path() / ("promo-" + std::to_string(::getpid()) + ".png");
    image.saveToFile(tmp);
    std::ifstream in(tmp, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(tmp);
    return bytes;
}

// A file that cannot be opened reads as an empty string, so a missing picture shows up as a failed
// comparison and not as an exception.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Gives each test its own server, an empty writable directory and short download limits. The
// limits and the desktop settings are process-wide, so tearDownTest puts them back for whatever
// test runs next.
class Download : public testsupport::HeadlessTest {
protected:
    void setUpTest() override {
        HeadlessTest::setUpTest();
        dir = std::filesystem::temp_directory_path() / ("promo-test-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        eng::FileUtils::getInstance()->setWritablePath(dir.string());
        ASSERT_TRUE(server.ok());
        good = pictureBytes(200);
        // The handler reads the member good when a request arrives, not when the route is
        // registered, so it has to be filled before the first download.
        server.on("/good.png", [this](int s) { LocalHttpServer::send(s, LocalHttpServer::answer(200, "OK", good)); });
        // The last value is the size cap in bytes: 2 << 20 is 2097152. The other two are below
        // what tearDownTest restores, so a stalled answer ends well within the 15 seconds
        // waitForDownloads allows.
        Promotion::setDownloadLimits(2000, 1500, size_t(2) << 20);
    }
    void tearDownTest() override {
        Promotion::setDownloadLimits(5000, 20000, size_t(2) << 20);
        bridge::resetDesktopSettings();
        std::filesystem::remove_all(dir);
        HeadlessTest::tearDownTest();
    }
    // Frames until every download was delivered (bounded in real time).
    void waitForDownloads() {
        // The limit is real time, since the server and the sockets do not follow the game's clock.
        // A download that hangs becomes a failed check instead of a hung test.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (eng::HttpClient::getInstance()->pending() > 0 && std::chrono::steady_clock::now() < until) {
            // Results are delivered by frames, so waiting alone would never bring pending() to
            // zero. The short sleep leaves time for the network to make progress between frames.
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        frames(1);
        // A fatal assertion inside a helper returns from the helper only; the calling test carries
        // on with its own checks.
        ASSERT_EQ(eng::HttpClient::getInstance()->pending(), 0) << "a download never ended";
    }
    // Uses 50 where good uses 200, so the two files differ and a comparison shows which one is in
    // the cache. The stream is a temporary, closed at the end of its statement, so the file is
    // complete before a download starts.
    void writeOldPicture() {
        old = pictureBytes(50);
        std::ofstream(Promotion::picturePath(), std::ios::binary) << old;
    }

    LocalHttpServer server;
    std::filesystem::path dir;
    std::string good, old;
};

}  // namespace

// A version of -1 stands for "no promotion", while 0 is a valid version. The version must be a
// whole number that fits an int: the text "3", 3.5 and 1e308 are all turned down. 4294967296 is 2
// to the 32nd, which would turn into a believable 0 if it were merely cut to 32 bits. Wrong-typed
// addresses cost only themselves, but a wrong-typed version costs the whole description.
TEST(PromotionDescription, OnlyAWellFormedPromotionCounts) {
    struct Row {
        const char* json;
        int v;
        const char* img;
        const char* url;
    } rows[] = {
        {R"({"promotion":{"v":3,"img":"http://a/b.png","url":"https://c/"}})", 3, "http://a/b.png", "https://c/"},
        {R"({"promotion":{"v":0}})", 0, "", ""},
        {R"({"promotion":{"v":4,"img":7,"url":null}})", 4, "", ""},  // wrong-typed texts read as empty
        {"", -1, "", ""},
        {"not json", -1, "", ""},
        {"[1,2]", -1, "", ""},
        {R"({"promotion":"yes"})", -1, "", ""},
        {R"({"promotion":{"v":"3","img":"x"}})", -1, "", ""},
        {R"({"promotion":{"v":3.5,"img":"x"}})", -1, "", ""},
        {R"({"promotion":{"v":99999999999999999999999,"img":"x"}})", -1, "", ""},
        {R"({"promotion":{"v":4294967296,"img":"x"}})", -1, "", ""},
        {R"({"promotion":{"v":1e308,"img":"x"}})", -1, "", ""},
        {R"({"promotion":{"img":"x"}})", -1, "", ""},
        {R"({"other":{"v":1}})", -1, "", ""},
        {R"({"promotion":{"v":1,"img":"x")", -1, "", ""},
    };
    for (const Row& r : rows) {
        const Promotion::Description d = Promotion::parse(r.json);
        EXPECT_EQ(d.v, r.v) << r.json;
        EXPECT_EQ(d.img, r.img) << r.json;
        EXPECT_EQ(d.url, r.url) << r.json;
    }
}

TEST(HttpAddress, OnlyHttpAndHttpsWithAHost) {
    for (const char* ok : {"http://127.0.0.1/x.png", "https://example.org/a?b=c", "HTTP://Example.org"})
        EXPECT_TRUE(eng::HttpClient::isAllowedUrl(ok)) << ok;
    for (const char* bad : {"", "file:///etc/passwd", "ftp://example.org/x", "javascript:alert(1)", "http://",
                            "http:///path", "//example.org/x", "http://exa mple.org", "gopher://x", "http:/x"})
        EXPECT_FALSE(eng::HttpClient::isAllowedUrl(bad)) << bad;
}

TEST_F(Download, AGoodPictureReplacesTheCacheAndShowsTheButton) {
    writeOldPicture();
    int shown = 0;
    bool afterDownload = false;
    Promotion::getTexture(server.url("/good.png"), [&](bool after) {
        ++shown;
        afterDownload = after;
    });
    EXPECT_EQ(shown, 0) << "delivered on a later frame, never inside the call";
    waitForDownloads();
    EXPECT_EQ(Promotion::lastDownloadResult(), "ok");
    // Exactly one call, with true for a picture that has just been downloaded. A picture taken
    // from the cache is reported with false, as the refresh test shows.
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(afterDownload);
    EXPECT_EQ(readAll(Promotion::picturePath()), good);
    // The partial file must be gone on success as well as on failure, so nothing is left beside
    // the finished picture.
    EXPECT_FALSE(std::filesystem::exists(dir / "test.png.part"));
}

TEST_F(Download, EveryFailedDownloadLeavesTheOldPictureAndShowsNothing) {
    // 3 << 20 is 3145728 bytes, one mebibyte over the cap of 2097152 set in setUpTest.
    const std::string big(size_t(3) << 20, 'x');
    server.on("/missing", [](int s) { LocalHttpServer::send(s, LocalHttpServer::answer(404, "Not Found", "gone")); });
    // Promises 100000 bytes, sends 16 and then holds the connection open. The handler returns when
    // the client's time limit closes the socket; the server handles one connection at a time, so
    // the next row depends on that.
    server.on("/slow", [this](int s) {
        LocalHttpServer::send(s, "HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\n" + good.substr(0, 16));
        server.stallUntilClientLeaves(s);
    });
    server.on("/big", [&](int s) { LocalHttpServer::send(s, LocalHttpServer::answer(200, "OK", big)); });
    // No length given: the cap has to hold while the bytes arrive.
    server.on("/big-unsized", [&](int s) { LocalHttpServer::send(s, "HTTP/1.0 200 OK\r\n\r\n" + big); });
    server.on("/text", [](int s) { LocalHttpServer::send(s, LocalHttpServer::answer(200, "OK", "<html>hi</html>")); });
    // PNG's signature with garbage after it: not a picture the engine decodes.
    server.on("/fake.png", [this](int s) {
        LocalHttpServer::send(s, LocalHttpServer::answer(200, "OK", good.substr(0, 8) + std::string(500, '\x42')));
    });
    // The first address is plain http and passes the check, so the scheme has to be checked again
    // for the redirect's target.
    server.on("/to-file", [](int s) {
        LocalHttpServer::send(s, LocalHttpServer::answer(302, "Found", "", "Location: file:///etc/passwd\r\n"));
    });
    server.on("/to-ftp", [](int s) {
        LocalHttpServer::send(s, LocalHttpServer::answer(302, "Found", "", "Location: ftp://127.0.0.1/x.png\r\n"));
    });
    // Redirects to itself for ever, so only a limit on the number of redirects can end this
    // download.
    server.on("/loop", [this](int s) {
        LocalHttpServer::send(s,
                              LocalHttpServer::answer(302, "Found", "", "Location: " + server.url("/loop") + "\r\n"));
    });
    // The declared length is what exposes the cut. Without it, closing an HTTP/1.0 connection is
    // the normal end of a body, and half a picture would look like a complete answer.
    server.on("/cut", [this](int s) {
        LocalHttpServer::send(s, "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(good.size()) + "\r\n\r\n" +
                                     good.substr(0, good.size() / 2));
    });
    // "imeout" and "edirect" leave out the first letter, so they match whether or not the message
    // capitalises the word.
    struct Row {
        const char* path;
        const char* reason;  // part of the logged reason
    } rows[] = {
        {"/missing", "404"},    {"/slow", "imeout"},        {"/big", "larger than"},  {"/big-unsized", "larger than"},
        {"/text", "not a PNG"}, {"/fake.png", "not a PNG"}, {"/to-file", "protocol"}, {"/to-ftp", "protocol"},
        {"/loop", "edirect"},   {"/cut", "partial"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        restart();
        // Written anew for each row, so damage done by one failure cannot hide or cause the next
        // row's result.
        writeOldPicture();
        int shown = 0;
        Promotion::getTexture(server.url(r.path), [&](bool) { ++shown; });
        waitForDownloads();
        EXPECT_EQ(shown, 0);
        EXPECT_NE(Promotion::lastDownloadResult(), "ok");
        EXPECT_NE(Promotion::lastDownloadResult().find(r.reason), std::string::npos) << Promotion::lastDownloadResult();
        EXPECT_EQ(readAll(Promotion::picturePath()), old) << "the cached picture was touched";
        EXPECT_FALSE(std::filesystem::exists(dir / "test.png.part"));
    }
    // A refused address is never sent.
    const int before = server.requests();
    restart();
    writeOldPicture();
    // The address names a file that really exists, so the refusal must come from the scheme and
    // not from a missing file.
    Promotion::getTexture("file://" + Promotion::picturePath(), nullptr);
    waitForDownloads();
    EXPECT_NE(Promotion::lastDownloadResult().find("refused"), std::string::npos);
    EXPECT_EQ(server.requests(), before);
    EXPECT_EQ(readAll(Promotion::picturePath()), old);
}

TEST_F(Download, TheTitlePageStepDownloadsANewVersionOnceAndShowsTheCacheAfterwards) {
    CUserDataCenter* ud = CUserDataCenter::sharedUserDataCenter();
    // -1 is also what parse returns for no promotion, so the versions 7, 8 and 9 used below each
    // arrive as something new.
    ud->saveData(UD_START_IMAGE_VERSION, -1);
    // No promotion, no file: nothing shown, nothing asked of the network.
    const int before = server.requests();
    int shown = 0;
    bool lastAfter = false;
    auto show = [&](bool after) {
        ++shown;
        lastAfter = after;
    };
    Promotion::refresh(show);
    waitForDownloads();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(server.requests(), before);

    // A new version: its addresses are stored and the picture downloaded.
    bridge::desktopSettings().extraData =
        "{\"promotion\":{\"v\":7,\"img\":\"" + server.url("/good.png") + "\",\"url\":\"https://example.org/p\"}}";
    Promotion::refresh(show);
    // No frame has run since refresh, so the version must have been saved inside the call itself.
    EXPECT_EQ(ud->getIntData(UD_START_IMAGE_VERSION), 7) << "stored before the download completes";
    waitForDownloads();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(lastAfter);
    EXPECT_EQ(eng::UserDefault::getInstance()->getStringForKey("URL"), "https://example.org/p");
    EXPECT_EQ(Promotion::url, "https://example.org/p");

    // The same version again: the cached picture, no download.
    const int downloads = server.requests();
    Promotion::refresh(show);
    // The cached picture is reported within refresh, before any frame runs, whereas a downloaded
    // one arrives on a later frame. The count goes from 1 to 2 here without waiting.
    EXPECT_EQ(shown, 2);
    EXPECT_FALSE(lastAfter);
    // Gives an unwanted download the chance to reach the server before the request count is
    // compared.
    waitForDownloads();
    EXPECT_EQ(server.requests(), downloads);

    // A new version whose download fails keeps the old picture; the version
    // is stored all the same, and the page shows no button for it.
    bridge::desktopSettings().extraData = "{\"promotion\":{\"v\":8,\"img\":\"" + server.url("/missing") + "\"}}";
    Promotion::refresh(show);
    waitForDownloads();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(ud->getIntData(UD_START_IMAGE_VERSION), 8);
    EXPECT_EQ(readAll(Promotion::picturePath()), good);

    // A page that closed before its download ended is not called back.
    bridge::desktopSettings().extraData = "{\"promotion\":{\"v\":9,\"img\":\"" + server.url("/good.png") + "\"}}";
    Promotion::refresh(show);
    // Cancelled after the download was requested but before any frame could deliver it. A page's
    // callback would otherwise run after the page had gone.
    Promotion::cancelShow();
    waitForDownloads();
    EXPECT_EQ(shown, 2);
}

// The title page as a player meets it: a new promotion is downloaded while
// the page is shown, its button appears clear of the play button, and a tap
// hands the link to the activity.
TEST(TitlePagePromotion, TheDownloadedPictureIsAButtonThatOpensTheLink) {
    setenv("TILEGAME_AUDIO", "silent", 1);
    LocalHttpServer server;
    ASSERT_TRUE(server.ok());
    const std::string good = pictureBytes(120, 64, 48);
    server.on("/p.png", [&](int s) { LocalHttpServer::send(s, LocalHttpServer::answer(200, "OK", good)); });
    const auto data = std::filesystem::temp_directory_path() / ("promo-title-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    eng::FileUtils::getInstance()->setSearchPaths({TILEGAME_TEST_ASSETS});
    eng::FileUtils::getInstance()->setWritablePath(data.string());
    bridge::resetDesktopSettings();
    // Must follow the reset, which would wipe it, and come before the game starts, because the
    // title page looks for its promotion while it is being shown.
    bridge::desktopSettings().extraData =
        "{\"promotion\":{\"v\":3,\"img\":\"" + server.url("/p.png") + "\",\"url\":\"https://example.org/p\"}}";

    ASSERT_TRUE(app::rendererInitialised(nullptr, 720, 1280));
    auto* page = dynamic_cast<KITE_GAME_LIB::GameStartPage*>(
        KITE_GAME_LIB::UILayer::getCurrent()->getPageContainer()->getChildren().at(0));
    ASSERT_NE(page, nullptr);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // Each pass advances the game by a sixtieth of a second, but the limit is 15 seconds of real
    // time, because the picture comes over a real socket.
    while (!page->getChildByTag(KITE_GAME_LIB::PromotionButton::kTag) && std::chrono::steady_clock::now() < until) {
        eng::Director::getInstance()->stepFrame(1 / 60.f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    auto* button =
        dynamic_cast<KITE_GAME_LIB::PromotionButton*>(page->getChildByTag(KITE_GAME_LIB::PromotionButton::kTag));
    ASSERT_NE(button, nullptr) << Promotion::lastDownloadResult();
    // Sixty steps of 1/60 give the page another second of game time with its new button before the
    // tap.
    for (int i = 0; i < 60; ++i) eng::Director::getInstance()->stepFrame(1 / 60.f);
    EXPECT_EQ(readAll(Promotion::picturePath()), good);

    // Discards requests collected during the launch, so the comparison after the tap sees only
    // what the tap caused.
    KITE_GAME_LIB::SmsHelper::takeNewRequests();
    // The centre of the 720 by 1280 screen: 720 / 2 = 360 and 1280 / 2 = 640.
    app::touchBegan(0, {360, 640});
    app::touchEnded(0, {360, 640});
    EXPECT_EQ(KITE_GAME_LIB::SmsHelper::takeNewRequests(), std::vector<std::string>{"openUrl https://example.org/p"});
    // Beside the picture, a tap is not the button's.
    app::touchBegan(0, {100, 640});
    app::touchEnded(0, {100, 640});
    // The previous call already took the openUrl request, so an empty list means that this second
    // tap added nothing.
    EXPECT_TRUE(KITE_GAME_LIB::SmsHelper::takeNewRequests().empty());

    app::shutdown();
    bridge::resetDesktopSettings();
    std::filesystem::remove_all(data);
}
