package com.zorvane.test;

import com.zorvane.util.CrossManager;
import com.zorvane.util.MoreManager;
import com.zorvane.util.NativeMethods;
import java.io.File;
import java.lang.reflect.InvocationTargetException;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CyclicBarrier;

// The scenarios the runner starts, run against the game library inside this VM. Each check
// that fails prints one "FAIL" line; run() returns how many failed.
public final class Scenarios {
    // Two seconds of frames: more than any scene change or message drain below needs.
    private static final int FRAME_LIMIT = 1200;
    private static final String KOREAN_EMOJI = "\uD55C\uAD6D\uC5B4 \uD83D\uDE00 \uD834\uDD1E";

    private static int failures = 0;

    private Scenarios() {}

    public static int run(String suite, String library, String assets) {
        System.load(library);
        switch (suite) {
            case "host":
                entryPointsWhileStopped("before the first start");
                final String early = "{\"posted\": \"before the start\"}";
                NativeMethods.NativeZvPlayGameMessageEnd(hostMessage(early));
                startUpToTitle(assets);
                checkEqual(early, HeadlessGame.command("delivered", "0"), "a message posted before the start");
                hostCallsOnANativeThread();
                textsRoundTrip();
                messagesFromEightThreads();
                entryPoints();
                entryPointsFromEightThreads();
                answerDuringADispatch();
                unreadableReply();
                goEnd();
                entryPointsWhileStopped("after the stop");
                secondSession(assets);
                break;
            case "missing":
                missingHostMethods(assets);
                unboundNativeMethods();
                break;
            case "exit":
                // The runner ends the VM with this session still running.
                launch(assets);
                break;
            case "device":
                entryPointsWhileStopped("before SDL_main");
                break;
            case "deviceStopped":
                // SDL_main ran a session in between, with this VM's host.
                List<String> calls = trace(HostLog.calls());
                check(inOrder(calls, "getLanguage", "gdpr_getCountry", "sendTrackerScreenInfo LOGO"),
                      "SDL_main's session called the host: " + calls);
                entryPointsWhileStopped("after SDL_main");
                break;
            default:
                check(false, "unknown suite " + suite);
        }
        return failures;
    }

    static void check(boolean condition, String what) {
        if (!condition) {
            ++failures;
            System.out.println("FAIL: " + what);
        }
    }

    static void checkEqual(Object expected, Object actual, String what) {
        check(expected.equals(actual), what + ": expected <" + expected + "> but was <" + actual + ">");
    }

    // The names (and first argument, when there is one) of the calls, in order.
    static List<String> trace(List<HostLog.Call> calls) {
        List<String> result = new ArrayList<>();
        for (HostLog.Call call : calls) {
            result.add(call.args.isEmpty() ? call.name : call.name + " " + call.args.get(0));
        }
        return result;
    }

    // Whether `expected` occurs in `actual` in this order (other calls may lie between).
    static boolean inOrder(List<String> actual, String... expected) {
        int next = 0;
        for (String entry : actual) {
            if (next < expected.length && entry.equals(expected[next])) {
                ++next;
            }
        }
        return next == expected.length;
    }

    static void launch(String assets) {
        HostLog.clear();
        checkEqual("true", HeadlessGame.command("start", assets), "launch");
        checkEqual("true", HeadlessGame.command("initEnd"), "launch finished");
        check(HeadlessGame.stepUntilScene("TITLE", FRAME_LIMIT * 5), "the logo leads to the title");
        HeadlessGame.step(60);
    }

    static void startUpToTitle(String assets) {
        launch(assets);
        List<String> calls = trace(HostLog.calls());
        check(inOrder(calls, "getLanguage", "gdpr_getCountry", "sendTrackerScreenInfo LOGO",
                      "sendTrackerScreenInfo TITLE", "showAd 0", "checkNet", "hideAd", "showMidAd 0"),
              "start-up calls in order: " + calls);
    }

