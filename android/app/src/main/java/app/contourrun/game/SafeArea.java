// SafeArea: the screen's safe-area insets as the game reads them. Per edge the larger of what the
// display cutout and what the system bars take (the bars count while hidden too: in immersive mode a
// swipe shows them over the game), in window pixels, which are the game surface's pixels because the
// surface fills the window. The activity feeds it from the window's insets on the UI thread; the game
// reads the text "TOP,RIGHT,BOTTOM,LEFT" on its own thread.
package app.contourrun.game;

public final class SafeArea {
    private String current = "0,0,0,0";

    /**
     * Takes the cutout's and the bars' insets, each {top, right, bottom, left} (null: none). Returns
     * the new text when the safe area changed, null when it is the same as before.
     */
    public synchronized String update(int[] cutout, int[] bars) {
        int[] edges = new int[4];
        for (int i = 0; i < 4; ++i) {
            edges[i] = Math.max(Math.max(at(cutout, i), at(bars, i)), 0);
        }
        String text = edges[0] + "," + edges[1] + "," + edges[2] + "," + edges[3];
        if (text.equals(current)) {
            return null;
        }
        current = text;
        return text;
    }

    /** The last insets, "TOP,RIGHT,BOTTOM,LEFT"; "0,0,0,0" before the window reported any. */
    public synchronized String current() {
        return current;
    }

    private static int at(int[] insets, int i) {
        return insets != null && insets.length == 4 ? insets[i] : 0;
    }
}
