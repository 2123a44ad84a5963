package com.zorvane.test;

// The library's headless drive entry point: the game on the null backend and a manual clock,
// stepped by the calling thread.
public final class HeadlessGame {
    private HeadlessGame() {}

    public static native String command(String name, String argument);

    public static String command(String name) {
        return command(name, "");
    }

    public static String call(String wrapper, String text) {
        return command("call", wrapper + "\n" + text);
    }

    public static String callOnNativeThread(String wrapper, String text) {
        return command("callOnThread", wrapper + "\n" + text);
    }

    public static void step(int frames) {
        command("step", Integer.toString(frames));
    }

    public static int number(String name) {
        return Integer.parseInt(command(name));
    }

    // Steps one frame at a time until the running scene is `scene`; false after maxFrames.
    public static boolean stepUntilScene(String scene, int maxFrames) {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (command("scene").equals(scene)) {
                return true;
            }
            step(1);
        }
        return command("scene").equals(scene);
    }
}
