// The tier's figures the activity reads itself: the processors' top speed from a laid-out cpufreq
// folder (processors without the file, other entries and unreadable values are passed over) and the
// GPU's share of a phone's memory.
package app.contourrun.game;

import static org.junit.Assert.assertEquals;

import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import org.junit.Test;

public class DeviceFiguresTest {
    private static void write(File file, String text) throws IOException {
        file.getParentFile().mkdirs();
        Files.write(file.toPath(), text.getBytes(StandardCharsets.US_ASCII));
    }

    @Test
    public void fastestProcessorCountsAndOddEntriesArePassedOver() throws IOException {
        File cpus = Files.createTempDirectory("cpus").toFile();
        write(new File(cpus, "cpu0/cpufreq/cpuinfo_max_freq"), "1804800\n");
        write(new File(cpus, "cpu7/cpufreq/cpuinfo_max_freq"), "2841600\n"); // the big core
        write(new File(cpus, "cpu3/cpufreq/cpuinfo_max_freq"), "garbage\n");
        new File(cpus, "cpu5").mkdirs(); // offline: no cpufreq folder
        write(new File(cpus, "cpufreq/policy0/cpuinfo_max_freq"), "9999999\n"); // not a processor
        assertEquals(2841, DeviceFigures.maxFrequencyMhz(cpus));
        assertEquals(0, DeviceFigures.maxFrequencyMhz(new File(cpus, "missing")));
    }

    @Test
    public void theGpuCountsHalfOfASharedMemory() {
        assertEquals(3840, DeviceFigures.graphicsMemoryMb(8053063680L)); // 7680 MB
        assertEquals(0, DeviceFigures.graphicsMemoryMb(0));
    }
}
