package com.nordwick.tilegame;

import java.nio.file.Files;
import java.nio.file.Path;

// Loads libgame.so into this JVM and drives its entry points the way the
// activity does. Exit code 0 when every check holds.
public class LibGameTest {
    static int failures = 0;

    static void check(boolean ok, String what, String status) {
        if (!ok) {
            failures++;
            System.err.println("FAILED: " + what + " (status: " + status + ")");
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

    public static void main(String[] args) throws Exception {
        String assets = args.length > 0 ? args[0] : ".";
        Path data = Files.createTempDirectory("libgame-jni");
        System.loadLibrary("game");

        String s = TileRenderer.nativeStatus();
        check(field(s, "vm").equals("1"), "JNI_OnLoad handed the VM over", s);
        check(field(s, "app").equals("0"), "no application before the renderer starts", s);

        TileRenderer.nativeSetPaths(assets, data.toString());
        TileRenderer.nativeInit(720, 1280);
        s = TileRenderer.nativeStatus();
        check(field(s, "app").equals("1") && field(s, "launches").equals("1"), "first init launches once", s);
        check(field(s, "frame").equals("720x1280"), "frame size from the surface", s);
        check(field(s, "scene").equals("1"), "a scene is running", s);

        for (int i = 0; i < 3; i++) TileRenderer.nativeRender();
        s = TileRenderer.nativeStatus();
        check(field(s, "frames").equals("3"), "three frames rendered", s);
        check(!field(s, "draws").isEmpty() && Integer.parseInt(field(s, "draws")) > 0,
              "the frames were drawn through the view", s);

        TileRenderer.nativeInit(1080, 1920);
        s = TileRenderer.nativeStatus();
        check(field(s, "launches").equals("1"), "a recreated surface does not launch again", s);
        check(field(s, "frame").equals("1080x1920"), "a recreated surface takes its new size", s);

        TileRenderer.nativeOnPause();
        s = TileRenderer.nativeStatus();
        check(field(s, "paused").equals("1"), "background pauses the director", s);
        TileRenderer.nativeRender();
        TileRenderer.nativeOnResume();
        s = TileRenderer.nativeStatus();
        check(field(s, "paused").equals("0"), "foreground resumes the director", s);

        tilemain.onReceiveRewardCallback(true, 2);
        tilemain.onReceiveRewardCallback(false, 5);
        s = TileRenderer.nativeStatus();
        check(field(s, "reward").equals("2,0,5"), "reward answers reach the bridge with their arguments", s);

        if (failures > 0) {
            System.err.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("all libgame JNI checks passed");
    }
}
