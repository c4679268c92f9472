package com.nordwick.tilegame;

import java.util.ArrayList;
import java.util.List;

// An activity that offers only part of the bridge: no adverts, no extra
// data, no "more games" button, and an openUrl of the wrong signature. The
// library logs each missing method and goes on.
public class tilemain {
    public static final List<String> log = new ArrayList<>();
    public static int calls = 0;
    public static String lastText = "";
    public static String extraData = null;

    public static native void onReceiveRewardCallback(boolean success, int kind);

    static synchronized void record(String line) {
        calls++;
        log.add(line);
    }

    public static void openUrl(String url, int flags) { record("openUrl(wrong) " + url); }
    public static void track(String event, String result, String value) {
        record("track " + event + " " + result + " " + value);
    }
    public static void getFreeMoney(int kind) { record("getFreeMoney " + kind); }
}
