package com.zorvane.test;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

// What the test host answers and every call it receives, in order. Host methods may be
// called from any thread.
public final class HostLog {
    public static final class Call {
        public final String name;
        public final List<Object> args;

        Call(String name, Object[] args) {
            this.name = name;
            this.args = Arrays.asList(args);
        }

        @Override
        public String toString() {
            return name + args;
        }
    }

    public static volatile String country = "US";
    public static volatile String language = "en_US";
    public static volatile String uuid = "device-1";
    public static volatile String reply = "{\"ret_code\": \"0\"}";
    public static volatile boolean online = true;
    // When set, the game-service request method posts this host message before it returns.
    public static volatile String answerAtOnce = null;

    private static final List<Call> calls = new ArrayList<>();

    private HostLog() {}

    public static synchronized void add(String name, Object... args) {
        calls.add(new Call(name, args));
    }

    public static synchronized List<Call> calls() {
        return new ArrayList<>(calls);
    }

    public static synchronized void clear() {
        calls.clear();
    }

    // The calls of one host method.
    public static synchronized List<Call> callsOf(String name) {
        List<Call> result = new ArrayList<>();
        for (Call call : calls) {
            if (call.name.equals(name)) {
                result.add(call);
            }
        }
        return result;
    }
}
