package com.zorvane.util;

// The more-games page's native entry points.
public final class MoreManager {
    private MoreManager() {}

    public static native void NativeMoreSet(String kind, String imageType, String country, String ownId,
                                            String catalogueUrl, int columnLayout, int noAutoShow);
    public static native void NativeInstallPackage(String packageId);
}
