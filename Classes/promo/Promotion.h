// The promotion picture of the title page and the map: its description from
// the activity's extra data, the cached picture "test.png" in the writable
// directory, and its download.
//
// The cached picture is only ever replaced by a complete download that
// decodes as a PNG or JPEG: the body goes to a temporary file first and is
// renamed over "test.png" only then, so a failed, cut or wrong download
// leaves the old picture as it was.
#pragma once

#include <functional>
#include <string>

namespace KITE_GAME_LIB {

class Promotion {
public:
    struct Description {
        int v = -1;  // version; -1: no promotion
        std::string img;
        std::string url;
    };
    // The member "promotion" with "v" (an int), "img" and "url" (texts). Any
    // other text (not JSON, no such member, wrong types, numbers beyond an
    // int) is no promotion: version -1 and both texts empty.
    static Description parse(const std::string& json);

    // The cached version, picture address and link (the title page's V, PIC
    // and url), as last stored.
    static int V;
    static std::string PIC;
    static std::string url;

    // Full path of "test.png" in the writable directory; whether it exists.
    static std::string picturePath();
    static bool hasPicture();

    // The title page's step: reads the stored version and addresses, asks
    // the activity for the current description and, as the page does,
    // shows the cached picture (`show(false)`) or downloads the picture of a
    // new version (`show(true)` once it is in place). Nothing is shown when
    // there is no promotion or the download fails.
    using ShowButton = std::function<void(bool afterDownload)>;
    static void refresh(ShowButton show);

    // Downloads `address` into "test.png" (see above). The version of the
    // current description is stored before the download completes, so a
    // failed download of a version is not tried again until the version
    // changes. Nothing happens for an empty address.
    static void getTexture(const std::string& address, ShowButton show);

    // What the last download ended with ("" while none finished): "ok" or
    // the reason it was refused.
    static const std::string& lastDownloadResult();

    // Whether a file holds a picture the engine decodes (PNG or JPEG).
    static bool isPictureFile(const std::string& path);

    // Drops the button callbacks of downloads still under way (the page
    // that asked is closing); the downloads themselves still complete.
    static void cancelShow();

    // Limits of the download (defaults: 5 s to connect, 20 s in all,
    // 2 MiB); tests shorten them.
    static void setDownloadLimits(long connectMs, long totalMs, size_t maxBytes);

private:
    static Description s_current;
};

}  // namespace KITE_GAME_LIB
