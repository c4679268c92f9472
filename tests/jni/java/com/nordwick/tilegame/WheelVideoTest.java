package com.nordwick.tilegame;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

// The prize wheel's rewarded video, by touch from a first launch: the title
// page's play opens level 1, its pause page leads to the map, the map's wheel
// button opens the wheel, and its spin asks the activity for the wheel's
// video. The activity answers the first spin's video twice and never answers
// the second's (a minute later, after the cool-down): each time the wheel
// records the video once, the reel runs on to its prize whatever the answer,
// and the receive page pays that prize and takes one spin of the day.
public class WheelVideoTest {
    static final int UD_DIAMOND = 15, UD_COLD_ACTIVE = 39, UD_TURNTABLE_LEFT = 64, UD_TOOL_BASE = 100;
    static final int UD_TEACH_PENDING_LEVEL_1 = 2001;

    static String top() { return LibGameTest.field(LibGameTest.state(), "top"); }

    static boolean waitForTop(String page, int maxFrames) {
        for (int i = 0; i < maxFrames && !top().equals(page); i++) LibGameTest.frames(1);
        return top().equals(page);
    }

    // A step the rest stands on: the test ends at once when it fails.
    static void require(boolean ok, String what, String detail) {
        LibGameTest.check(ok, what, detail);
        if (!ok) System.exit(1);
    }

    static void press(int block) {
        String at = TileRenderer.nativeInstrument("block " + block);
        if (at.startsWith("error")) {
            LibGameTest.check(false, "block " + block + " of " + top() + " is there to press", at);
            return;
        }
        LibGameTest.tap(LibGameTest.point(at));
    }

    static int user(int tag) { return Integer.parseInt(TileRenderer.nativeInstrument("user " + tag)); }

    // Where the wheel's prizes are credited: gems, then the five boosters.
    static int[] purse() {
        int[] p = new int[6];
        p[0] = user(UD_DIAMOND);
        for (int k = 0; k < 5; k++) p[1 + k] = user(UD_TOOL_BASE + k);
        return p;
    }

    public static void main(String[] args) throws Exception {
        String assets = args.length > 0 ? args[0] : ".";
        Path data = Files.createTempDirectory("libgame-jni-wheel");
        System.loadLibrary("game");
        LibGameTest.startUp(assets, data);
        require(waitForTop("GameStartPage", 120), "a first launch shows the title page", LibGameTest.state());
        LibGameTest.frames(60);  // the page's opening
        TileRenderer.nativeInstrument("log");  // keeps the log from here on

        // Level 1 without its tutorial; its pause page's map button.
        TileRenderer.nativeInstrument("user " + UD_TEACH_PENDING_LEVEL_1 + " 0");
        press(1);
        require(waitForTop("MainPage", 900), "play on a first launch opens level 1", LibGameTest.state());
        for (int i = 0; i < 600 && !LibGameTest.field(LibGameTest.state(), "gate").equals("1"); i++)
            LibGameTest.frames(1);
        press(10);
        require(waitForTop("PausePage", 120), "the pause button opens the pause page", LibGameTest.state());
        LibGameTest.frames(30);
        int mark = tilemain.log.size();
        press(7);
        require(waitForTop("GameMainPage", 600), "the pause page's map button leads to the map", LibGameTest.state());
        LibGameTest.frames(60);
        LibGameTest.check(LibGameTest.since(mark).contains("showAds 1"), "the map shown asks for the banner",
                          LibGameTest.since(mark).toString());

        spin(true, 10);

        // Back on the map the wheel cools down: its button is inert, and the
        // cool-down is kept when the activity goes to the background.
        LibGameTest.frames(60);
        mark = tilemain.log.size();
        press(17);
        LibGameTest.frames(30);
        LibGameTest.check(top().equals("GameMainPage") && LibGameTest.since(mark).isEmpty(),
                          "during the cool-down the map's wheel button is inert",
                          LibGameTest.state() + " " + LibGameTest.since(mark));
        TileRenderer.nativeOnPause();
        LibGameTest.check(user(UD_COLD_ACTIVE) == 1, "the background keeps the running cool-down",
                          "" + user(UD_COLD_ACTIVE));
        TileRenderer.nativeOnResume();

        // A minute later the wheel spins again; this video is never answered.
        LibGameTest.frames(60 * 61);
        spin(false, 9);
        mark = tilemain.log.size();
        int[] paid = purse();
        tilemain.onReceiveRewardCallback(true, 4);
        LibGameTest.frames(30);
        LibGameTest.check(LibGameTest.since(mark).isEmpty() && Arrays.equals(purse(), paid)
                              && user(UD_TURNTABLE_LEFT) == 8,
                          "a late answer after the prize records and pays nothing", LibGameTest.since(mark).toString());

        if (LibGameTest.failures > 0) {
            System.err.println(LibGameTest.failures + " check(s) failed");
            System.exit(1);
        }
        try (var files = Files.walk(data)) {
            files.sorted(Comparator.reverseOrder()).forEach(f -> f.toFile().delete());
        }
        System.out.println("all prize-wheel JNI checks passed");
    }

