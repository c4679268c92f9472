package com.nordwick.tilegame;

import java.nio.file.Files;
import java.nio.file.Path;

// Drives libgame's entry points with the arguments a confused or hostile
// caller could pass: null strings, absurd surface sizes before and after the
// first initialisation, video kinds out of range. Each must be refused with
// the process alive and the game unchanged. Exit code 0 when every check holds.
public class LibGameBadArgs {
    static int failures = 0;

    static void check(boolean ok, String what, String status) {
        if (!ok) {
            failures++;
            System.err.println("FAILED: " + what + " (status: " + status + ")");
        } else {
            System.out.println("ok: " + what);
        }
    }

    public static void main(String[] args) throws Exception {
        String assets = args.length > 0 ? args[0] : ".";
        Path data = Files.createTempDirectory("libgame-jni-bad");
        System.loadLibrary("game");

        TileRenderer.nativeSetPaths(null, null);
        TileRenderer.nativeRender();  // before any initialisation
        int[][] refused = {{100000, 100000}, {0, 1280}, {720, -1}, {Integer.MAX_VALUE, Integer.MAX_VALUE},
                           {Integer.MIN_VALUE, 5}, {8193, 100}};
        for (int[] size : refused) {
            TileRenderer.nativeInit(size[0], size[1]);
            String s = TileRenderer.nativeStatus();
            check(LibGameTest.field(s, "app").equals("0"), "first init refuses " + size[0] + " x " + size[1], s);
        }

        TileRenderer.nativeSetPaths(assets, data.toString());
        TileRenderer.nativeInit(720, 1280);
        String s = TileRenderer.nativeStatus();
        check(LibGameTest.field(s, "app").equals("1"), "a sound size starts the game", s);
        for (int[] size : refused) {
            TileRenderer.nativeInit(size[0], size[1]);
            TileRenderer.nativeRender();
            s = TileRenderer.nativeStatus();
            check(LibGameTest.field(s, "frame").equals("720x1280"),
                  "a recreated surface of " + size[0] + " x " + size[1] + " is refused", s);
        }
        TileRenderer.nativeSetPaths(null, data.toString());
        TileRenderer.nativeSetPaths(assets, null);

        tilemain.onReceiveRewardCallback(true, 2);
        tilemain.onReceiveRewardCallback(true, -1);
        tilemain.onReceiveRewardCallback(true, 6);
        tilemain.onReceiveRewardCallback(false, Integer.MIN_VALUE);
        s = TileRenderer.nativeStatus();
        check(LibGameTest.field(s, "reward").equals("1,1,2"), "video kinds out of range are refused", s);

        for (int i = 0; i < 3; i++) TileRenderer.nativeRender();
        s = TileRenderer.nativeStatus();
        check(LibGameTest.field(s, "frames").equals("" + (refused.length + 3)), "the game still runs its frames", s);

        if (failures > 0) {
            System.err.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("all bad-argument checks passed");
    }
}
