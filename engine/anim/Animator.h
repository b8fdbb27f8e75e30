// Animator: plays an AnimationGraph on the bone objects below its object. It finds the bones by name
// once (Rebind finds them again), advances its layers in Update by Time::deltaTime() x speed and
// writes the blended local poses there, so LateUpdate logic of the same frame sees this frame's pose;
// calls made after its Update (Play, CrossFade, SetFloat) show from the next frame. A disabled
// animator writes nothing and keeps its times, which leaves the bones to physics (the ragdoll).
//
// Layers blend in order, each over the ones below by its weight (override). A layer covers only the
// bones its current clips animate; the rest keep the lower layers' pose. Below layer 0 lies the rest
// pose the bones had when bound: a position or rotation that some clip of the graph animates but no
// current state covers is written at rest; one no clip animates is never touched.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationGraph.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Animator : public Component {
public:
    struct StateInfo {
        std::string_view name;  // empty: the layer plays no state
        int layer = -1;
        int state = -1;
        // Cycles since the state began: past 1 a looping state has wrapped, a non-looping one has ended.
        float normalizedTime = 0.0f;
        float length = 0.0f;  // seconds, for the parameters of the moment
        bool IsName(std::string_view n) const { return !name.empty() && name == n; }
    };

    // Multiplies the rate of every layer and of transitions; negative plays backwards.
    float speed = 1.0f;

    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimationGraph> graph);

    // Starts every layer in its default state with the graph's parameter defaults and layer weights.
    // The bones are bound at the next evaluation (or Rebind). The graph is read as it is now: build
    // it completely first (clips added later are not played until the next SetGraph).
    void SetGraph(std::shared_ptr<const AnimationGraph> graph);
    const AnimationGraph* graph() const { return m_Graph.get(); }

    // Finds the bone of every track again (the object itself or its first descendant of that name).
    // A newly found bone's current local pose becomes its rest pose; one bound before keeps its own.
    // Bones that are missing are warned about once and skipped.
    void Rebind();
    bool isBound() const { return m_Bound; }
    int boneCount() const { return static_cast<int>(m_Bones.size()); }
    GameObject* FindBone(std::string_view name) const;

    // Parameters. A name the graph does not declare is ignored with one warning per name; so is a
    // value that is not finite.
    int ParameterIndex(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    void SetFloat(int parameter, float value);
    float GetFloat(std::string_view name) const;
    float GetFloat(int parameter) const;

    // States. A layer of -1 means the first layer holding the state; a state missing from the layer
    // is ignored with one warning per name.
    bool HasState(std::string_view name) const;
    bool HasState(std::string_view name, int layer) const;
    // Switches at once, ending any transition on that layer.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
    // Blends into the state over normalizedTransitionDuration x the target state's length, the target
    // starting at normalizedTimeOffset. A cross-fade into the state the layer is already heading for
    // keeps the running transition; one that interrupts a transition fades from the pose of the moment.
    // A duration of 0 (or less) is a Play.
    void CrossFade(std::string_view state, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = 0.0f);
    // The state a layer is in (during a transition: the one it leaves) and the one it is heading for.
    StateInfo GetCurrentState(int layer) const;
    StateInfo GetNextState(int layer) const;
    bool IsInTransition(int layer) const;

    int layerCount() const { return static_cast<int>(m_Layers.size()); }
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;

    void Update() override;
    // Advances by deltaTime x speed and writes the pose (Update does this with the frame's game time).
    void Evaluate(float deltaTime);

private:
    struct Slot {
        int state = -1;
        double time = 0.0;  // normalised
    };
    struct LayerState {
        Slot current, next;
        bool inTransition = false;
        bool fromSnapshot = false;  // the transition leaves a frozen pose, not `current`
        float duration = 0.0f;      // seconds
        float elapsed = 0.0f;
        float weight = 1.0f;
    };
    // A pose per bone with how much of it is covered (0: not animated).
    struct Pose {
        std::vector<glm::vec3> position;
        std::vector<glm::quat> rotation;
        std::vector<float> positionWeight;
        std::vector<float> rotationWeight;
        void Resize(size_t bones);
        void Clear();
    };
    struct Warned {
        char kind;
        int id;
        std::string name;
    };

    bool ResolveState(std::string_view state, int layer, int& outLayer, int& outState, const char* call);
    void EvaluateLayer(int layer, float step);
    void AddClips(std::span<const AnimationGraph::ClipWeight> clips, double normalizedTime, float factor,
                  Pose& into) const;
    void AddPose(const Pose& source, float factor, Pose& into) const;
    void Compose();
    // True the first time a (kind, id, name) is seen: callers log then.
    bool FirstWarning(char kind, int id, std::string_view name) const;

    std::shared_ptr<const AnimationGraph> m_Graph;
    std::vector<float> m_Parameters;
    std::vector<LayerState> m_Layers;

    bool m_Bound = false;
    std::vector<std::string> m_BoneNames;
    std::vector<Ref<GameObject>> m_Bones;
    std::vector<int> m_ClipTrackOffset;  // per graph clip: where its tracks start in m_TrackBones
    std::vector<int> m_TrackBones;       // bone index of every track of every clip
    std::vector<glm::vec3> m_RestPosition;
    std::vector<glm::quat> m_RestRotation;
    std::vector<bool> m_AnimatesPosition;  // per bone: some clip of the graph has keys of that kind
    std::vector<bool> m_AnimatesRotation;
    std::vector<Pose> m_LayerPoses;
    std::vector<Pose> m_Snapshots;
    Pose m_Final;
    std::vector<AnimationGraph::ClipWeight> m_CurrentClips, m_NextClips;

    mutable std::vector<Warned> m_Warned;
};

}  // namespace engine
