// ReminderSchedule: when the "come back and play" notification fires. The game says on leaving whether
// it is already evening (from 19:00 local time); the reminder comes at the next 19:00 after that: today
// when it is not evening yet, tomorrow when it is.
package app.contourrun.game;

import java.util.Calendar;
import java.util.TimeZone;

public final class ReminderSchedule {
    public static final int REMINDER_HOUR = 19;

    private ReminderSchedule() {}

    /** The reminder's wall-clock time in milliseconds since the epoch. */
    public static long nextReminderMillis(long nowMillis, TimeZone zone, boolean evening) {
        final Calendar at = Calendar.getInstance(zone);
        at.setTimeInMillis(nowMillis);
        if (evening) {
            at.add(Calendar.DAY_OF_MONTH, 1);
        }
        at.set(Calendar.HOUR_OF_DAY, REMINDER_HOUR);
        at.set(Calendar.MINUTE, 0);
        at.set(Calendar.SECOND, 0);
        at.set(Calendar.MILLISECOND, 0);
        // The game's clock and this one may disagree by a moment around 19:00: never schedule the past.
        if (at.getTimeInMillis() <= nowMillis) {
            at.setTimeInMillis(nowMillis);
            at.add(Calendar.DAY_OF_MONTH, 1);
            at.set(Calendar.HOUR_OF_DAY, REMINDER_HOUR);
            at.set(Calendar.MINUTE, 0);
            at.set(Calendar.SECOND, 0);
            at.set(Calendar.MILLISECOND, 0);
        }
        return at.getTimeInMillis();
    }
}
