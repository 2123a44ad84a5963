package com.zorvane.util;

import com.zorvane.test.HostLog;

// The cross-promotion host methods and the native method the host reports its data through.
public final class CrossManager {
    private CrossManager() {}

    public static void cross_goMarketApp(int store, String packageId) { HostLog.add("cross_goMarketApp", store, packageId); }
    public static void cross_sendAnalytics(String eventName, String json) { HostLog.add("cross_sendAnalytics", eventName, json); }

    public static native void NativeCrossSet(String first, String second, String third, String fourth, String fifth);
}
