// DeviceFigures: the figures the game's quality tier reads that Android has no single call for. The
// processors' top speed is in the kernel's cpufreq files; a phone's GPU has no memory of its own, it
// shares the device's, and the game counts half of it as what the GPU may take.
package app.contourrun.game;

import java.io.BufferedReader;
import java.io.File;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;

final class DeviceFigures {
    private DeviceFigures() {}

    /** The share of the device's memory a GPU that shares it may use, in MB; 0 when the memory is unknown. */
    static long graphicsMemoryMb(long totalMemBytes) {
        return totalMemBytes > 0 ? totalMemBytes / 2 / (1024L * 1024L) : 0;
    }

    /** The highest cpuinfo_max_freq of the processors under cpuFolder (/sys/devices/system/cpu), in MHz. */
    static int maxFrequencyMhz(File cpuFolder) {
        File[] entries = cpuFolder.listFiles();
        if (entries == null) {
            return 0;
        }
        long best = 0;
        for (File cpu : entries) {
            if (!cpu.getName().matches("cpu[0-9]+")) {
                continue;
            }
            best = Math.max(best, readKhz(new File(cpu, "cpufreq/cpuinfo_max_freq")) / 1000);
        }
        return (int) Math.min(best, Integer.MAX_VALUE);
    }

    private static long readKhz(File file) {
        try (BufferedReader in = new BufferedReader(
                new InputStreamReader(new FileInputStream(file), StandardCharsets.US_ASCII))) {
            String line = in.readLine();
            return line != null ? Math.max(0, Long.parseLong(line.trim())) : 0;
        } catch (IOException | NumberFormatException e) {
            return 0; // no such processor file, or one the kernel keeps from apps
        }
    }
}
