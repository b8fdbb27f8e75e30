// AnalyticsQueue: the analytics the activity hands events to. Until an SDK's provider is attached it
// keeps the latest events (the first level events are sent before any SDK has started); attaching
// sends them in order, and later events go straight through.
package app.contourrun.game;

import java.util.ArrayDeque;
import java.util.Deque;

public final class AnalyticsQueue implements AnalyticsProvider {
    public static final int DEFAULT_CAPACITY = 256;

    private static final class Event {
        final String title; // null: a plain named event
        final String name;
        final String value;

        Event(String title, String name, String value) {
            this.title = title;
            this.name = name;
            this.value = value;
        }
    }

    private final int capacity;
    private final Deque<Event> pending = new ArrayDeque<>();
    private AnalyticsProvider provider;
    private long dropped;

    public AnalyticsQueue() {
        this(DEFAULT_CAPACITY);
    }

    public AnalyticsQueue(int capacity) {
        if (capacity < 1) {
            throw new IllegalArgumentException("capacity must be at least 1, was " + capacity);
        }
        this.capacity = capacity;
    }

    /** Plugs in the SDK's provider and sends it what was kept; null detaches (events are kept again). */
    public synchronized void attach(AnalyticsProvider sdk) {
        provider = sdk;
        if (sdk == null) {
            return;
        }
        while (!pending.isEmpty()) {
            send(sdk, pending.removeFirst());
        }
    }

    public synchronized boolean isAttached() {
        return provider != null;
    }

    public synchronized int pendingCount() {
        return pending.size();
    }

    /** Events lost because the queue was full before a provider came. */
    public synchronized long droppedCount() {
        return dropped;
    }

    @Override
    public synchronized void logEvent(String name) {
        offer(new Event(null, text(name), null));
    }

    @Override
    public synchronized void logEvent(String title, String name, String value) {
        offer(new Event(text(title), text(name), text(value)));
    }

    private void offer(Event event) {
        if (provider != null) {
            send(provider, event);
            return;
        }
        if (pending.size() == capacity) {
            pending.removeFirst();
            ++dropped;
        }
        pending.addLast(event);
    }

    private static void send(AnalyticsProvider sdk, Event event) {
        if (event.title == null) {
            sdk.logEvent(event.name);
        } else {
            sdk.logEvent(event.title, event.name, event.value);
        }
    }

    private static String text(String s) {
        return s == null ? "" : s;
    }
}
