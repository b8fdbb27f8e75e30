// AdsProvider: what an advertising SDK plugs into the host activity. The activity calls it on the UI
// thread; the provider reports through its Listener (any thread) when a video comes ready or closes.
package app.contourrun.game;

public interface AdsProvider {
    /** What the provider tells the activity; the activity forwards it to the game. */
    interface Listener {
        /** A rewarded video can be shown now. */
        void onVideoReady(String adsType);

        /** The rewarded video that was shown has closed (the game then grants the reward). */
        void onVideoClosed(String adsType);

        /** The interstitial that was shown has closed. */
        void onInterstitialClosed();
    }

    void setListener(Listener listener);

    void showBanner();

    void hideBanner();

    boolean isInterstitialReady();

    void showInterstitial();

    boolean isVideoReady();

    /** Shows a rewarded video; called only after isVideoReady() answered true. */
    void showVideo();
}
