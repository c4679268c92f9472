package com.nordwick.tilegame;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;

// Loads libgame.so into this JVM and drives its entry points the way the
// activity does: the surface, frames, touches, the back key, the life cycle,
// and the bridge both ways (the stand-in activity records every request and
// answers rewarded videos through the native method). Exit code 0 when every
// check holds.
public class LibGameTest {
    static int failures = 0;

    static void check(boolean ok, String what, String detail) {
        if (!ok) {
            failures++;
            System.err.println("FAILED: " + what + " (" + detail + ")");
        } else {
            System.out.println("ok: " + what);
        }
    }

    static String field(String status, String key) {
        for (String part : status.split(" ")) {
            if (part.startsWith(key + "=")) return part.substring(key.length() + 1);
        }
        return "";
    }

    static int intField(String status, String key) {
        try {
            return Integer.parseInt(field(status, key));
        } catch (NumberFormatException e) {
            return Integer.MIN_VALUE;
        }
    }

    static void frames(int n) {
        for (int i = 0; i < n; i++) TileRenderer.nativeRender();
    }

    static String state() { return TileRenderer.nativeInstrument("state"); }

    static float[] point(String answer) {
        String[] p = answer.split(" ");
        return new float[] {Float.parseFloat(p[0]), Float.parseFloat(p[1])};
    }

    // A finger that goes down on one point, slides to another and lifts.
    static void drag(int id, float[] from, float[] to) {
        TileRenderer.nativeTouchesBegin(id, from[0], from[1]);
        TileRenderer.nativeRender();
        TileRenderer.nativeTouchesMove(new int[] {id}, new float[] {to[0]}, new float[] {to[1]});
        TileRenderer.nativeRender();
        TileRenderer.nativeTouchesEnd(id, to[0], to[1]);
    }

    static void tap(float[] at) {
        TileRenderer.nativeTouchesBegin(3, at[0], at[1]);
        TileRenderer.nativeRender();
        TileRenderer.nativeTouchesEnd(3, at[0], at[1]);
    }

    // The requests recorded since `from`.
    static List<String> since(int from) {
        synchronized (tilemain.class) {
            return List.copyOf(tilemain.log.subList(Math.min(from, tilemain.log.size()), tilemain.log.size()));
        }
    }

    // Plays swaps through touches until one is taken (the moves drop).
    static boolean playOneMove() {
        int before = intField(state(), "moves");
        for (int r = 1; r <= 9; r++) {
            for (int c = 1; c <= 8; c++) {
                for (int d = 0; d < 2; d++) {
                    int r2 = r + d, c2 = c + 1 - d;
                    if (r2 > 9) continue;
                    String a = TileRenderer.nativeInstrument("cell " + r + " " + c);
                    String b = TileRenderer.nativeInstrument("cell " + r2 + " " + c2);
                    drag(1, point(a), point(b));
                    frames(40);
                    if (intField(state(), "moves") < before) return true;
                    for (int k = 0; k < 120 && !field(state(), "gate").equals("1"); k++) frames(1);
                }
            }
        }
        return false;
    }

    static void startUp(String assets, Path data) {
        TileRenderer.nativeSetPaths(assets, data.toString());
        // A small surface keeps the software-emulated GL quick; touches
        // and blocks are in its pixels all the same.
        TileRenderer.nativeInit(360, 640);
    }

