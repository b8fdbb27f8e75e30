// Player: the runner on the selected role's model. Motion, wall passage and the run's end live here.
#pragma once

#include "engine/core/Component.h"

class Player : public engine::Component {
public:
    bool isRun = false;
    bool isCrash = false;
    bool isStartMove = false;
    bool isJumpAnim = false;
    bool followerEnabled = false;
    int failCount = 0;
    int retryCount = 0;
    int jumpCount = 0;
    // Read by the camera: a sprint has ended in this run (alternate running view), the runner is on a
    // descent (camera raised), and the finish view's orbit angle in degrees (0..40).
    bool runDone = false;
    bool isInDownRoad = false;
    float endY = 0.0f;

    void StartMove();
    void StartFail();
    void Retry();
    void StartJump();
    // The runner moves along the track's curve only while its follower is enabled.
    void SetFollowerEnabled(bool enabled) { followerEnabled = enabled; }
};