    // A thread the VM did not start still finds the application's classes.
    static void hostCallsOnANativeThread() {
        HostLog.clear();
        HostLog.uuid = "uuid-" + KOREAN_EMOJI;
        checkEqual(HostLog.uuid, HeadlessGame.callOnNativeThread("getDeviceUuid", ""), "uuid from a native thread");
        checkEqual("7", HeadlessGame.callOnNativeThread("showMidAd", ""), "showMidAd result from a native thread");
        HeadlessGame.callOnNativeThread("toast", "from a native thread");
        checkEqual("[makeToast from a native thread]", trace(HostLog.callsOf("makeToast")).toString(),
                   "toast from a native thread");
    }

    static void textsRoundTrip() {
        HostLog.clear();
        HeadlessGame.call("toast", KOREAN_EMOJI);
        List<HostLog.Call> toasts = HostLog.callsOf("makeToast");
        check(toasts.size() == 1 && toasts.get(0).args.get(0).equals(KOREAN_EMOJI), "toast text " + toasts);
        HeadlessGame.call("sendTrackerInfo", KOREAN_EMOJI);
        List<HostLog.Call> events = HostLog.callsOf("sendTrackerInfo");
        check(events.size() == 1 && events.get(0).args.get(3).equals(KOREAN_EMOJI) && events.get(0).args.get(4).equals(1L),
              "tracker event " + events);

        HeadlessGame.call("toastInvalid", "");
        checkEqual("A\uFFFDB\uFFFDC\uFFFD", HostLog.callsOf("makeToast").get(1).args.get(0), "malformed UTF-8 replaced");

        HostLog.uuid = KOREAN_EMOJI;
        checkEqual(KOREAN_EMOJI, HeadlessGame.call("getDeviceUuid", ""), "text result");
        HostLog.reply = "{\"ret_code\": \"0\", \"ret_msg\": \"" + KOREAN_EMOJI + "\"}";
        checkEqual("{\"ret_code\":\"0\",\"ret_msg\":\"" + KOREAN_EMOJI + "\"}", HeadlessGame.call("zvPlayGameMessage", "googlelogin"),
                   "game-service reply");
        HostLog.reply = "{\"ret_code\": \"0\"}";

        final int before = HeadlessGame.number("deliveredCount");
        final String payload = "{\"command\": \"chat\", \"text\": \"" + KOREAN_EMOJI + "\"}";
        NativeMethods.NativeZvPlayGameMessageEnd(hostMessage(payload));
        for (int frame = 0; frame < FRAME_LIMIT && HeadlessGame.number("deliveredCount") == before; ++frame) {
            HeadlessGame.step(1);
        }
        checkEqual(payload, HeadlessGame.command("delivered", Integer.toString(before)), "host message text");
    }

    static String hostMessage(String payload) {
        return "{\"command\": \"onmessage\", \"ret_code\": \"0\", \"ret_msg\": \"" + payload.replace("\"", "\\\"") + "\"}";
    }

