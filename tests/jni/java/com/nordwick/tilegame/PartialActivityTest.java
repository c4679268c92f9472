package com.nordwick.tilegame;

import java.nio.file.Files;
import java.nio.file.Path;

// libgame with an activity that lacks some of the bridge's methods (run with
// the partial tilemain first on the class path): each missing method is
// logged and skipped, and the rest of the bridge still works.
public class PartialActivityTest {
    public static void main(String[] args) throws Exception {
        String assets = args.length > 0 ? args[0] : ".";
        Path data = Files.createTempDirectory("libgame-jni-partial");
        System.loadLibrary("game");
        LibGameTest.startUp(assets, data);
        LibGameTest.frames(3);
        LibGameTest.check(TileRenderer.nativeStatus().contains("app=1"), "the game runs with a partial activity", "");

        TileRenderer.nativeInstrument("log");  // starts keeping the log
        String[][] missing = {{"showAds 1", "ok"}, {"closeBannerAds", "ok"}, {"exitGame", "ok"},
                              {"openUrl https://example.org/", "ok"}, {"getExtraData", ""},
                              {"hasMoreGame", "1"}, {"showRate", "ok"}};
        for (String[] m : missing) {
            String answer = TileRenderer.nativeInstrument("request " + m[0]);
            String log = TileRenderer.nativeInstrument("log");
            LibGameTest.check(answer.equals(m[1]), "missing " + m[0] + " answers \"" + m[1] + "\"", answer);
            LibGameTest.check(log.contains("jni/../../Classes/models/control/SmsHelper")
                                  && log.contains(": error to get methodInfo"),
                              "missing " + m[0] + " is logged as the activity's developers expect", log);
        }
        int before = tilemain.log.size();
        TileRenderer.nativeInstrument("request track a b c");
        LibGameTest.check(tilemain.log.size() == before + 1 && tilemain.log.get(before).equals("track a b c"),
                          "a method the activity has is still called", tilemain.log.toString());

        // The bridge requests the game makes with this activity, through a
        // level: the lost level is tracked (the method exists) and a video
        // still goes through the waiting page and its time-out pays.
        LibGameTest.check(TileRenderer.nativeInstrument("level 13").equals("ok"), "level 13 opens", "");
        for (int i = 0; i < 600 && !LibGameTest.field(LibGameTest.state(), "gate").equals("1"); i++)
            LibGameTest.frames(1);
        TileRenderer.nativeInstrument("moves 1");
        LibGameTest.check(LibGameTest.playOneMove(), "a swap by touch is played", LibGameTest.state());
        for (int i = 0; i < 900 && !LibGameTest.field(LibGameTest.state(), "revive").equals("1"); i++)
            LibGameTest.frames(1);
        LibGameTest.frames(40);
        LibGameTest.tap(LibGameTest.point(TileRenderer.nativeInstrument("block 6")));
        LibGameTest.frames(1);
        LibGameTest.frames(60 * 8);
        String s = LibGameTest.state();
        LibGameTest.check(LibGameTest.intField(s, "moves") == 5, "the unanswered video pays after its time-out", s);
        LibGameTest.check(tilemain.log.contains("getFreeMoney 1") && tilemain.log.contains("track level false 13"),
                          "the methods the activity has are called", tilemain.log.toString());
        LibGameTest.check(!tilemain.log.toString().contains("wrong"),
                          "a method of another signature is not called", tilemain.log.toString());

        if (LibGameTest.failures > 0) {
            System.err.println(LibGameTest.failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("all partial-activity checks passed");
    }
}
