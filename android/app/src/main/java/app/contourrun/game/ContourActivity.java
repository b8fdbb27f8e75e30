// ContourActivity: the game's host activity. SDL's activity runs the native game; this class adds the
// services the game calls by method name through JNI (engine/host/AndroidHost.cpp holds the same
// names and signatures): vibration, the ad and analytics providers, toasts, the evening reminder, the
// loading cover, the store page, device queries and the screen's safe area. It reports ad events, the
// player's answer to the notification permission and changes of the safe area back through five natives.
//
// Threads: the host methods run on SDL's game thread; everything that touches views or starts
// activities is posted to the UI thread. Final because the natives are registered on this class.
package app.contourrun.game;

import android.Manifest;
import android.app.ActivityManager;
import android.content.ActivityNotFoundException;
import android.content.Context;
import android.content.Intent;
import android.content.SharedPreferences;
import android.content.pm.PackageManager;
import android.graphics.Color;
import android.net.ConnectivityManager;
import android.net.Network;
import android.net.NetworkCapabilities;
import android.net.NetworkInfo;
import android.net.Uri;
import android.os.Build;
import android.os.Bundle;
import android.os.Handler;
import android.os.Looper;
import android.os.SystemClock;
import android.os.VibrationEffect;
import android.os.Vibrator;
import android.util.Log;
import android.view.DisplayCutout;
import android.view.Gravity;
import android.view.View;
import android.view.ViewGroup;
import android.view.WindowInsets;
import android.widget.FrameLayout;
import android.widget.ProgressBar;
import android.widget.TextView;
import android.widget.Toast;
import androidx.core.content.FileProvider;
import java.io.File;
import java.io.IOException;
import java.util.TimeZone;
import org.libsdl.app.SDLActivity;

public final class ContourActivity extends SDLActivity implements AdsProvider.Listener {
    private static final String TAG = "ContourRun";
    static final String PREFS = "contour_host";
    static final String KEY_NOTIFICATIONS = "notifications_on";
    private static final long COVER_MINIMUM_MS = 1500;
    private static final long VIBRATE_SMALL_MS = 20;
    private static final long VIBRATE_BIG_MS = 60;
    private static final int NOTIFICATION_PERMISSION_REQUEST = 1;

    private static volatile AdsProvider ads = new NoAds();
    private static final AnalyticsQueue analytics = new AnalyticsQueue();

    private final Handler ui = new Handler(Looper.getMainLooper());
    private final SafeArea safeArea = new SafeArea();
    private volatile LoadingCoverTimer coverTimer = new LoadingCoverTimer(SystemClock.uptimeMillis(), COVER_MINIMUM_MS);
    private View cover;

    /** Plugs in an advertising SDK (from the Application's onCreate, before the activity starts). */
    public static void setAdsProvider(AdsProvider provider) {
        ads = provider != null ? provider : new NoAds();
    }

