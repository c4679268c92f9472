package com.nordwick.tilegame;

// Test stand-in for the activity: the static methods the game calls through
// JNI, recording what they were given, and the native answer method.
public class tilemain {
    public static int calls = 0;
    public static String lastText = "";

    public static native void onReceiveRewardCallback(boolean success, int kind);

    public static void getFreeMoney(int kind) { calls++; lastText = "video " + kind; }
    public static void track(String event, String result, String value) {
        calls++;
        lastText = event + "/" + result + "/" + value;
    }
    public static int add(int a, int b) { calls++; return a + b; }
    public static boolean hasMoreGameBtn() { calls++; return true; }
    public static String getExtraData() { calls++; return "{\"v\":3,\"img\":\"äöü €\"}"; }
    public static String echo(String text, boolean upper, float scale) {
        calls++;
        return (upper ? text.toUpperCase() : text) + ":" + scale;
    }
    public static void fail() { throw new IllegalStateException("thrown on purpose by the test"); }
    public static int getCalls() { return calls; }
    public static String getLastText() { return lastText; }
}
