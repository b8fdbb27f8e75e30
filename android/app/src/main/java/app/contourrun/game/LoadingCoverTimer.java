// LoadingCoverTimer: the loading cover's clock. The cover shows for at least a minimum time from the
// activity's start; the game polls the time left and hides the cover once it reaches zero.
package app.contourrun.game;

public final class LoadingCoverTimer {
    private final long shownAtMillis;
    private final long minimumMillis;
    private boolean hidden;

    public LoadingCoverTimer(long shownAtMillis, long minimumMillis) {
        if (minimumMillis < 0) {
            throw new IllegalArgumentException("minimum time must not be negative, was " + minimumMillis);
        }
        this.shownAtMillis = shownAtMillis;
        this.minimumMillis = minimumMillis;
    }

    /** Milliseconds until the cover may go; 0 once that time has come or the cover is hidden. */
    public synchronized long timeLeftMillis(long nowMillis) {
        if (hidden) {
            return 0;
        }
        final long left = shownAtMillis + minimumMillis - nowMillis;
        // A clock that went backwards would hold the cover far too long: never more than the minimum.
        return Math.max(0, Math.min(left, minimumMillis));
    }

    /** Marks the cover hidden; true the first time only (the view is removed once). */
    public synchronized boolean hide() {
        if (hidden) {
            return false;
        }
        hidden = true;
        return true;
    }

    public synchronized boolean isHidden() {
        return hidden;
    }
}
