package com.zorvane.velmstone;

import com.zorvane.test.HostLog;

// The host's game-service request method.
public final class Velmstone {
    private Velmstone() {}

    public static String zvPlayGameMessage(String request) {
        HostLog.add("zvPlayGameMessage", request);
        return HostLog.reply;
    }
}
