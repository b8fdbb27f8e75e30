// ChipTunes: a tiny step sequencer over the synth. Bgm1 drives in A minor at 150 bpm, Bgm0 pushes a
// syncopated E minor at 140, Bgm_ui rests on soft triangles in C major at 120.
#include "content/audio/ChipTunes.h"

#include <array>
#include <vector>

namespace content {
namespace {

// One melody note: the step it starts on, counted from the start of the loop, its keyboard number
// and how many steps it lasts.
struct Note {
    int step;
    float note;
    int steps;
};

struct Chord {
    float root;                  // bass note
    std::array<float, 3> tones;  // triad around the middle of the keyboard
};

// Places notes on the grid of one loop.
class Sequencer {
public:
    // A step is a quarter of a beat: 60 / 150 / 4 = 0.1 s at 150 bpm, 0.125 s at 120. The synth is
    // sized for exactly one loop of kBars bars. A bpm of 0 would divide by zero, so only ids with
    // a tempo of their own may be used here.
    Sequencer(float bpm, uint32_t seed)
        : m_Step(60.0 / static_cast<double>(bpm) / 4.0),
          m_Synth(Synth::At(m_Step * ChipTunes::kBars * ChipTunes::kStepsPerBar), seed) {}

    // Each time is multiplied out from the step number in double precision, so rounding errors do
    // not pile up along the loop.
    float Time(int step) const { return static_cast<float>(m_Step * step); }
    float Steps(int count) const { return static_cast<float>(m_Step * count); }
    // The tone is taken by value because its start is overwritten here; whatever start the caller
    // set has no effect.
    void Add(ToneDef tone, int step) {
        tone.start = Time(step);
        m_Synth.Add(tone);
    }
    // The fast slide from 150 down to 45 is what turns a plain sine into a drum thump.
    void Kick(int step, float gain) {
        Add({.wave = Wave::Sine,
             .length = 0.05f,
             .pitch = 150.0f,
             .pitchEnd = 45.0f,
             .gain = gain,
             .envelope = {0.002f, 0.05f, 0.3f, 0.08f}},
            step);
    }
    // Two layers on the same step: a noise burst whose cutoff falls from 5000 to 1800, and a short
    // falling triangle that gives the drum its body. The triangle has 0.6 of the gain, so a snare
    // at 0.4 adds it at 0.24.
    void Snare(int step, float gain) {
        Add({.wave = Wave::Noise,
             .length = 0.03f,
             .pitch = 20000.0f,
             .gain = gain,
             .envelope = {0.001f, 0.04f, 0.3f, 0.1f},
             .cutoff = 5000.0f,
             .cutoffEnd = 1800.0f},
            step);
        Add({.wave = Wave::Triangle,
             .length = 0.04f,
             .pitch = 200.0f,
             .pitchEnd = 150.0f,
             .gain = gain * 0.6f,
             .envelope = {0.001f, 0.04f, 0.3f, 0.05f}},
            step);
    }
    void Hat(int step, float gain, float cutoff = 0.0f) {
        Add({.wave = Wave::Noise,
             .length = 0.005f,
             .pitch = 44100.0f,
             .gain = gain,
             .envelope = {0.001f, 0.005f, 0.5f, 0.03f},
             .cutoff = cutoff},
            step);
    }
    // A melody line: every note a copy of `voice` at its pitch, held for its steps less a breath.
    void Line(const std::vector<Note>& notes, const ToneDef& voice, float breath) {
        for (const Note& n : notes) {
            ToneDef tone = voice;
            tone.pitch = Synth::Note(n.note);
            // The breath is cut from the end, so repeated pitches stay separate: 2 steps at 150
            // bpm less 0.02 s sound for 0.18 s. It has to be shorter than the shortest note in the
            // line.
            tone.length = Steps(n.steps) - breath;
            Add(tone, n.step);
        }
    }
    // Moves the synth out, so the sequencer must not be used afterwards. The explicit move is
    // needed because a member, unlike a local variable, is not moved on return by itself.
    Synth Finish() { return std::move(m_Synth); }

private:
    // Must stay declared above m_Synth: members are initialised in declaration order, and the
    // synth's length is computed from this value.
    double m_Step;  // seconds per sixteenth
    Synth m_Synth;
};

constexpr int kBarSteps = ChipTunes::kStepsPerBar;

// Builds the loop bar by bar (bass, arpeggio, drums) and then lays the melody over all of it. The
// chords go A minor, F, C, G, one to a bar, so kBars must not exceed the four entries.
Synth Drive() {
    Sequencer seq(ChipTunes::Tempo(SoundIds::Bgm1), 17);
    const std::array<Chord, 4> chords{
        {{45, {57, 60, 64}}, {41, {53, 57, 60}}, {48, {60, 64, 67}}, {43, {55, 59, 62}}}};
    const std::array<int, 4> arpeggio{0, 1, 2, 1};
    for (int bar = 0; bar < ChipTunes::kBars; ++bar) {
        const Chord& chord = chords[static_cast<size_t>(bar)];
        const int at = bar * kBarSteps;
        for (int j = 0; j < 8; ++j) {  // octave-pumping eighths
            // Odd eighths play the root an octave higher, so the first bar alternates 45 and 57.
            // At 0.15 s in a slot of 0.2 s, each note leaves a gap before the next.
            seq.Add({.wave = Wave::Square,
                     .length = 0.15f,
                     .pitch = Synth::Note(chord.root + (j % 2 == 1 ? 12 : 0)),
                     .gain = 0.5f,
                     .envelope = {0.003f, 0.05f, 0.7f, 0.03f},
                     .cutoff = 800.0f},
                    at + 2 * j);
        }
        for (int j = 0; j < kBarSteps; ++j) {
            // The pattern picks chord tones in the order 0, 1, 2, 1, raised by an octave. Over the
            // first chord that is 69, 72, 76, 72, repeated on each beat.
            const float note = chord.tones[static_cast<size_t>(arpeggio[static_cast<size_t>(j % 4)])] + 12;
            seq.Add({.wave = Wave::Square,
                     .length = 0.05f,
                     .pitch = Synth::Note(note),
                     .gain = 0.1f,
                     .duty = 0.125f,
                     .envelope = {0.002f, 0.03f, 0.5f, 0.03f},
                     .cutoff = 5000.0f},
                    at + j);
        }
        // The kick falls on all four beats and the hat halfway between them.
        for (int beat = 0; beat < 4; ++beat) {
            seq.Kick(at + 4 * beat, 0.9f);
            seq.Hat(at + 4 * beat + 2, 0.12f);
        }
        // Steps 4 and 12 are the second and fourth beats of the bar.
        seq.Snare(at + 4, 0.4f);
        seq.Snare(at + 12, 0.4f);
    }
    // Melody steps count from the start of the loop, not of the bar, so the second bar begins at
    // 16. Gaps are rests: the note at step 4 lasts 3 steps and the next starts at 8. The last one
    // ends at step 63, leaving one silent step before the loop comes round.
    seq.Line({{0, 69, 2},  {2, 72, 2},  {4, 76, 3},  {8, 74, 2},  {10, 72, 2}, {12, 69, 4},
              {16, 65, 2}, {18, 69, 2}, {20, 72, 3}, {24, 74, 2}, {26, 72, 2}, {28, 69, 4},
              {32, 67, 2}, {34, 72, 2}, {36, 76, 3}, {40, 79, 2}, {42, 76, 2}, {44, 74, 4},
              {48, 71, 2}, {50, 74, 2}, {52, 79, 3}, {56, 74, 2}, {58, 71, 2}, {60, 67, 3}},
             {.wave = Wave::Square,
              .gain = 0.28f,
              .duty = 0.25f,
              .envelope = {0.005f, 0.08f, 0.6f, 0.05f},
              .cutoff = 3500.0f},
             0.02f);
    return seq.Finish();
}

// Layered like Drive, but with a bass on every sixteenth and the chords as short stabs. They go E
// minor, C, G, D, one to a bar.
Synth Push() {
    Sequencer seq(ChipTunes::Tempo(SoundIds::Bgm0), 16);
    const std::array<Chord, 4> chords{
        {{40, {64, 67, 71}}, {48, {60, 64, 67}}, {43, {67, 71, 74}}, {50, {62, 66, 69}}}};
    // Semitones added to the root on each sixteenth of a beat: the third one jumps an octave, so
    // the first bar's bass runs 40, 40, 52, 40.
    const std::array<float, 4> pulse{0, 0, 12, 0};
    for (int bar = 0; bar < ChipTunes::kBars; ++bar) {
        const Chord& chord = chords[static_cast<size_t>(bar)];
        const int at = bar * kBarSteps;
        for (int j = 0; j < kBarSteps; ++j) {
            seq.Add({.wave = Wave::Square,
                     .length = 0.07f,
                     .pitch = Synth::Note(chord.root + pulse[static_cast<size_t>(j % 4)]),
                     .gain = 0.4f,
                     .duty = 0.25f,
                     .envelope = {0.002f, 0.04f, 0.6f, 0.02f},
                     .cutoff = 700.0f},
                    at + j);
            // The hat ticks on every sixteenth, and the even ones are twice as loud, which keeps
            // the eighths audible.
            seq.Hat(at + j, j % 2 == 0 ? 0.08f : 0.04f);
        }
        for (int j = 0; j < 4; ++j) {  // chord stabs on the off-beats
            for (const float tone : chord.tones) {
                seq.Add({.wave = Wave::Triangle,
                         .length = 0.08f,
                         .pitch = Synth::Note(tone),
                         .gain = 0.1f,
                         .envelope = {0.003f, 0.05f, 0.5f, 0.05f}},
                        at + 4 * j + 2);
            }
        }
        // The kick on step 6 falls between the second and third beats; together with the stabs it
        // gives the syncopation.
        for (const int kick : {0, 6, 8}) {
            seq.Kick(at + kick, 0.9f);
        }
        seq.Snare(at + 4, 0.45f);
        seq.Snare(at + 12, 0.45f);
    }
    // Each bar opens with notes of 3, 3 and 2 steps, which cut across the four-step beats for its
    // first half.
    seq.Line({{0, 76, 3},  {3, 79, 3},  {6, 76, 2},  {8, 74, 2},  {10, 71, 2}, {12, 74, 4},
              {16, 72, 3}, {19, 76, 3}, {22, 79, 2}, {24, 81, 4}, {28, 79, 4}, {32, 79, 3},
              {35, 83, 3}, {38, 81, 2}, {40, 79, 2}, {42, 76, 2}, {44, 74, 4}, {48, 74, 3},
              {51, 78, 3}, {54, 81, 2}, {56, 78, 2}, {58, 76, 2}, {60, 74, 3}},
             {.wave = Wave::Square,
              .gain = 0.22f,
              .duty = 0.5f,
              .envelope = {0.005f, 0.1f, 0.6f, 0.05f},
              .cutoff = 2500.0f},
             0.02f);
    return seq.Finish();
}

// Pad, slow arpeggio, bass and a sine melody, with faint hats as the only percussion. The chords
// go C, A minor, F, G.
Synth Rest() {
    Sequencer seq(ChipTunes::Tempo(SoundIds::Bgm_ui), 22);
    const std::array<Chord, 4> chords{
        {{48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {53, 57, 60}}, {43, {55, 59, 62}}}};
    const std::array<int, 8> arpeggio{0, 1, 2, 1, 0, 1, 2, 1};
    for (int bar = 0; bar < ChipTunes::kBars; ++bar) {
        const Chord& chord = chords[static_cast<size_t>(bar)];
        const int at = bar * kBarSteps;
        for (const float tone : chord.tones) {  // pad swelling in and out within the bar
            // At 120 bpm a bar lasts 2 s, so the 1.4 s pad note leaves room for its tail before
            // the next chord.
            seq.Add({.wave = Wave::Triangle,
                     .length = 1.4f,
                     .pitch = Synth::Note(tone),
                     .gain = 0.12f,
                     .envelope = {0.3f, 0.4f, 0.6f, 0.45f}},
                    at);
        }
        for (int j = 0; j < 8; ++j) {
            const float note = chord.tones[static_cast<size_t>(arpeggio[static_cast<size_t>(j)])] + 12;
            seq.Add({.wave = Wave::Triangle,
                     .length = 0.1f,
                     .pitch = Synth::Note(note),
                     .gain = 0.18f,
                     .envelope = {0.005f, 0.12f, 0.3f, 0.12f}},
                    at + 2 * j);
            // Odd eighths are steps 2, 6, 10 and 14, halfway between the beats.
            if (j % 2 == 1) {
                seq.Hat(at + 2 * j, 0.04f, 7000.0f);
            }
        }
        // The bass plays the root twice a bar, on steps 0 and 8, held 0.8 s of the 1 s between
        // them.
        for (int half = 0; half < 2; ++half) {
            seq.Add({.wave = Wave::Triangle,
                     .length = 0.8f,
                     .pitch = Synth::Note(chord.root),
                     .gain = 0.35f,
                     .envelope = {0.01f, 0.3f, 0.6f, 0.15f}},
                    at + 8 * half);
        }
    }
    // Most notes are held for 4 to 8 steps, and the last ends at step 62, so two steps of rest
    // lead back to the start.
    seq.Line({{0, 76, 6},
              {6, 74, 2},
              {8, 72, 8},
              {16, 72, 4},
              {20, 76, 4},
              {24, 74, 8},
              {32, 72, 6},
              {38, 69, 2},
              {40, 72, 4},
              {44, 77, 4},
              {48, 76, 6},
              {54, 74, 2},
              {56, 71, 6}},
             {.wave = Wave::Sine, .gain = 0.3f, .envelope = {0.02f, 0.2f, 0.6f, 0.2f}}, 0.03f);
    return seq.Finish();
}

}  // namespace

// Only the three music ids have a tempo; 0 marks every other sound as having none. The builders
// take their bpm from here, so the tempo and the tune cannot drift apart.
float ChipTunes::Tempo(SoundIds id) {
    switch (id) {
        case SoundIds::Bgm0:
            return 140.0f;
        case SoundIds::Bgm1:
            return 150.0f;
        case SoundIds::Bgm_ui:
            return 120.0f;
        default:
            return 0.0f;
    }
}

// Composes the tune afresh on each call and hands it to the caller. An id that is not one of the
// three tunes gets a synth of size 0 with no tones added.
Synth ChipTunes::Make(SoundIds id) {
    switch (id) {
        case SoundIds::Bgm0:
            return Push();
        case SoundIds::Bgm1:
            return Drive();
        case SoundIds::Bgm_ui:
            return Rest();
        default:
            return Synth(size_t{0}, 1);
    }
}

}  // namespace content