    // Eight host threads post at once while the engine thread runs frames: every message is
    // dispatched exactly once, each thread's in the order it posted them.
    static void messagesFromEightThreads() {
        final int threads = 8;
        final int perThread = 40;
        final int before = HeadlessGame.number("deliveredCount");
        final CyclicBarrier start = new CyclicBarrier(threads);
        List<Thread> posters = new ArrayList<>();
        for (int t = 0; t < threads; ++t) {
            final int thread = t;
            Thread poster = new Thread(() -> {
                try {
                    start.await();
                } catch (Exception e) {
                    return;
                }
                for (int i = 0; i < perThread; ++i) {
                    NativeMethods.NativeZvPlayGameMessageEnd(hostMessage("{\"t\": " + thread + ", \"i\": " + i + "}"));
                }
            });
            posters.add(poster);
            poster.start();
        }
        boolean posting = true;
        while (posting) {
            HeadlessGame.step(1);
            posting = false;
            for (Thread poster : posters) {
                posting |= poster.isAlive();
            }
        }
        for (Thread poster : posters) {
            try {
                poster.join();
            } catch (InterruptedException e) {
                check(false, "interrupted");
            }
        }
        final int total = threads * perThread;
        for (int frame = 0; frame < FRAME_LIMIT && HeadlessGame.number("deliveredCount") < before + total; ++frame) {
            HeadlessGame.step(1);
        }
        HeadlessGame.step(10);
        checkEqual(before + total, HeadlessGame.number("deliveredCount"), "messages delivered");
        int[] next = new int[threads];
        for (int k = before; k < HeadlessGame.number("deliveredCount"); ++k) {
            String text = HeadlessGame.command("delivered", Integer.toString(k));
            String[] parts = text.replaceAll("[^0-9,]", "").split(",");
            int thread = Integer.parseInt(parts[0]);
            int index = Integer.parseInt(parts[1]);
            if (index != next[thread]) {
                check(false, "thread " + thread + " message " + index + " arrived when " + next[thread] + " was due");
            }
            next[thread] = index + 1;
        }
        for (int t = 0; t < threads; ++t) {
            checkEqual(perThread, next[t], "messages of thread " + t);
        }
    }

    static void entryPoints() {
        NativeMethods.NativeSetSoundMuteOn();
        checkEqual("false", HeadlessGame.command("music"), "music muted");
        checkEqual("false", HeadlessGame.command("sound"), "sound muted");
        NativeMethods.NativeSetSoundMuteOff();
        checkEqual("true", HeadlessGame.command("music"), "music on");
        checkEqual("true", HeadlessGame.command("sound"), "sound on");

        HeadlessGame.command("background");
        checkEqual("true", HeadlessGame.command("pauseApp"), "in the background");
        final int resumes = HeadlessGame.number("musicResumes");
        HeadlessGame.command("foreground");
        NativeMethods.NativeSetSoundResume();
        NativeMethods.NativeSetSoundResume();
        checkEqual(resumes + 1, HeadlessGame.number("musicResumes"), "music resumed once");
        checkEqual("false", HeadlessGame.command("pauseApp"), "back from the background");

        NativeMethods.NativeSetCloudReset(true);
        check(NativeMethods.NativeGetCloudReset(), "cloud reset set");
        NativeMethods.NativeSetCloudReset(false);
        check(!NativeMethods.NativeGetCloudReset(), "cloud reset cleared");

        HeadlessGame.command("probe");
        NativeMethods.NativeSetPause();
        checkEqual(1, HeadlessGame.number("pauses"), "main layer paused");
        HeadlessGame.command("unprobe");
        NativeMethods.NativeSetPause();
        checkEqual(1, HeadlessGame.number("pauses"), "no main layer, nothing paused");

        // Accepted and without effect, null texts included.
        NativeMethods.NativeContinueGame(true);
        NativeMethods.NativeCountryCode(82);
        NativeMethods.NativeZvPlayGameMessageEnd(null);
        MoreManager.NativeInstallPackage(null);
        MoreManager.NativeMoreSet(null, null, null, null, null, 0, 0);
        CrossManager.NativeCrossSet(null, "\uD83D", null, "", KOREAN_EMOJI);
        HeadlessGame.step(5);
    }

    static void unreadableReply() {
        for (String reply : new String[] {"not json", "", "{\"ret_code\": "}) {
            HostLog.reply = reply;
            String answer = HeadlessGame.call("zvPlayGameMessage", "googlelogin");
            check(answer.contains("\"ret_code\":\"50001\""), "reply <" + reply + "> reads as unreachable: " + answer);
        }
        HostLog.reply = "{\"ret_code\": \"0\"}";
    }

    static void goEnd() {
        checkEqual("false", HeadlessGame.command("ended"), "running");
        NativeMethods.NativeGoEnd();
        HeadlessGame.step(1);
        checkEqual("true", HeadlessGame.command("ended"), "ended");
        HeadlessGame.command("stop");
    }

