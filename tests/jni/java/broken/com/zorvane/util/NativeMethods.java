package com.zorvane.util;

// A host of an older release: NativeZvPlayGameMessageEnd takes an int and NativeCountryCode is missing.
public final class NativeMethods {
    private NativeMethods() {}

    public static native void NativeZvPlayGameMessageEnd(int message);
    public static native void NativeContinueGame(boolean value);
    public static native void NativeSetSoundMuteOn();
    public static native void NativeSetSoundMuteOff();
    public static native void NativeSetSoundResume();
    public static native void NativeGoEnd();
    public static native void NativeSetCloudReset(boolean value);
    public static native boolean NativeGetCloudReset();
    public static native void NativeSetPause();
}
