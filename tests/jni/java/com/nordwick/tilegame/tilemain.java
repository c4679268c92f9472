package com.nordwick.tilegame;

import java.util.ArrayList;
import java.util.List;

// Test stand-in for the activity: every static method the game calls through
// JNI, with the names and signatures the library looks up, recording each
// call as one line ("showAds 1", "track level true 3"); and the native answer
// to a rewarded video.
public class tilemain {
    public static final List<String> log = new ArrayList<>();
    public static int calls = 0;
    public static String lastText = "";
    // What getExtraData answers (null: the activity hands over nothing).
    public static String extraData = "{\"v\":3,\"img\":\"äöü €\"}";

    public static native void onReceiveRewardCallback(boolean success, int kind);

    static synchronized void record(String line) {
        calls++;
        log.add(line);
    }

    public static void showAds(int kind) { record("showAds " + kind); }
    public static void closeBannerAds() { record("closeBannerAds"); }
    public static void exitGame() { record("exitGame"); }
    public static void moreGame() { record("moreGame"); }
    public static void pauseGame() { record("pauseGame"); }
    public static void openUrl(String url) { record("openUrl " + url); }
    public static String getExtraData() { record("getExtraData"); return extraData; }
    public static void showRateDia() { record("showRateDia"); }
    public static void showRate() { record("showRate"); }
    public static void showBadRate() { record("showBadRate"); }
    public static void track(String event, String result, String value) {
        record("track " + event + " " + result + " " + value);
        lastText = event + "/" + result + "/" + value;
    }
    public static void getFreeMoney(int kind) { record("getFreeMoney " + kind); lastText = "video " + kind; }
    public static boolean hasMoreGameBtn() { record("hasMoreGameBtn"); return true; }

    // For the engine's JniHelper test.
    public static int add(int a, int b) { calls++; return a + b; }
    public static String echo(String text, boolean upper, float scale) {
        calls++;
        return (upper ? text.toUpperCase() : text) + ":" + scale;
    }
    public static void fail() { throw new IllegalStateException("thrown on purpose by the test"); }
    public static int getCalls() { return calls; }
    public static String getLastText() { return lastText; }
}