    // Opens the wheel from the map and spins it: the spin and its video are
    // tracked and asked for; the activity answers twice at once, or never
    // (the waiting page's time-out ends the wait). Either way the video is
    // recorded once, the reel stops on its prize, the receive page credits
    // that prize once and takes one spin of the day, and its button leads
    // back to the map.
    static void spin(boolean answer, int spinsBefore) {
        String how = answer ? " (answered twice)" : " (never answered)";
        int mark = tilemain.log.size();
        press(17);
        require(waitForTop("TurntablePage", 120), "the map's wheel button opens the wheel" + how, LibGameTest.state());
        LibGameTest.frames(60);  // the page's opening
        LibGameTest.check(LibGameTest.since(mark).isEmpty(), "opening the wheel asks nothing of the activity" + how,
                          LibGameTest.since(mark).toString());
        LibGameTest.check(user(UD_TURNTABLE_LEFT) == spinsBefore, spinsBefore + " spins left" + how,
                          "" + user(UD_TURNTABLE_LEFT));

        int[] before = purse();
        mark = tilemain.log.size();
        press(4);
        LibGameTest.frames(1);
        List<String> asked = LibGameTest.since(mark);
        System.out.println("spin" + how + ": " + asked);
        LibGameTest.check(asked.equals(List.of("track zhuangpan click --", "track video click --", "getFreeMoney 4")),
                          "the spin is tracked, then the wheel's video (kind 4) is tracked and asked for" + how,
                          asked.toString());
        LibGameTest.check(LibGameTest.field(LibGameTest.state(), "wait").equals("4"),
                          "the waiting page waits for kind 4" + how, LibGameTest.state());
        LibGameTest.frames(60);
        LibGameTest.check(LibGameTest.since(mark).equals(asked), "nothing is recorded before the wait ends" + how,
                          LibGameTest.since(mark).toString());

        mark = tilemain.log.size();
        if (answer) {
            tilemain.onReceiveRewardCallback(true, 4);
            tilemain.onReceiveRewardCallback(true, 4);
            LibGameTest.frames(2);
        } else {
            for (int i = 0; i < 60 * 7 && !LibGameTest.field(LibGameTest.state(), "wait").equals("-1"); i++)
                LibGameTest.frames(1);
        }
        String s = LibGameTest.state();
        LibGameTest.check(LibGameTest.field(s, "wait").equals("-1") && top().equals("TurntablePage"),
                          "the wait ends while the reel runs on" + how, s);
        LibGameTest.check(LibGameTest.since(mark).equals(List.of("track zhuangpan true --")),
                          "the wheel's video is recorded once" + how, LibGameTest.since(mark).toString());
        LibGameTest.check(user(UD_TURNTABLE_LEFT) == spinsBefore && Arrays.equals(purse(), before),
                          "the video pays no prize and no spin of its own" + how, "" + user(UD_TURNTABLE_LEFT));

        // The reel runs 7.05 s from the spin and stops; half a second later
        // the prize.
        require(waitForTop("ReceivePage", 60 * 8), "the reel stops on a prize: the receive page" + how,
                LibGameTest.state());
        LibGameTest.frames(30);
        LibGameTest.check(LibGameTest.since(mark).equals(List.of("track zhuangpan true --")),
                          "nothing more is recorded up to the prize" + how, LibGameTest.since(mark).toString());
        LibGameTest.check(user(UD_TURNTABLE_LEFT) == spinsBefore - 1, "the spin takes one spin of the day" + how,
                          "" + user(UD_TURNTABLE_LEFT));

        Matcher m = Pattern.compile("prize wheel: tile (\\d+), reward kind (\\d+) x(\\d+)")
                        .matcher(TileRenderer.nativeInstrument("log"));
        require(m.find(), "the prize is logged" + how, "");
        String tile = m.group(1);
        int kind = Integer.parseInt(m.group(2)), count = Integer.parseInt(m.group(3));
        require(!m.find(), "one prize per spin" + how, "");
        System.out.println("prize" + how + ": tile " + tile + ", kind " + kind + " x" + count);
        int slot = kind == 0 ? 0 : kind - 1;  // gems, then the boosters (kinds 2..6)
        int[] after = purse();
        for (int k = 0; k < 6; k++) {
            int expected = before[k] + (k == slot ? count : 0);
            LibGameTest.check(after[k] == expected, "the receive page credits the prize once, purse slot " + k + how,
                              before[k] + " -> " + after[k] + ", expected " + expected);
        }
        press(3);
        require(waitForTop("GameMainPage", 120), "the receive page's button leads back to the map" + how,
                LibGameTest.state());
        LibGameTest.check(Arrays.equals(purse(), after) && user(UD_TURNTABLE_LEFT) == spinsBefore - 1,
                          "back on the map the prize stays paid once" + how, "");
    }
}