    public static void main(String[] args) throws Exception {
        String assets = args.length > 0 ? args[0] : ".";
        Path data = Files.createTempDirectory("libgame-jni");
        System.loadLibrary("game");

        String s = TileRenderer.nativeStatus();
        check(field(s, "vm").equals("1"), "JNI_OnLoad handed the VM over", s);
        check(field(s, "app").equals("0"), "no application before the renderer starts", s);

        // Wrong arguments from Java before anything exists: refused, no crash.
        TileRenderer.nativeSetPaths(null, null);
        TileRenderer.nativeInit(0, -3);
        TileRenderer.nativeInit(100000, 100);
        TileRenderer.nativeTouchesBegin(0, 1, 1);
        TileRenderer.nativeRender();
        check(!TileRenderer.nativeKeyBack(), "the back key before the surface is refused", "");
        check(TileRenderer.nativeInstrument(null).startsWith("error"), "a null command is refused", "");
        s = TileRenderer.nativeStatus();
        check(field(s, "app").equals("0"), "wrong surface sizes start nothing", s);

        startUp(assets, data);
        s = TileRenderer.nativeStatus();
        check(field(s, "app").equals("1") && field(s, "launches").equals("1"), "first init launches once", s);
        check(field(s, "frame").equals("360x640"), "frame size from the surface", s);
        check(field(s, "scene").equals("1"), "a scene is running", s);
        check(field(s, "view").equals("egl") || field(s, "view").equals("gles"),
              "the GL ES renderer draws (no context was current: a headless EGL one of its own)", s);

        frames(3);
        s = TileRenderer.nativeStatus();
        check(field(s, "frames").equals("3"), "three frames rendered", s);
        check(intField(s, "draws") > 0, "the frames were drawn through the view", s);
        check(intField(s, "lit") > 500, "the frame holds a picture, not one flat colour", s);

        TileRenderer.nativeInit(540, 960);
        frames(1);
        s = TileRenderer.nativeStatus();
        check(field(s, "launches").equals("1"), "a recreated surface does not launch again", s);
        check(field(s, "frame").equals("540x960"), "a recreated surface takes its new size", s);
        check(intField(s, "draws") > 0, "the game draws into the recreated surface", s);
        TileRenderer.nativeInit(360, 640);

        TileRenderer.nativeOnPause();
        s = TileRenderer.nativeStatus();
        check(field(s, "paused").equals("1"), "background pauses the director", s);
        TileRenderer.nativeRender();
        TileRenderer.nativeOnResume();
        s = TileRenderer.nativeStatus();
        check(field(s, "paused").equals("0"), "foreground resumes the director", s);

        // Wrong arguments while running.
        TileRenderer.nativeTouchesMove(null, null, null);
        TileRenderer.nativeTouchesCancel(new int[] {1, 2}, new float[] {1}, new float[] {1, 2});
        TileRenderer.nativeTouchesBegin(-5, Float.NaN, 0);
        TileRenderer.nativeTouchesEnd(99999, 1, 1);
        TileRenderer.nativeSetPaths(null, "");
        tilemain.onReceiveRewardCallback(true, 99);
        tilemain.onReceiveRewardCallback(true, -1);
        frames(2);
        check(TileRenderer.nativeStatus().contains("app=1"), "wrong touches, paths and reward kinds are refused", "");

        // An answer with no video asked for pays nothing.
        tilemain.onReceiveRewardCallback(true, 1);
        frames(1);
        s = TileRenderer.nativeStatus();
        check(field(s, "reward").startsWith("1,1,1"), "the answer reached the library", s);
        check(field(state(), "wait").equals("-1"), "an answer with no waiting page opens and pays nothing", state());

        // A level to its revive offer, then the revive by video.
        check(TileRenderer.nativeInstrument("level 13").equals("ok"), "level 13 opens", "");
        for (int i = 0; i < 600 && !field(state(), "gate").equals("1"); i++) frames(1);
        check(field(state(), "gate").equals("1"), "the level takes touches", state());

        // A booster by video: the offer of a booster with no stock (the
        // in-level page's block 15), its video button (block 12), two answers.
        TileRenderer.nativeInstrument("user 103 0");
        tap(point(TileRenderer.nativeInstrument("block 15")));
        frames(40);
        check(field(state(), "top").equals("BuyItemPage"), "a booster without stock opens its offer", state());
        int mark = tilemain.log.size();
        tap(point(TileRenderer.nativeInstrument("block 12")));
        frames(1);
        check(since(mark).equals(List.of("track video click --", "getFreeMoney 5")),
              "the booster video is tracked, then asked of the activity", since(mark).toString());
        check(field(state(), "wait").equals("5"), "the waiting page waits for kind 5", state());
        tilemain.onReceiveRewardCallback(true, 5);
        tilemain.onReceiveRewardCallback(true, 5);
        frames(60 * 7);
        check(TileRenderer.nativeInstrument("user 103").equals("1"), "two answers give one booster",
              TileRenderer.nativeInstrument("user 103"));
        check(!field(state(), "top").equals("BuyItemPage"), "the offer closes once paid", state());
        for (int i = 0; i < 120 && !field(state(), "gate").equals("1"); i++) frames(1);

        TileRenderer.nativeInstrument("moves 1");
        mark = tilemain.log.size();
        check(playOneMove(), "a swap by touch is played", state());
        for (int i = 0; i < 900 && !field(state(), "revive").equals("1"); i++) frames(1);
        frames(40);  // the offer's opening
        check(field(state(), "revive").equals("1"), "out of moves: the revive offer", state());
        check(since(mark).contains("track level false 13"), "the lost level is tracked", since(mark).toString());

        mark = tilemain.log.size();
        tap(point(TileRenderer.nativeInstrument("block 6")));
        frames(1);
        check(field(state(), "wait").equals("1"), "the video button opens the waiting page for kind 1", state());
        check(since(mark).equals(List.of("track video click --", "getFreeMoney 1")),
              "the video request: tracked, then asked of the activity", since(mark).toString());
        frames(60);
        check(field(state(), "revive").equals("1"), "nothing is paid before the answer", state());

        tilemain.onReceiveRewardCallback(true, 1);
        tilemain.onReceiveRewardCallback(false, 1);
        frames(120);
        s = state();
        check(field(s, "wait").equals("-1") && field(s, "revive").equals("0"), "the answer ends the wait", s);
        check(intField(s, "moves") == 5, "the level continues with five more moves", s);
        frames(60 * 7);  // past the waiting page's own time-out
        s = state();
        check(intField(s, "moves") == 5 && field(s, "revive").equals("0"), "two answers pay once", s);

        // Every request of the bridge reaches the activity as its method.
        mark = tilemain.log.size();
        String[] requests = {"showAds 2", "closeBannerAds", "exitGame", "moreGame", "pauseGame",
                             "openUrl https://example.org/a?b=c", "showRateDia", "showRate", "showBadRate",
                             "track zhuangpan click --"};
        for (String r : requests) TileRenderer.nativeInstrument("request " + r);
        check(since(mark).equals(List.of(requests)), "each request is one call of its method, in order",
              since(mark).toString());
        tilemain.extraData = "{\"promotion\":{\"v\":3,\"img\":\"äöü €\"}}";
        check(TileRenderer.nativeInstrument("request getExtraData").equals(tilemain.extraData),
              "the extra data comes over intact", "");
        tilemain.extraData = null;
        check(TileRenderer.nativeInstrument("request getExtraData").equals(""), "null extra data reads as empty", "");
        check(TileRenderer.nativeInstrument("request hasMoreGame").equals("1"), "hasMoreGameBtn answers", "");

        check(TileRenderer.nativeKeyBack(), "the back key is taken while the game runs", "");

        if (failures > 0) {
            System.err.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("all libgame JNI checks passed");
    }
}
