// The activity's plain logic, without a phone: the analytics queue before and after an SDK attaches,
// the reminder's time around 19:00 and across a daylight-saving change, the store addresses and the
// loading cover's clock.
package app.contourrun.game;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertThrows;
import static org.junit.Assert.assertTrue;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.Calendar;
import java.util.List;
import java.util.TimeZone;
import org.junit.Test;

public class HostLogicTest {
    private static final class Recorder implements AnalyticsProvider {
        final List<String> events = new ArrayList<>();

        @Override
        public void logEvent(String name) {
            events.add(name);
        }

        @Override
        public void logEvent(String title, String name, String value) {
            events.add(title + "|" + name + "|" + value);
        }
    }

    @Test
    public void analyticsAreKeptInOrderUntilAnSdkAttaches() {
        AnalyticsQueue queue = new AnalyticsQueue(3);
        queue.logEvent("Level", "level_start0", "1");
        queue.logEvent("first_open");
        queue.logEvent("AdCount", "videoAdsSum", null);
        queue.logEvent("Level", "level_win0", "1"); // the oldest falls out
        assertEquals(3, queue.pendingCount());
        assertEquals(1, queue.droppedCount());

        Recorder sdk = new Recorder();
        queue.attach(sdk);
        queue.logEvent("Level", "level_start0", "2");
        assertEquals(Arrays.asList("first_open", "AdCount|videoAdsSum|", "Level|level_win0|1", "Level|level_start0|2"),
                sdk.events);
        assertEquals(0, queue.pendingCount());

        queue.attach(null);
        queue.logEvent("kept");
        assertEquals(1, queue.pendingCount());
        assertThrows(IllegalArgumentException.class, () -> new AnalyticsQueue(0));
    }

    private static long at(TimeZone zone, int year, int month, int day, int hour, int minute) {
        Calendar c = Calendar.getInstance(zone);
        c.clear();
        c.set(year, month, day, hour, minute, 0);
        return c.getTimeInMillis();
    }

    @Test
    public void reminderComesAtTheNextSevenInTheEvening() {
        TimeZone zone = TimeZone.getTimeZone("Europe/Berlin");
        long morning = at(zone, 2024, Calendar.MAY, 10, 8, 30);
        long beforeSeven = at(zone, 2024, Calendar.MAY, 10, 18, 59);
        long seven = at(zone, 2024, Calendar.MAY, 10, 19, 0);
        assertEquals(seven, ReminderSchedule.nextReminderMillis(morning, zone, false));
        assertEquals(seven, ReminderSchedule.nextReminderMillis(beforeSeven, zone, false));
        long tomorrow = at(zone, 2024, Calendar.MAY, 11, 19, 0);
        assertEquals(tomorrow, ReminderSchedule.nextReminderMillis(seven, zone, true));
        // The game thought it was not evening yet, but this clock reads 19:00 already.
        assertEquals(tomorrow, ReminderSchedule.nextReminderMillis(seven, zone, false));
        // Across the spring change the next reminder is still 19:00 local time, 23 hours later.
        long beforeChange = at(zone, 2024, Calendar.MARCH, 30, 19, 0);
        long afterChange = ReminderSchedule.nextReminderMillis(beforeChange, zone, true);
        assertEquals(at(zone, 2024, Calendar.MARCH, 31, 19, 0), afterChange);
        assertEquals(23L * 3600 * 1000, afterChange - beforeChange);
    }

    @Test
    public void storeAddressesTakeOnlyAPackageName() {
        assertEquals("market://details?id=app.contourrun.game", StoreLinks.marketUri("app.contourrun.game"));
        assertEquals("https://play.google.com/store/apps/details?id=app.contourrun.game",
                StoreLinks.webUri("app.contourrun.game"));
        for (String bad : new String[] {null, "", "single", "a.b&c=d", "a..b", "1a.b", "a.b/../c"}) {
            assertThrows(bad, IllegalArgumentException.class, () -> StoreLinks.marketUri(bad));
        }
    }

    @Test
    public void coverCountsDownThenStaysHidden() {
        LoadingCoverTimer cover = new LoadingCoverTimer(10_000, 1_500);
        assertEquals(1_500, cover.timeLeftMillis(10_000));
        assertEquals(500, cover.timeLeftMillis(11_000));
        assertEquals(0, cover.timeLeftMillis(12_000));
        assertEquals(1_500, cover.timeLeftMillis(5_000)); // a clock set back holds it no longer than the minimum
        assertTrue(cover.hide());
        assertFalse(cover.hide());
        assertEquals(0, cover.timeLeftMillis(10_000));
        assertThrows(IllegalArgumentException.class, () -> new LoadingCoverTimer(0, -1));
    }

    @Test
    public void noAdsIsNeverReadyAndNeverRewards() {
        NoAds ads = new NoAds();
        List<String> heard = new ArrayList<>();
        ads.setListener(new AdsProvider.Listener() {
            @Override
            public void onVideoReady(String adsType) {
                heard.add("ready");
            }

            @Override
            public void onVideoClosed(String adsType) {
                heard.add("closed");
            }

            @Override
            public void onInterstitialClosed() {
                heard.add("interstitial closed");
            }
        });
        assertFalse(ads.isVideoReady());
        assertFalse(ads.isInterstitialReady());
        ads.showVideo();
        ads.showInterstitial();
        assertEquals(Arrays.asList("interstitial closed"), heard);
    }
}
