// StoreLinks: the addresses of the game's store page for the rating prompt: the store app's own scheme
// first, the web page when no store app is installed.
package app.contourrun.game;

import java.util.regex.Pattern;

public final class StoreLinks {
    private static final Pattern PACKAGE = Pattern.compile("[A-Za-z][A-Za-z0-9_]*(\\.[A-Za-z][A-Za-z0-9_]*)+");

    private StoreLinks() {}

    public static String marketUri(String packageName) {
        return "market://details?id=" + checked(packageName);
    }

    public static String webUri(String packageName) {
        return "https://play.google.com/store/apps/details?id=" + checked(packageName);
    }

    // A package name goes into a URI unescaped: anything else is refused rather than passed on.
    private static String checked(String packageName) {
        if (packageName == null || !PACKAGE.matcher(packageName).matches()) {
            throw new IllegalArgumentException("not a package name: " + packageName);
        }
        return packageName;
    }
}
