package com.zorvane.velmstone;

import com.zorvane.test.HostLog;
import com.zorvane.util.NativeMethods;

// The host's game-service request method.
public final class Velmstone {
    private Velmstone() {}

    public static String zvPlayGameMessage(String request) {
        HostLog.add("zvPlayGameMessage", request);
        String answer = HostLog.answerAtOnce;
        if (answer != null) {
            NativeMethods.NativeZvPlayGameMessageEnd(answer);
        }
        return HostLog.reply;
    }
}
