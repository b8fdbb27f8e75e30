// The safe area the activity reports: the larger inset per edge, nothing negative, and a report only
// when the area changes.
package app.contourrun.game;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNull;

import org.junit.Test;

public class SafeAreaTest {
    @Test
    public void takesTheLargerInsetPerEdgeAndReportsOnlyChanges() {
        SafeArea area = new SafeArea();
        assertEquals("0,0,0,0", area.current());
        // A notch deeper than the status bar at the top, the navigation bar at the bottom.
        assertEquals("132,0,96,0", area.update(new int[] {132, 0, 0, 0}, new int[] {80, 0, 96, 0}));
        assertNull(area.update(new int[] {132, 0, 0, 0}, new int[] {80, 0, 96, 0}));
        assertEquals("132,0,96,0", area.current());
        // No cutout (older phones), a malformed array and a negative inset count as none.
        assertEquals("63,0,0,0", area.update(null, new int[] {63, -4, 0, 0}));
        assertEquals("0,0,0,0", area.update(new int[] {1, 2}, null));
    }
}