    // Every entry point of the host, called once.
    static void callEveryEntryPoint(int round) {
        NativeMethods.NativeSetSoundMuteOn();
        NativeMethods.NativeSetSoundMuteOff();
        NativeMethods.NativeSetSoundResume();
        NativeMethods.NativeSetCloudReset(round % 2 == 0);
        NativeMethods.NativeGetCloudReset();
        NativeMethods.NativeSetPause();
        NativeMethods.NativeContinueGame(true);
        NativeMethods.NativeCountryCode(82);
        MoreManager.NativeInstallPackage("com.example.game" + round);
        MoreManager.NativeMoreSet("AOS_PACKAGE", "png", "KR", "com.zorvane.velmstone", "", 0, 1);
        CrossManager.NativeCrossSet("a", "b", "c", "d", KOREAN_EMOJI);
    }

    // Without a running game the entry points do nothing: no host call, no file in the
    // default writable folder, no game.
    static void entryPointsWhileStopped(String when) {
        HostLog.clear();
        callEveryEntryPoint(0);
        NativeMethods.NativeGoEnd();
        check(!NativeMethods.NativeGetCloudReset(), "cloud reset reads false " + when);
        checkEqual("[]", HostLog.calls().toString(), "host calls " + when);
        String home = System.getenv("XDG_DATA_HOME");
        String[] files = home == null ? null : new File(home).list();
        check(home != null && (files == null || files.length == 0),
              "nothing written to the default folder " + when + ": " + (files == null ? "-" : String.join(",", files)));
    }

    // Eight host threads call every entry point while the engine thread runs frames; each
    // thread ends with sound on and the cloud reset cleared, so that is where the game ends.
    static void entryPointsFromEightThreads() {
        final int threads = 8;
        final int rounds = 25;
        final int before = HeadlessGame.number("deliveredCount");
        HeadlessGame.command("probe");
        final CyclicBarrier start = new CyclicBarrier(threads);
        List<Thread> callers = new ArrayList<>();
        for (int t = 0; t < threads; ++t) {
            final int thread = t;
            Thread caller = new Thread(() -> {
                try {
                    start.await();
                } catch (Exception e) {
                    return;
                }
                for (int round = 0; round < rounds; ++round) {
                    callEveryEntryPoint(round);
                    NativeMethods.NativeZvPlayGameMessageEnd(hostMessage("{\"caller\": " + thread + ", \"round\": " + round + "}"));
                }
                NativeMethods.NativeSetSoundMuteOff();
                NativeMethods.NativeSetCloudReset(false);
            });
            callers.add(caller);
            caller.start();
        }
        boolean calling = true;
        while (calling) {
            HeadlessGame.step(1);
            calling = false;
            for (Thread caller : callers) {
                calling |= caller.isAlive();
            }
        }
        for (Thread caller : callers) {
            try {
                caller.join();
            } catch (InterruptedException e) {
                check(false, "interrupted");
            }
        }
        final int total = threads * rounds;
        for (int frame = 0; frame < FRAME_LIMIT && HeadlessGame.number("deliveredCount") < before + total; ++frame) {
            HeadlessGame.step(1);
        }
        checkEqual(before + total, HeadlessGame.number("deliveredCount"), "messages of the callers delivered");
        checkEqual("true", HeadlessGame.command("music"), "music on after the callers");
        checkEqual("true", HeadlessGame.command("sound"), "sound on after the callers");
        check(!NativeMethods.NativeGetCloudReset(), "cloud reset cleared after the callers");
        checkEqual(threads * rounds, HeadlessGame.number("pauses"), "every pause reached the main layer");
        HeadlessGame.command("unprobe");
        checkEqual("false", HeadlessGame.command("ended"), "still running after the callers");
    }

