// SoundEffects: short arcade recipes. Pitches are MIDI notes through Synth::Note; the streak sounds
// climb a major pentatonic scale so the fifth pass in a row rings highest.
#include "content/audio/SoundEffects.h"

#include <array>

namespace content {
namespace {

// Pentatonic degrees for the streak: the chimes ring an octave above the wall-entry plucks.
constexpr std::array<float, 5> kPassNotes{72, 74, 76, 79, 81};   // C5 D5 E5 G5 A5
// Read by EntryPluck as kEntryNotes[streak] with no bounds check, so it needs one entry for each
// of the five Game_pass0a to Game_pass4a ids.
constexpr std::array<float, 5> kEntryNotes{67, 69, 72, 74, 76};  // G4 A4 C5 D5 E5
// C major pentatonic from C6 up to E7. Sparkles picks from it at random, and with no semitone
// steps in the scale, neighbouring picks don't grate on each other.
constexpr std::array<float, 8> kSparkleNotes{84, 86, 88, 91, 93, 96, 98, 100};

// Turns a MIDI note into the frequency that a voice's pitch takes. Chime and Twinkle expect MIDI
// notes and convert them here, while Thump and Blip expect frequencies, so passing the wrong kind
// gives a badly wrong pitch rather than an error.
float N(float midi) {
    return Synth::Note(midi);
}

// A bell-like strike: triangle body, sine octave and a faint square overtone, all decaying.
void Chime(Synth& s, float at, float midi, float gain, float ring = 0.35f) {
    // The envelope's second time is the ring itself, so a longer ring stretches the decay along
    // with the note.
    s.Add({.wave = Wave::Triangle,
           .start = at,
           .length = ring,
           .pitch = N(midi),
           .gain = gain,
           .envelope = {0.002f, ring, 0.0f, 0.02f}});
    // Twelve semitones up is the octave. It lasts 0.6 of the ring, 0.21 s for the default 0.35 s,
    // so the tone gets duller as it dies away, as a struck bell does.
    s.Add({.wave = Wave::Sine,
           .start = at,
           .length = ring * 0.6f,
           .pitch = N(midi + 12),
           .gain = gain * 0.5f,
           .envelope = {0.001f, ring * 0.6f, 0.0f, 0.02f}});
    // Nineteen semitones is an octave and a fifth, close to three times the base frequency. Its
    // length stays at 0.06 s whatever the ring, so it colours only the strike.
    s.Add({.wave = Wave::Square,
           .start = at,
           .length = 0.06f,
           .pitch = N(midi + 19),
           .gain = gain * 0.08f,
           .duty = 0.125f,
           .envelope = {0.001f, 0.06f, 0.0f, 0.02f},
           .cutoff = 5000.0f});
}

// A short high twinkle.
void Twinkle(Synth& s, float at, float midi, float gain) {
    // Takes a MIDI note and has a fixed length of 0.12 s; callers placing one near the end of a
    // synth have to allow for that.
    s.Add({.wave = Wave::Sine,
           .start = at,
           .length = 0.12f,
           .pitch = N(midi),
           .gain = gain,
           .envelope = {0.002f, 0.12f, 0.0f, 0.02f}});
    // An octave higher and a quarter as long as the sine, this gives the onset a little edge
    // without being heard as a second note.
    s.Add({.wave = Wave::Square,
           .start = at,
           .length = 0.03f,
           .pitch = N(midi + 12),
           .gain = gain * 0.15f,
           .duty = 0.25f,
           .envelope = {0.001f, 0.03f, 0.0f, 0.01f},
           .cutoff = 7000.0f});
}

// Twinkles at random times and notes in [from, to).
void Sparkles(Synth& s, int count, float from, float to, float gain) {
    // Each pass draws from the synth's own random sequence in the order time, note, level.
    // Reordering the draws, or adding one, changes the pattern of the sounds that use it.
    for (int i = 0; i < count; ++i) {
        const float at = from + (to - from) * s.Random();
        // Scales the draw to the eight notes and truncates: 0.5 gives index 4, note 93. This
        // relies on Random() staying below 1, since 1 would give index 8, past the end.
        const auto note = static_cast<size_t>(s.Random() * static_cast<float>(kSparkleNotes.size()));
        // The level varies between 60% and 100% of the gain, so a gain of 0.18 yields twinkles
        // from 0.108 to 0.18.
        Twinkle(s, at, kSparkleNotes[note], gain * (0.6f + 0.4f * s.Random()));
    }
}

// Low sine thump with a falling pitch: kicks, impacts, footfalls.
void Thump(Synth& s, float at, float from, float to, float length, float gain) {
    // Here from and to are frequencies, not MIDI notes. The one length sets the duration and two
    // of the envelope times, so changing it rescales the whole shape.
    s.Add({.wave = Wave::Sine,
           .start = at,
           .length = length,
           .pitch = from,
           .pitchEnd = to,
           .gain = gain,
           .envelope = {0.003f, length, 0.3f, length}});
}

// Plays a root, then its fifth 0.07 s later, with a faint twinkle two octaves above the root. For
// streak 4 the root is 81, the fifth 88, the extra top chime 93 and the twinkle 105.
Synth PassChime(int streak) {
    Synth s(0.8f);
    // The index is not checked; Make passes only 0 to 4.
    const float base = kPassNotes[static_cast<size_t>(streak)];
    Chime(s, 0.0f, base, 0.6f);
    Chime(s, 0.07f, base + 7, 0.5f);
    // Only the last step of the streak gets the octave on top, with a longer ring. It ends at 0.14
    // + 0.5 = 0.64 s, inside the 0.8 s synth.
    if (streak == 4) {
        Chime(s, 0.14f, base + 12, 0.5f, 0.5f);
    }
    Twinkle(s, 0.03f, base + 24, 0.12f);
    return s;
}

// Layers a square pluck, a triangle an octave below and a very short noise tick, all starting at
// once. As in PassChime, streak must be 0 to 4.
Synth EntryPluck(int streak) {
    Synth s(0.25f);
    const float base = kEntryNotes[static_cast<size_t>(streak)];
    // Starts 0.3 of a semitone sharp and settles on the note, which gives the pluck its snap.
    s.Add({.wave = Wave::Square,
           .start = 0.0f,
           .length = 0.08f,
           .pitch = N(base + 0.3f),
           .pitchEnd = N(base),
           .gain = 0.45f,
           .duty = 0.25f,
           .envelope = {0.002f, 0.08f, 0.0f, 0.06f},
           .cutoff = 3500.0f});
    s.Add({.wave = Wave::Triangle,
           .start = 0.0f,
           .length = 0.1f,
           .pitch = N(base - 12),
           .gain = 0.4f,
           .envelope = {0.002f, 0.1f, 0.0f, 0.06f}});
    s.Add({.wave = Wave::Noise,
           .start = 0.0f,
           .length = 0.015f,
           .pitch = 30000.0f,
           .gain = 0.2f,
           .envelope = {0.001f, 0.015f, 0.0f, 0.02f},
           .cutoff = 5000.0f});
    return s;
}

// Three layers hit together at time zero: a noise burst whose cutoff closes from 9000 to 500, a
// falling thump for weight and a low square for grit.
Synth Hit() {
    Synth s(0.45f);
    s.Add({.wave = Wave::Noise,
           .start = 0.0f,
           .length = 0.05f,
           .pitch = 44100.0f,
           .gain = 0.8f,
           .envelope = {0.001f, 0.08f, 0.2f, 0.2f},
           .cutoff = 9000.0f,
           .cutoffEnd = 500.0f});
    Thump(s, 0.0f, 140.0f, 40.0f, 0.15f, 1.0f);
    s.Add({.wave = Wave::Square,
           .start = 0.0f,
           .length = 0.08f,
           .pitch = 90.0f,
           .pitchEnd = 45.0f,
           .gain = 0.3f,
           .envelope = {0.002f, 0.08f, 0.4f, 0.1f},
           .cutoff = 600.0f});
    return s;
}

// Two voices slide down three octaves side by side, and the cutoff closes on the square as it
// falls.
Synth Drop() {
    Synth s(1.0f);
    s.Add({.wave = Wave::Square,
           .start = 0.0f,
           .length = 0.7f,
           .pitch = 880.0f,
           .pitchEnd = 110.0f,
           .gain = 0.45f,
           .envelope = {0.01f, 0.1f, 0.8f, 0.25f},
           .cutoff = 3000.0f,
           .cutoffEnd = 500.0f});
    // Half the square's frequency at both ends, 440 against 880 and 55 against 110, with the same
    // length and envelope, so the two stay an octave apart through the slide.
    s.Add({.wave = Wave::Triangle,
           .start = 0.0f,
           .length = 0.7f,
           .pitch = 440.0f,
           .pitchEnd = 55.0f,
           .gain = 0.35f,
           .envelope = {0.01f, 0.1f, 0.8f, 0.25f}});
    return s;
}

// A falling whistle of 0.4 s, a short gap, then a landing made of noise and a thump.
Synth DropDown() {
    Synth s(0.8f);
    s.Add({.wave = Wave::Triangle,
           .start = 0.0f,
           .length = 0.4f,
           .pitch = 700.0f,
           .pitchEnd = 90.0f,
           .gain = 0.5f,
           .envelope = {0.005f, 0.1f, 0.7f, 0.1f}});
    // The landing noise and the thump below share the start 0.48 s; move them together or the
    // impact splits in two.
    s.Add({.wave = Wave::Noise,
           .start = 0.48f,
           .length = 0.04f,
           .pitch = 20000.0f,
           .gain = 0.4f,
           .envelope = {0.001f, 0.05f, 0.2f, 0.12f},
           .cutoff = 1200.0f,
           .cutoffEnd = 300.0f});
    Thump(s, 0.48f, 100.0f, 45.0f, 0.12f, 0.8f);
    return s;
}

// Three noise snaps over a short falling square. The gaps of 0.05 and 0.06 s are uneven, so the
// snaps don't sound like a steady rattle.
Synth Crack() {
    Synth s(0.35f);
    const std::array<float, 3> at{0.0f, 0.05f, 0.11f};
    for (size_t i = 0; i < at.size(); ++i) {
        // Each snap is weaker than the one before: gains 0.8, 0.6 and 0.4.
        s.Add({.wave = Wave::Noise,
               .start = at[i],
               .length = 0.02f,
               .pitch = 12000.0f,
               .gain = 0.8f - 0.2f * static_cast<float>(i),
               .envelope = {0.001f, 0.03f, 0.3f, 0.06f},
               .cutoff = 7000.0f});
    }
    s.Add({.wave = Wave::Square,
           .start = 0.0f,
           .length = 0.06f,
           .pitch = 300.0f,
           .pitchEnd = 120.0f,
           .gain = 0.3f,
           .envelope = {0.001f, 0.06f, 0.3f, 0.08f},
           .cutoff = 1500.0f});
    return s;
}

// The square rises two octaves, 330 to 1320, while the noise cutoff opens from 500 to 4000, so
// pitch and brightness climb together.
Synth Fly() {
    Synth s(0.5f);
    s.Add({.wave = Wave::Square,
           .start = 0.0f,
           .length = 0.25f,
           .pitch = 330.0f,
           .pitchEnd = 1320.0f,
           .gain = 0.35f,
           .duty = 0.25f,
           .envelope = {0.005f, 0.1f, 0.7f, 0.12f},
           .cutoff = 5000.0f});
    s.Add({.wave = Wave::Noise,
           .start = 0.0f,
           .length = 0.2f,
           .pitch = 44100.0f,
           .gain = 0.3f,
           .envelope = {0.08f, 0.1f, 0.6f, 0.15f},
           .cutoff = 500.0f,
           .cutoffEnd = 4000.0f});
    return s;
}

Synth Triple() {
    Synth s(0.75f);
    Chime(s, 0.0f, 84, 0.5f, 0.25f);
    Chime(s, 0.09f, 88, 0.5f, 0.25f);
    Chime(s, 0.18f, 91, 0.55f, 0.4f);
    return s;
}

Synth Collect() {
    Synth s(0.45f);
    const std::array<float, 4> notes{84, 88, 91, 96};  // C6 E6 G6 C7
    for (size_t i = 0; i < notes.size(); ++i) {
        // Notes start every 0.04 s but last 0.035 s, which keeps the run articulated instead of
        // smeared into a glide.
        s.Add({.wave = Wave::Square,
               .start = 0.04f * static_cast<float>(i),
               .length = 0.035f,
               .pitch = N(notes[i]),
               .gain = 0.35f,
               .duty = 0.25f,
               .envelope = {0.001f, 0.03f, 0.5f, 0.05f},
               .cutoff = 6000.0f});
    }
    // Starts with the fourth note, at 3 × 0.04 = 0.12 s, and sits an octave above it: 108 over 96.
    // Changing the note spacing means moving this too.
    s.Add({.wave = Wave::Sine,
           .start = 0.12f,
           .length = 0.2f,
           .pitch = N(108),
           .gain = 0.2f,
           .envelope = {0.002f, 0.2f, 0.0f, 0.05f}});
    return s;
}

// Ten coin hits whose notes zigzag upwards while their level falls, so the spill seems to scatter
// and fade.
Synth CoinsDrop() {
    Synth s(1.1f);
    const std::array<float, 10> notes{91, 96, 93, 98, 95, 100, 96, 103, 98, 108};
    for (size_t i = 0; i < notes.size(); ++i) {
        const float at = 0.085f * static_cast<float>(i);
        // Falls from 0.4 on the first hit to 0.22 on the tenth, which starts at 0.765 s. More hits
        // would need a longer synth, and from the twenty-first on the gain would no longer be
        // positive.
        const float gain = 0.4f - 0.02f * static_cast<float>(i);
        s.Add({.wave = Wave::Triangle,
               .start = at,
               .length = 0.1f,
               .pitch = N(notes[i]),
               .gain = gain,
               .envelope = {0.001f, 0.1f, 0.0f, 0.03f}});
        s.Add({.wave = Wave::Square,
               .start = at,
               .length = 0.025f,
               .pitch = N(notes[i] + 12),
               .gain = gain * 0.3f,
               .duty = 0.125f,
               .envelope = {0.001f, 0.025f, 0.3f, 0.03f},
               .cutoff = 7000.0f});
    }
    return s;
}

// One loop of footsteps: SoundBank marks this sound as looping, so its timing has to carry across
// the seam.
Synth Run() {
    // The length is exactly four steps, so the first footfall of the next pass comes one step
    // after the last of this one. An even count also keeps left and right alternating across the
    // seam.
    Synth s(Synth::At(4.0 * SoundEffects::kRunStep), 7);
    for (int i = 0; i < 4; ++i) {
        const float at = SoundEffects::kRunStep * static_cast<float>(i);
        // Even steps use 1.0 and odd steps 0.9, so the noise cutoff starts at 1800 or 1620 and the
        // thump at 110 or 99.
        const float foot = i % 2 == 0 ? 1.0f : 0.9f;  // left and right feet land a little apart in pitch
        s.Add({.wave = Wave::Noise,
               .start = at,
               .length = 0.02f,
               .pitch = 8000.0f,
               .gain = 0.45f,
               .envelope = {0.002f, 0.03f, 0.0f, 0.04f},
               .cutoff = 1800.0f * foot,
               .cutoffEnd = 600.0f});
        Thump(s, at, 110.0f * foot, 55.0f, 0.05f, 0.7f);
    }
    return s;
}

// Four scraping pulses over a low square hum. This sound loops too, so the synth is exactly four
// pulses long to keep the rhythm even at the seam.
Synth Slide() {
    Synth s(Synth::At(4.0 * SoundEffects::kSlidePulse), 11);
    for (int i = 0; i < 4; ++i) {
        const float at = SoundEffects::kSlidePulse * static_cast<float>(i);
        // The noise pitch alternates between 6000 and 6800, so the loop doesn't repeat one
        // identical scrape; the even pulse count keeps that alternation across the seam.
        s.Add({.wave = Wave::Noise,
               .start = at,
               .length = 0.11f,
               .pitch = 6000.0f + 800.0f * static_cast<float>(i % 2),
               .gain = 0.6f,
               .envelope = {0.025f, 0.05f, 0.6f, 0.06f},
               .cutoff = 3200.0f,
               .cutoffEnd = 2200.0f});
        s.Add({.wave = Wave::Square,
               .start = at,
               .length = 0.11f,
               .pitch = 55.0f,
               .gain = 0.25f,
               .envelope = {0.025f, 0.05f, 0.6f, 0.06f},
               .cutoff = 300.0f});
    }
    return s;
}

// Two equal swells of wind filling a synth of exactly two swell periods, because this sound loops.
Synth SpeedUp() {
    Synth s(Synth::At(2.0 * SoundEffects::kSpeedSwell), 13);
    for (int i = 0; i < 2; ++i) {
        const float at = SoundEffects::kSpeedSwell * static_cast<float>(i);
        s.Add({.wave = Wave::Noise,
               .start = at,
               .length = 0.3f,
               .pitch = 44100.0f,
               .gain = 0.7f,
               .envelope = {0.18f, 0.1f, 0.8f, 0.18f},
               .cutoff = 600.0f,
               .cutoffEnd = 2600.0f});
        // A barely audible whistle, gain 0.05 against the noise's 0.7, sharing the noise's timing
        // and envelope so it rises and falls with the wind.
        s.Add({.wave = Wave::Sine,
               .start = at,
               .length = 0.3f,
               .pitch = 900.0f,
               .pitchEnd = 1300.0f,
               .gain = 0.05f,
               .envelope = {0.18f, 0.1f, 0.8f, 0.18f}});
    }
    return s;
}

// A noise whoosh with an opening cutoff and a square rising two octaves. The twinkle at 0.35 s
// comes after the square's 0.3 s length and before the noise's 0.4 s is up.
Synth SprintStart() {
    Synth s(0.8f);
    s.Add({.wave = Wave::Noise,
           .start = 0.0f,
           .length = 0.4f,
           .pitch = 44100.0f,
           .gain = 0.7f,
           .envelope = {0.22f, 0.1f, 0.7f, 0.3f},
           .cutoff = 300.0f,
           .cutoffEnd = 8000.0f});
    s.Add({.wave = Wave::Square,
           .start = 0.0f,
           .length = 0.3f,
           .pitch = 220.0f,
           .pitchEnd = 880.0f,
           .gain = 0.2f,
           .duty = 0.25f,
           .envelope = {0.05f, 0.1f, 0.7f, 0.15f},
           .cutoff = 3000.0f});
    Twinkle(s, 0.35f, 93, 0.25f);
    return s;
}

// Builds both result jingles: the long win when full is true, the short finish otherwise. They
// share the lead voice but have their own melody, chord and sparkles, and the synth length is
// chosen to suit.
Synth Fanfare(bool full) {
    Synth s(full ? 1.9f : 1.2f);
    // Start and length are in seconds; note is a MIDI note that the lambda converts.
    struct Step {
        float at, length, note;
    };
    // Doubles each lead note with a triangle an octave lower at 0.6 of the gain, so the melody has
    // body without a separate bass line.
    const auto play = [&s](const Step& st, float gain) {
        s.Add({.wave = Wave::Square,
               .start = st.at,
               .length = st.length,
               .pitch = N(st.note),
               .gain = gain,
               .duty = 0.5f,
               .envelope = {0.004f, 0.06f, 0.7f, 0.12f},
               .cutoff = 4000.0f});
        s.Add({.wave = Wave::Triangle,
               .start = st.at,
               .length = st.length,
               .pitch = N(st.note - 12),
               .gain = gain * 0.6f,
               .envelope = {0.004f, 0.06f, 0.8f, 0.12f}});
    };
    if (full) {  // win: triplet pick-up, a held top, a turn and the landing chord
        // C5, E5, G5 up to a held C6, then A5 and B5 leading back to C6 at 0.9 s.
        const std::array<Step, 7> lead{{{0.0f, 0.08f, 72},
                                        {0.1f, 0.08f, 76},
                                        {0.2f, 0.08f, 79},
                                        {0.3f, 0.32f, 84},
                                        {0.7f, 0.08f, 81},
                                        {0.8f, 0.08f, 83},
                                        {0.9f, 0.55f, 84}}};
        for (const Step& st : lead) {
            play(st, 0.35f);
        }
        // A C major triad under the final C6. It repeats that note's start of 0.9 s and length of
        // 0.55 s, as the thump repeats the start, so retiming the landing means editing all three.
        for (const float note : {72.0f, 76.0f, 79.0f}) {
            s.Add({.wave = Wave::Square,
                   .start = 0.9f,
                   .length = 0.55f,
                   .pitch = N(note),
                   .gain = 0.12f,
                   .duty = 0.25f,
                   .envelope = {0.01f, 0.1f, 0.7f, 0.3f},
                   .cutoff = 3000.0f});
        }
        Thump(s, 0.9f, 120.0f, 50.0f, 0.1f, 0.5f);
        // Sparkles begin just after the landing. The latest can start just before 1.4 s and lasts
        // 0.12 s, so it ends by 1.52 s of the 1.9 s synth.
        Sparkles(s, 6, 0.95f, 1.4f, 0.18f);
    } else {  // finish: a quick climb onto a held chord
        // G5, A5 and B5 every 0.07 s, then D6 held from 0.21 s.
        const std::array<Step, 4> lead{
            {{0.0f, 0.06f, 79}, {0.07f, 0.06f, 81}, {0.14f, 0.06f, 83}, {0.21f, 0.5f, 86}}};
        for (const Step& st : lead) {
            play(st, 0.35f);
        }
        // A G major triad that starts and lasts with the held D6; its 0.21 s and 0.5 s have to
        // follow the last lead step.
        for (const float note : {67.0f, 71.0f, 74.0f}) {
            s.Add({.wave = Wave::Triangle,
                   .start = 0.21f,
                   .length = 0.5f,
                   .pitch = N(note),
                   .gain = 0.18f,
                   .envelope = {0.01f, 0.1f, 0.7f, 0.3f}});
        }
        Sparkles(s, 4, 0.25f, 0.8f, 0.15f);
    }
    return s;
}

// Single gliding note for the interface sounds; from and to are frequencies. The synth is sized
// from the note, 0.08 s longer than it, and callers add further layers to the one returned.
Synth Blip(float from, float to, float length, Wave wave) {
    Synth s(length + 0.08f);
    s.Add({.wave = wave,
           .start = 0.0f,
           .length = length,
           .pitch = from,
           .pitchEnd = to,
           .gain = 0.5f,
           .duty = 0.5f,
           .envelope = {0.001f, length, 0.5f, 0.03f},
           .cutoff = 5000.0f});
    return s;
}

// A 12 ms falling blip with a softer triangle at 600, half the blip's starting frequency, to keep
// the tick from sounding thin.
Synth Click() {
    Synth s = Blip(1200.0f, 900.0f, 0.012f, Wave::Square);
    s.Add({.wave = Wave::Triangle,
           .start = 0.0f,
           .length = 0.015f,
           .pitch = 600.0f,
           .gain = 0.3f,
           .envelope = {0.001f, 0.015f, 0.3f, 0.02f}});
    return s;
}

// Glides up a fifth, note 81 to 88, and lands on a twinkle of the same 88. Close glides the other
// way, so the two are heard as a pair.
Synth Open() {
    Synth s = Blip(N(81), N(88), 0.06f, Wave::Square);
    Twinkle(s, 0.05f, 88, 0.25f);
    return s;
}

Synth Close() {
    Synth s = Blip(N(88), N(81), 0.06f, Wave::Square);
    // Note 69 is an octave below 81, where the glide ends, so the sound settles downwards.
    s.Add({.wave = Wave::Triangle,
           .start = 0.04f,
           .length = 0.05f,
           .pitch = N(69),
           .gain = 0.3f,
           .envelope = {0.002f, 0.05f, 0.3f, 0.03f}});
    return s;
}

// A two-octave riser leads into a chord, with sparkles scattered across both.
Synth OpenGift() {
    Synth s(1.0f, 29);
    s.Add({.wave = Wave::Triangle,
           .start = 0.0f,
           .length = 0.3f,
           .pitch = 400.0f,
           .pitchEnd = 1600.0f,
           .gain = 0.35f,
           .envelope = {0.01f, 0.1f, 0.7f, 0.08f}});
    // C6, E6 and G6 enter at 0.3 s, just as the riser's length is up; a change to one time needs
    // the other.
    for (const float note : {84.0f, 88.0f, 91.0f}) {
        s.Add({.wave = Wave::Triangle,
               .start = 0.3f,
               .length = 0.35f,
               .pitch = N(note),
               .gain = 0.2f,
               .envelope = {0.005f, 0.35f, 0.2f, 0.2f}});
    }
    // Starts halfway through the riser to bridge it and the chord. The latest twinkle ends by 0.92
    // s, inside the 1.0 s synth.
    Sparkles(s, 12, 0.15f, 0.8f, 0.22f);
    return s;
}

// A brief noise swish with a rising cutoff, then G6, C7 and E7 twinkling 0.05 s apart.
Synth OpenCard() {
    Synth s(0.5f, 31);
    s.Add({.wave = Wave::Noise,
           .start = 0.0f,
           .length = 0.04f,
           .pitch = 44100.0f,
           .gain = 0.4f,
           .envelope = {0.01f, 0.03f, 0.5f, 0.05f},
           .cutoff = 2000.0f,
           .cutoffEnd = 6000.0f});
    Twinkle(s, 0.05f, 91, 0.3f);
    Twinkle(s, 0.1f, 96, 0.3f);
    Twinkle(s, 0.15f, 100, 0.3f);
    return s;
}

// A five-note climb from G5 to C7, each note doubled by a twinkle an octave up. The last note
// starts at 4 × 0.055 = 0.22 s, and the sparkles take over from 0.25 s.
Synth GetCard() {
    Synth s(0.8f, 32);
    const std::array<float, 5> notes{79, 84, 88, 91, 96};
    for (size_t i = 0; i < notes.size(); ++i) {
        const float at = 0.055f * static_cast<float>(i);
        s.Add({.wave = Wave::Square,
               .start = at,
               .length = 0.05f,
               .pitch = N(notes[i]),
               .gain = 0.25f,
               .duty = 0.25f,
               .envelope = {0.001f, 0.05f, 0.5f, 0.05f},
               .cutoff = 6000.0f});
        Twinkle(s, at, notes[i] + 12, 0.15f);
    }
    Sparkles(s, 6, 0.25f, 0.6f, 0.18f);
    return s;
}

// Four twinkles climb 0.045 s apart, then a held pair and a few sparkles.
Synth Continue() {
    Synth s(0.6f, 15);
    const std::array<float, 4> notes{84, 88, 91, 96};
    for (size_t i = 0; i < notes.size(); ++i) {
        Twinkle(s, 0.045f * static_cast<float>(i), notes[i], 0.35f);
    }
    // Enters at 0.18 s, which is 4 × 0.045, the slot a fifth twinkle would take, so the climb runs
    // into it in time. C6 and G6 form a bare fifth.
    for (const float note : {84.0f, 91.0f}) {
        s.Add({.wave = Wave::Triangle,
               .start = 0.18f,
               .length = 0.25f,
               .pitch = N(note),
               .gain = 0.2f,
               .envelope = {0.005f, 0.25f, 0.1f, 0.1f}});
    }
    Sparkles(s, 3, 0.2f, 0.4f, 0.15f);
    return s;
}

}  // namespace

// Builds a new synth on each call; SoundBank calls it when a clip that isn't music renders, then
// fades its edges and brings it to the common peak. With no default case, a compiler that checks
// enum switches can point out a newly added id.
Synth SoundEffects::Make(SoundIds id) {
    switch (id) {
        case SoundIds::Game_hit:
            return Hit();
        case SoundIds::Game_drop:
            return Drop();
        case SoundIds::Game_speed_up:
            return SpeedUp();
        case SoundIds::Game_win:
            return Fanfare(true);
        case SoundIds::Game_crack:
            return Crack();
        case SoundIds::Game_slide:
            return Slide();
        case SoundIds::Game_pass0:
        case SoundIds::Game_pass1:
        case SoundIds::Game_pass2:
        case SoundIds::Game_pass3:
        case SoundIds::Game_pass4:
            // The streak is the distance from Game_pass0, so the five ids must stay consecutive
            // and in order in SoundIds. Game_pass3 gives 3, which is root note 79.
            return PassChime(static_cast<int>(id) - static_cast<int>(SoundIds::Game_pass0));
        case SoundIds::Game_fly:
            return Fly();
        case SoundIds::Game_triple:
            return Triple();
        case SoundIds::Game_dropdown:
            return DropDown();
        case SoundIds::Game_run:
            return Run();
        case SoundIds::UI_continue:
            return Continue();
        case SoundIds::Game_finish:
            return Fanfare(false);
        case SoundIds::Ui_click:
            return Click();
        case SoundIds::Ui_open:
            return Open();
        case SoundIds::Ui_close:
            return Close();
        case SoundIds::Game_pass0a:
        case SoundIds::Game_pass1a:
        case SoundIds::Game_pass2a:
        case SoundIds::Game_pass3a:
        case SoundIds::Game_pass4a:
            // Same rule for the second run of ids: Game_pass3a gives 3, entry note 74. An id
            // inserted between them would shift the index, possibly past the table.
            return EntryPluck(static_cast<int>(id) - static_cast<int>(SoundIds::Game_pass0a));
        case SoundIds::Game_jiasu1:
            return SprintStart();
        case SoundIds::Game_openGift:
            return OpenGift();
        case SoundIds::Game_coinsDrop:
            return CoinsDrop();
        case SoundIds::Game_opencard:
            return OpenCard();
        case SoundIds::Game_getcard:
            return GetCard();
        case SoundIds::Game_collect:
            return Collect();
        // SoundBank sends these three to ChipTunes::Make instead; here they fall through to the
        // empty synth.
        case SoundIds::Bgm0:
        case SoundIds::Bgm1:
        case SoundIds::Bgm_ui:
            break;
    }
    // Also reached by a value that matches no enumerator, so callers get an empty synth instead of
    // undefined behaviour.
    return Synth(size_t{0}, 1);
}

}  // namespace content
