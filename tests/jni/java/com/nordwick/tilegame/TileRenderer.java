package com.nordwick.tilegame;

// The native side of the activity's renderer, as the Android view calls it.
public class TileRenderer {
    public static native void nativeSetPaths(String assetsDir, String writableDir);
    public static native void nativeInit(int width, int height);
    public static native void nativeRender();
    public static native void nativeTouchesBegin(int id, float x, float y);
    public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);
    public static native void nativeTouchesEnd(int id, float x, float y);
    public static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);
    public static native boolean nativeKeyBack();
    public static native void nativeOnPause();
    public static native void nativeOnResume();
    public static native String nativeStatus();
    public static native String nativeInstrument(String command);
}
