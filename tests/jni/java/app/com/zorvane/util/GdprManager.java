package com.zorvane.util;

import com.zorvane.test.HostLog;

// The consent flow's host methods.
public final class GdprManager {
    private GdprManager() {}

    public static String gdpr_getCountry() { HostLog.add("gdpr_getCountry"); return HostLog.country; }
    public static void gdpr_openUrl(String address) { HostLog.add("gdpr_openUrl", address); }
}
