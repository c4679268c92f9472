package com.nordwick.tilegame;

// The native side of the activity's renderer, as the Android view calls it.
public class TileRenderer {
    public static native void nativeSetPaths(String assetsDir, String writableDir);
    public static native void nativeInit(int width, int height);
    public static native void nativeRender();
    public static native void nativeOnPause();
    public static native void nativeOnResume();
    public static native String nativeStatus();
}
