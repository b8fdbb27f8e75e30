// AnalyticsProvider: what an analytics SDK plugs into the host activity. Events arrive as a plain name
// or as the game's (title, name, value) triple.
package app.contourrun.game;

public interface AnalyticsProvider {
    void logEvent(String name);

    void logEvent(String title, String name, String value);
}
