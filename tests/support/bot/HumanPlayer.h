// HumanPlayer: the eyes and the thumb of the human bot (`--autoplay=human`). It plays a run with a
// person's limits rather than the game's knowledge: it knows which pose a wall wants only once the
// wall's opening can be read on a phone's screen, it starts to drag a reaction time after its cue, its
// thumb slides at a finger's pace along a path that is never quite level (the game counts a move only
// when its sideways part is more than half its vertical part), and it lands the pose only within an
// aiming error. RunBot keeps everything else (menus, dialogs, results); this class only steers.
//
// What it reads, and nothing else (each of them something the screen shows):
// - the walls as drawn: the objects in `WorldGenerator::doorList` that are active in the scene, their
//   `Door::doorNum` (the number in the template's name: which of the five opening shapes, and colours,
//   the wall shows) and their transform (where the wall stands, to project its opening);
// - the hole walls as drawn: the active bridges' `Hole` objects, the bridge template's name (which
//   shape the hole wall shows), their transform and their `start` and `end` markers (where the narrow
//   walkway begins and ends);
// - the road: `GameManager::splineComputer`, to place those things and the runner along it, and the
//   runner's place on it (`Player::follower`'s fraction); a crash is seen as the runner sliding back;
// - the game camera as it drew the last frame (`GameCamera::MainCamera`: pose, field of view, near
//   plane), through which an opening is projected onto the phone's frame;
// - the runner's pose as drawn: the width of its silhouette box (`AnimatorController::box`'s scale),
//   turned back into a ratio through the Box table's widths (`content::SilhouetteBox`); and the drag's
//   feel (`AnimatorController::RatioPerPixel`), which a player's hand learns in the first seconds;
// - what a player knows of the five shapes (`content::WallKind`): the size of each opening, for the
//   reading rule, and the pose each is built for (the middle of its window), which it aims at.
// It never reads a wall's admitted ratios (`Door::ratioMin/ratioMax`, `Hole::ratioMin/ratioMax`), the
// runner's counters and flags (`passedDoor`, `enterDoor`, `isCrash`, `isRun`, ...), the wall flags
// (`keyDoorFlag`, `reduceDoorFlag`, `doorRatio`), nor a wall before it can be read: a wall counts only
// from the frame its opening is readable.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"

class Hole;

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace test {

class HumanPlayer {
public:
    struct Limits {
        double reaction = 0.25;   // seconds from a cue to the start of the drag
        float poseError = 0.04f;  // the aim lands uniformly within this of the shape's pose
    };

    // The reading rule. A person tells an opening from its neighbours in the kind list (the next taller
    // and the next wider shape) by its size: the rule asks that the difference between the opening and
    // its nearest neighbour, in width or in height (whichever is larger on the screen), spans at least
    // kReadPixels pixels of a kFrameWidth x kFrameHeight portrait screen, under the game camera's
    // projection as it drew the last frame (its pose and vertical field of view, at that screen's
    // aspect), and that the opening's middle is inside the frame. On a phone about 64 mm wide a pixel of
    // that frame is 0.14 mm; 4 pixels, 0.57 mm, are about 6.5 minutes of arc at 30 cm, a few times what
    // the eye resolves, as suits a moving shape seen at a glance. At the running view's 60 degrees this
    // reads the openings about 30 to 40 units ahead of the runner (3 to 4 s at cruise speed); in the
    // views a streak widens (up to 85 degrees) about 20, and past a corner only once the camera turns. The
    // wall's colour also tells the kinds apart; the rule leaves it out, so it errs towards reading late.
    static constexpr float kFrameWidth = 450.0f;
    static constexpr float kFrameHeight = 800.0f;
    static constexpr float kReadPixels = 4.0f;

    // The thumb. At most kFingerSpeed screen widths a second (about 100 mm/s on a phone, a quick but
    // aimed drag, not a flick), slowing down near the aim as a hand does: its speed is also at most the
    // remaining travel over kFingerEase, so the last part of a move takes a few tenths of a second. It
    // stops once the pose drawn is within kAimTolerance of the aim. Each stroke drifts vertically by a
    // slope drawn within kDriftSlope, with kJitterPixels of tremor a frame: a move whose vertical part is
    // at least twice its sideways part does not count (the game's rule), and the thumb just goes on.
    static constexpr float kFingerSpeed = 1.5f;
    static constexpr float kFingerEase = 0.08f;
    static constexpr float kAimTolerance = 0.01f;
    static constexpr float kDriftSlope = 0.3f;
    static constexpr float kJitterPixels = 0.5f;
    // A thumb that reaches the screen's side band is lifted and put down again in the lower middle,
    // which takes this long.
    static constexpr double kRegrip = 0.12;
    // The runner is through a wall once its box (half depth 0.25) has left the wall's back face (half
    // thickness 0.2): a player sees it on the far side. It is through a hole once past the walkway's end.
    static constexpr double kWallClear = 0.45;
    static constexpr double kHoleClear = 0.3;

    HumanPlayer(Limits limits, uint32_t seed);

    // The wall kind a bridge's hole wall shows (its bridge template's name says it), -1 when unknown.
    static int HoleKind(const Hole& hole);

    // A new run, or a run continued after a fall: the track is read again and nothing is planned.
    void BeginRun();
    // Before the frame, while a run is on: looks, plans and moves the thumb. `touch` and `touching` are
    // the bot's finger (shared with its taps and its release).
    void Play(glm::vec2& touch, bool& touching);
    // For CONTOUR_BOT_TRACE: what the eyes hold now.
    std::string Describe() const;

private:
    struct Sight {
        engine::Ref<engine::GameObject> object;  // the wall (or hole wall) as drawn
        int kind = 0;
        bool hole = false;
        double from = 0.0;     // track fraction where the pose must fit
        double clearAt = 0.0;  // track fraction past which the runner is through
        double readAt = -1.0;  // game time it was first readable, -1 before
    };

    void ReadTrack();
    // True when the opening of `s` can be told apart on the phone's screen this frame.
    bool Readable(const Sight& s, const engine::Camera& camera) const;
    float DrawnPose() const;
    void Plan(const Sight& s, double cueAt);
    void Drag(float aim, glm::vec2& touch, bool& touching);

    Limits m_Limits;
    std::mt19937 m_Rng;    // its own stream: the aim errors never shift the game's or the other bots' draws
    bool m_Trace = false;  // CONTOUR_BOT_TRACE
    std::vector<Sight> m_Sights;
    int m_Current = -1;      // the obstacle the runner is heading for (first not yet through)
    double m_CueAt = 0.0;    // when the runner got through the previous one (or the run began)
    bool m_Planned = false;  // m_Current has its aim
    int m_AimKind = -1;
    float m_Aim = 0.5f;
    double m_DragAt = 0.0;     // the thumb moves from this game time on
    double m_LastHere = -1.0;  // the runner's track fraction last frame
    bool m_WasBack = false;    // it was sliding back (a crash)
    bool m_Stroke = false;     // a stroke is under way (its drift slope drawn)
    float m_Slope = 0.0f;
    double m_DownAt = -1.0;  // a lifted thumb goes down again at this time
};

}  // namespace test