    // The cloud record's merge sends a request while the message is dispatched; the host
    // answers it with a message of its own before it returns, on the engine thread.
    static void answerDuringADispatch() {
        final int before = HeadlessGame.number("deliveredCount");
        final String answer = "{\"answered\": \"at once\"}";
        HostLog.answerAtOnce = hostMessage(answer);
        NativeMethods.NativeZvPlayGameMessageEnd("{\"command\": \"onsetdata\", \"ret_code\": \"0\", \"ret_msg\": "
            + "\"{\\\"setdatacom\\\": \\\"checksavedata\\\", \\\"value\\\": \\\"{}\\\"}\"}");
        for (int frame = 0; frame < FRAME_LIMIT && HeadlessGame.number("deliveredCount") == before; ++frame) {
            HeadlessGame.step(1);
        }
        HostLog.answerAtOnce = null;
        checkEqual(answer, HeadlessGame.command("delivered", Integer.toString(before)), "the host's answer during a dispatch");
    }

    // The game starts again in the same process and runs a whole second session.
    static void secondSession(String assets) {
        startUpToTitle(assets);
        NativeMethods.NativeSetSoundMuteOn();
        checkEqual("false", HeadlessGame.command("music"), "music muted in the second session");
        NativeMethods.NativeSetSoundMuteOff();
        NativeMethods.NativeGoEnd();
        HeadlessGame.step(1);
        checkEqual("true", HeadlessGame.command("ended"), "the second session ended");
        HeadlessGame.command("stop");
        checkEqual("false", HeadlessGame.command("running"), "stopped again");
        entryPointsWhileStopped("after the second stop");
    }

    // A host whose NativeMethods class declares NativeZvPlayGameMessageEnd with an int and
    // lacks NativeCountryCode: the first is left unbound (the load logged it), so a call
    // throws instead of reaching native code; the methods that match still work.
    static void unboundNativeMethods() {
        try {
            Class<?> natives = Class.forName("com.zorvane.util.NativeMethods", true, Scenarios.class.getClassLoader());
            natives.getMethod("NativeZvPlayGameMessageEnd", int.class).invoke(null, 7);
            check(false, "a native method with another signature was called");
        } catch (InvocationTargetException e) {
            check(e.getCause() instanceof UnsatisfiedLinkError, "unbound method throws " + e.getCause());
        } catch (ReflectiveOperationException e) {
            check(false, "no such method: " + e);
        }
        check(!NativeMethods.NativeGetCloudReset(), "a matching native method still works");
    }

    // An older host: GdprManager absent, hideAd missing, methods with other signatures and
    // one that throws. The game still starts, and each call after a failed one is made.
    static void missingHostMethods(String assets) {
        launch(assets);
        check(HostLog.callsOf("gdpr_getCountry").isEmpty(), "no consent class");
        check(!HostLog.callsOf("sendTrackerScreenInfo").isEmpty(), "screens reported");

        HostLog.clear();
        HeadlessGame.call("hideAd", "");
        checkEqual("{\"ret_code\":\"0\"}", HeadlessGame.call("zvPlayGameMessage", "sendmessage"), "request after a missing method");
        checkEqual("0", HeadlessGame.call("showMidAd", ""), "showMidAd default");
        checkEqual("false", HeadlessGame.call("checkNet", ""), "checkNet default");
        checkEqual("", HeadlessGame.call("getDeviceUuid", ""), "text default");
        checkEqual("", HeadlessGame.call("gdpr_getDeviceCountry", ""), "consent country default");
        HeadlessGame.call("gdpr_openUrl", "https://example.invalid/");
        HeadlessGame.call("goshare", "");
        HeadlessGame.call("toast", "after a throwing method");
        List<String> names = new ArrayList<>();
        for (HostLog.Call call : HostLog.calls()) {
            names.add(call.name);
        }
        checkEqual("[zvPlayGameMessage, goshare, makeToast]", names.toString(), "calls made");
        HeadlessGame.command("stop");
    }
}
