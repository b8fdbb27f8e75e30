// NoAds: the provider until an advertising SDK is plugged in. Nothing is ever ready, so the game never
// offers a video or shows an interstitial; a video asked for anyway closes at once without a reward.
package app.contourrun.game;

public final class NoAds implements AdsProvider {
    /** The adsType NoAds reports when a video it never had is asked for. */
    public static final String NOT_READY = "none";

    private Listener listener;

    @Override
    public void setListener(Listener listener) {
        this.listener = listener;
    }

    @Override
    public void showBanner() {}

    @Override
    public void hideBanner() {}

    @Override
    public boolean isInterstitialReady() {
        return false;
    }

    @Override
    public void showInterstitial() {
        if (listener != null) {
            listener.onInterstitialClosed();
        }
    }

    @Override
    public boolean isVideoReady() {
        return false;
    }

    @Override
    public void showVideo() {
        // No video was watched, so no close (which would grant the reward) is reported.
    }
}