    /** Plugs in an analytics SDK; the events sent before it came are delivered to it now. */
    public static void setAnalyticsProvider(AnalyticsProvider provider) {
        analytics.attach(provider);
    }

    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        coverTimer = new LoadingCoverTimer(SystemClock.uptimeMillis(), COVER_MINIMUM_MS);
        showCover();
        ads.setListener(this);
        ReminderReceiver.createChannel(this);
        watchSafeArea();
    }

    @Override
    public void onWindowFocusChanged(boolean hasFocus) {
        super.onWindowFocusChanged(hasFocus);
        if (hasFocus) {
            enterImmersiveMode();
        }
    }

    @SuppressWarnings("deprecation") // the flags are the only way on API 21-29 and still honoured after
    private void enterImmersiveMode() {
        getWindow().getDecorView().setSystemUiVisibility(View.SYSTEM_UI_FLAG_IMMERSIVE_STICKY
                | View.SYSTEM_UI_FLAG_FULLSCREEN | View.SYSTEM_UI_FLAG_HIDE_NAVIGATION
                | View.SYSTEM_UI_FLAG_LAYOUT_FULLSCREEN | View.SYSTEM_UI_FLAG_LAYOUT_HIDE_NAVIGATION
                | View.SYSTEM_UI_FLAG_LAYOUT_STABLE);
    }

    // ---- the loading cover: over the game's surface from start-up until the game hides it ----

    private void showCover() {
        FrameLayout layout = new FrameLayout(this);
        layout.setBackgroundColor(Color.rgb(0x8e, 0xc5, 0xf0));
        layout.setClickable(true); // touches stay off the game while it loads
        TextView title = new TextView(this);
        title.setText(R.string.app_name);
        title.setTextColor(Color.WHITE);
        title.setTextSize(36);
        layout.addView(title, new FrameLayout.LayoutParams(ViewGroup.LayoutParams.WRAP_CONTENT,
                ViewGroup.LayoutParams.WRAP_CONTENT, Gravity.CENTER));
        ProgressBar spinner = new ProgressBar(this);
        FrameLayout.LayoutParams spinnerParams = new FrameLayout.LayoutParams(ViewGroup.LayoutParams.WRAP_CONTENT,
                ViewGroup.LayoutParams.WRAP_CONTENT, Gravity.BOTTOM | Gravity.CENTER_HORIZONTAL);
        spinnerParams.bottomMargin = getResources().getDisplayMetrics().heightPixels / 8;
        layout.addView(spinner, spinnerParams);
        addContentView(layout, new ViewGroup.LayoutParams(ViewGroup.LayoutParams.MATCH_PARENT,
                ViewGroup.LayoutParams.MATCH_PARENT));
        cover = layout;
    }

    public long internalGetTimeLeft() {
        return coverTimer.timeLeftMillis(SystemClock.uptimeMillis());
    }

    public void internalHideFakeLoading() {
        if (!coverTimer.hide()) {
            return;
        }
        ui.post(() -> {
            if (cover != null && cover.getParent() instanceof ViewGroup) {
                ((ViewGroup) cover.getParent()).removeView(cover);
            }
            cover = null;
        });
    }

    // ---- vibration ----

    public void internalVibrateSmall() {
        vibrate(VIBRATE_SMALL_MS);
    }

    public void internalVibrateBig() {
        vibrate(VIBRATE_BIG_MS);
    }

    @SuppressWarnings("deprecation") // Vibrator.vibrate(long) is the only call before API 26
    private void vibrate(long millis) {
        Vibrator vibrator = (Vibrator) getSystemService(Context.VIBRATOR_SERVICE);
        if (vibrator == null || !vibrator.hasVibrator()) {
            return;
        }
        try {
            if (Build.VERSION.SDK_INT >= 26) {
                vibrator.vibrate(VibrationEffect.createOneShot(millis, VibrationEffect.DEFAULT_AMPLITUDE));
            } else {
                vibrator.vibrate(millis);
            }
        } catch (SecurityException e) {
            Log.w(TAG, "vibration refused", e);
        }
    }

    // ---- advertising: through the provider, "not ready" until an SDK is plugged in ----

    public void internalShowAdsBanner() {
        ui.post(() -> ads.showBanner());
    }

    public void internalHideAdsBanner() {
        ui.post(() -> ads.hideBanner());
    }

    public boolean internalIsAdsInterstitialReady() {
        return ads.isInterstitialReady();
    }

    public void internalShowAdsInterstitial() {
        ui.post(() -> ads.showInterstitial());
    }

    public boolean internalIsVideoAdsReady() {
        return ads.isVideoReady();
    }

    public void internalShowVideoAds() {
        ui.post(() -> ads.showVideo());
    }

    @Override
    public void onVideoReady(String adsType) {
        try {
            VideoAdsReadyCallBack(adsType);
        } catch (UnsatisfiedLinkError e) {
            Log.w(TAG, "video ready before the game started", e);
        }
    }

    @Override
    public void onVideoClosed(String adsType) {
        try {
            VideoAdsClosedCallBack(adsType);
        } catch (UnsatisfiedLinkError e) {
            Log.e(TAG, "video closed before the game started: its reward is lost", e);
        }
    }

    @Override
    public void onInterstitialClosed() {
        try {
            OnInterstitialAdClosed();
        } catch (UnsatisfiedLinkError e) {
            Log.w(TAG, "interstitial closed before the game started", e);
        }
    }

    // ---- the safe area: what the cutout and the system bars take, kept clear of buttons and texts ----

    private void watchSafeArea() {
        getWindow().getDecorView().setOnApplyWindowInsetsListener((view, insets) -> {
            String changed = safeArea.update(cutoutInsets(insets), barInsets(insets));
            if (changed != null) {
                try {
                    SafeAreaChangedCallBack(changed);
                } catch (UnsatisfiedLinkError e) {
                    Log.i(TAG, "safe area " + changed + " before the game started; it asks when it starts");
                }
            }
            return view.onApplyWindowInsets(insets);
        });
    }

    private static int[] cutoutInsets(WindowInsets insets) {
        if (Build.VERSION.SDK_INT < 28) {
            return null;
        }
        DisplayCutout cutout = insets.getDisplayCutout();
        return cutout == null ? null : new int[] {cutout.getSafeInsetTop(), cutout.getSafeInsetRight(),
                cutout.getSafeInsetBottom(), cutout.getSafeInsetLeft()};
    }

    @SuppressWarnings("deprecation") // the stable insets are the bars' (shown or hidden) on API 21-29
    private static int[] barInsets(WindowInsets insets) {
        if (Build.VERSION.SDK_INT >= 30) {
            android.graphics.Insets bars = insets.getInsetsIgnoringVisibility(WindowInsets.Type.systemBars());
            return new int[] {bars.top, bars.right, bars.bottom, bars.left};
        }
        return new int[] {insets.getStableInsetTop(), insets.getStableInsetRight(), insets.getStableInsetBottom(),
                insets.getStableInsetLeft()};
    }

    /** The safe-area insets in pixels, "TOP,RIGHT,BOTTOM,LEFT"; the game asks when it starts. */
    public String getSafeAreaInsets() {
        return safeArea.current();
    }

    // Registered by the native host (AndroidHost) on this class; they only queue a message for the game.
    private static native void VideoAdsClosedCallBack(String adsType);

    private static native void VideoAdsReadyCallBack(String adsType);

    private static native void OnInterstitialAdClosed();

    private static native void NotificationPermissionCallBack(String answer);

    private static native void SafeAreaChangedCallBack(String insets);

    // ---- analytics ----

    public void flurryLogEvent(String eventName) {
        analytics.logEvent(eventName);
    }

    public void flurryLogEventMap(String title, String name, String value) {
        analytics.logEvent(title, name, value);
    }

    // ---- store page, toasts, sharing ----

    public void internalRating() {
        ui.post(() -> {
            String pkg = getPackageName();
            try {
                startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(StoreLinks.marketUri(pkg)))
                        .addFlags(Intent.FLAG_ACTIVITY_NEW_TASK));
            } catch (ActivityNotFoundException noStore) {
                try {
                    startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(StoreLinks.webUri(pkg))));
                } catch (ActivityNotFoundException noBrowser) {
                    Log.w(TAG, "no app can open the store page", noBrowser);
                }
            }
        });
    }

    public void showToastLong(String text) {
        ui.post(() -> Toast.makeText(this, text, Toast.LENGTH_LONG).show());
    }

    public void showToastShort(String text) {
        ui.post(() -> Toast.makeText(this, text, Toast.LENGTH_SHORT).show());
    }

    /** Shares a PNG the game wrote into its files folder; extraData tags the share in the device log. */
    public void shareImage(String imagePath, String text, int extraData) {
        final Uri uri;
        try {
            File image = new File(imagePath).getCanonicalFile();
            File files = getFilesDir().getCanonicalFile();
            if (!image.getPath().startsWith(files.getPath() + File.separator) || !image.isFile()) {
                Log.w(TAG, "shareImage: not a file of the game: " + imagePath);
                return;
            }
            uri = FileProvider.getUriForFile(this, getPackageName() + ".share", image);
        } catch (IOException | IllegalArgumentException e) {
            Log.w(TAG, "shareImage: cannot share " + imagePath, e);
            return;
        }
        Log.i(TAG, "shareImage " + extraData);
        ui.post(() -> {
            Intent send = new Intent(Intent.ACTION_SEND).setType("image/png").putExtra(Intent.EXTRA_STREAM, uri)
                    .putExtra(Intent.EXTRA_TEXT, text).addFlags(Intent.FLAG_GRANT_READ_URI_PERMISSION);
            try {
                startActivity(Intent.createChooser(send, getString(R.string.share_title)));
            } catch (ActivityNotFoundException e) {
                Log.w(TAG, "no app can take the image", e);
            }
        });
    }

    // ---- notifications: the evening reminder ----

    private SharedPreferences prefs() {
        return getSharedPreferences(PREFS, Context.MODE_PRIVATE);
    }

    public void setNotificationStatus(boolean on) {
        prefs().edit().putBoolean(KEY_NOTIFICATIONS, on).apply();
        if (!on) {
            ReminderReceiver.cancel(this);
        }
    }

    /**
     * The game switched reminders on: true when notifications may be posted (before Android 13 they
     * need no asking); otherwise asks the player and returns false, and the answer comes back through
     * NotificationPermissionCallBack("granted" or "denied").
     */
    public boolean requestNotificationPermission() {
        if (Build.VERSION.SDK_INT < 33
                || checkSelfPermission(Manifest.permission.POST_NOTIFICATIONS) == PackageManager.PERMISSION_GRANTED) {
            return true;
        }
        ui.post(() -> requestPermissions(new String[] {Manifest.permission.POST_NOTIFICATIONS},
                NOTIFICATION_PERMISSION_REQUEST));
        return false;
    }

    @Override
    public void onRequestPermissionsResult(int requestCode, String[] permissions, int[] grantResults) {
        super.onRequestPermissionsResult(requestCode, permissions, grantResults);
        if (requestCode != NOTIFICATION_PERMISSION_REQUEST) {
            return;
        }
        // An empty result is a request the system dropped (the activity was recreated meanwhile).
        boolean granted = grantResults.length > 0 && grantResults[0] == PackageManager.PERMISSION_GRANTED;
        if (!granted) {
            setNotificationStatus(false); // kept off even if the game is gone before it hears of it
        }
        try {
            NotificationPermissionCallBack(granted ? "granted" : "denied");
        } catch (UnsatisfiedLinkError e) {
            Log.w(TAG, "notification permission answered before the game started", e);
        }
    }

    public boolean isNotificationOn() {
        return prefs().getBoolean(KEY_NOTIFICATIONS, true);
    }

    /** The game leaves (focus lost or quit): the reminder comes at the next 19:00 after "evening". */
    public void setNotificationAlarm(boolean evening) {
        if (!isNotificationOn()) {
            ReminderReceiver.cancel(this);
            return;
        }
        ReminderReceiver.schedule(this,
                ReminderSchedule.nextReminderMillis(System.currentTimeMillis(), TimeZone.getDefault(), evening));
    }

    // ---- device queries ----

    /** There is no game server: the device's clock, in seconds. */
    public long internalGetServerTime() {
        return System.currentTimeMillis() / 1000L;
    }

    @SuppressWarnings("deprecation") // NetworkInfo is the only query before API 23
    public boolean CheckNetworkAccess() {
        ConnectivityManager connectivity = (ConnectivityManager) getSystemService(Context.CONNECTIVITY_SERVICE);
        if (connectivity == null) {
            return false;
        }
        if (Build.VERSION.SDK_INT >= 23) {
            Network network = connectivity.getActiveNetwork();
            NetworkCapabilities caps = network != null ? connectivity.getNetworkCapabilities(network) : null;
            return caps != null && caps.hasCapability(NetworkCapabilities.NET_CAPABILITY_INTERNET);
        }
        NetworkInfo info = connectivity.getActiveNetworkInfo();
        return info != null && info.isConnected();
    }

    public String getModel() {
        return Build.MODEL != null ? Build.MODEL : "";
    }

    /** The device's memory in bytes; 0 when the system does not say. */
    private long totalMemoryBytes() {
        ActivityManager manager = (ActivityManager) getSystemService(Context.ACTIVITY_SERVICE);
        if (manager == null) {
            return 0;
        }
        ActivityManager.MemoryInfo info = new ActivityManager.MemoryInfo();
        manager.getMemoryInfo(info);
        return info.totalMem;
    }

    /** The device's memory in megabytes. */
    public long getPhoneMemory() {
        return totalMemoryBytes() / (1024L * 1024L);
    }

    public int getAPILevel() {
        return Build.VERSION.SDK_INT;
    }

    /** What the GPU may use of the memory it shares with the device, in MB. */
    public long getGraphicsMemory() {
        return DeviceFigures.graphicsMemoryMb(totalMemoryBytes());
    }

    public int getProcessorCount() {
        return Runtime.getRuntime().availableProcessors();
    }

    /** The fastest processor's top speed in MHz; 0 when the kernel does not tell. */
    public int getProcessorFrequency() {
        return DeviceFigures.maxFrequencyMhz(new File("/sys/devices/system/cpu"));
    }
}
