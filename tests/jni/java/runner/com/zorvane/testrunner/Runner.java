package com.zorvane.testrunner;

import java.io.File;
import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;
import java.util.Arrays;
import java.util.HashSet;
import java.util.Set;

// Starts the application's classes through a class loader of their own, as an Android
// application's are, and runs one suite of scenarios in them.
// Arguments: suite, library path, asset root, class folders (path-separator separated), and
// optionally the classes the application lacks (comma separated). A native program that
// hosts the VM itself calls runSuite for several suites in the same application classes.
public final class Runner {
    // A loader that behaves as if some of the application's classes did not exist.
    static final class ApplicationLoader extends URLClassLoader {
        private final Set<String> missing;

        ApplicationLoader(URL[] urls, Set<String> missing) {
            super("application", urls, ClassLoader.getPlatformClassLoader());
            this.missing = missing;
        }

        @Override
        protected Class<?> findClass(String name) throws ClassNotFoundException {
            if (missing.contains(name)) {
                throw new ClassNotFoundException(name);
            }
            return super.findClass(name);
        }
    }

    // The application's classes, made once: the library loads into one class loader only.
    private static ApplicationLoader loader;

    // Runs one suite; returns how many of its checks failed.
    public static int runSuite(String suite, String library, String assets, String classDirs, String missingClasses)
            throws Exception {
        if (loader == null) {
            String[] dirs = classDirs.split(File.pathSeparator);
            URL[] urls = new URL[dirs.length];
            for (int i = 0; i < dirs.length; ++i) {
                urls[i] = new File(dirs[i]).toURI().toURL();
            }
            Set<String> missing = new HashSet<>();
            if (!missingClasses.isEmpty()) {
                missing.addAll(Arrays.asList(missingClasses.split(",")));
            }
            loader = new ApplicationLoader(urls, missing);
        }
        Class<?> scenarios = Class.forName("com.zorvane.test.Scenarios", true, loader);
        Method run = scenarios.getMethod("run", String.class, String.class, String.class);
        return (Integer) run.invoke(null, suite, library, assets);
    }

    public static void main(String[] args) throws Exception {
        if (args.length < 4) {
            System.err.println("usage: Runner suite library assets classdirs [missing,classes]");
            System.exit(2);
        }
        int failures = runSuite(args[0], args[1], args[2], args[3], args.length > 4 ? args[4] : "");
        System.out.println(failures == 0 ? "jni suite " + args[0] + ": passed" : "jni suite " + args[0] + ": FAILED " + failures);
        System.exit(failures == 0 ? 0 : 1);
    }
}
