package com.zorvane.util;

import com.zorvane.test.HostLog;

// The host's advertising, link, analytics, notice and device methods; each records its call.
public final class JniMethods {
    private JniMethods() {}

    public static void showAd(int kind) { HostLog.add("showAd", kind); }
    public static void hideAd() { HostLog.add("hideAd"); }
    public static int showMidAd(int kind) { HostLog.add("showMidAd", kind); return 7; }
    public static void hideMidAd() { HostLog.add("hideMidAd"); }
    public static void showFullAd() { HostLog.add("showFullAd"); }
    public static void plusBtn_visible(boolean visible, boolean enabled) { HostLog.add("plusBtn_visible", visible, enabled); }
    public static void goMarketApp(int store, String packageId) { HostLog.add("goMarketApp", store, packageId); }
    public static void goGoogleZorvane() { HostLog.add("goGoogleZorvane"); }
    public static void goZorvaneYouTube() { HostLog.add("goZorvaneYouTube"); }
    public static boolean checkNet() { HostLog.add("checkNet"); return HostLog.online; }

    public static void sendTrackerInfo(String screen, String area, String action, String label, long count) {
        HostLog.add("sendTrackerInfo", screen, area, action, label, count);
    }

    public static void sendTrackerScreenInfo(String screen) { HostLog.add("sendTrackerScreenInfo", screen); }
    public static void openUrl(String address) { HostLog.add("openUrl", address); }
    public static void makeToast(String text) { HostLog.add("makeToast", text); }
    public static void goshare(int kind) { HostLog.add("goshare", kind); }
    public static String getCountry() { HostLog.add("getCountry"); return HostLog.country; }
    public static String getLanguage() { HostLog.add("getLanguage"); return HostLog.language; }
    public static String getDeviceUuid() { HostLog.add("getDeviceUuid"); return HostLog.uuid; }
}
