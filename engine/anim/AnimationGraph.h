// AnimationGraph: the shared, immutable-once-built description an Animator plays: float parameters,
// layers of named states, and the motions of those states (clips and 1-D blend trees, nestable).
// One graph may serve many animators; each animator keeps its own parameters, times and weights.
#pragma once

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

class AnimationGraph {
public:
    // Index of a motion in the graph; kNoMotion is an empty motion that animates nothing.
    using MotionId = int;
    static constexpr MotionId kNoMotion = -1;
    // Empty states have no clip to measure; transitions into them count them this long (seconds).
    static constexpr float kEmptyStateLength = 1.0f;

    struct Parameter {
        std::string name;
        float defaultValue = 0.0f;
    };
    struct BlendChild {
        float threshold = 0.0f;
        MotionId motion = kNoMotion;
    };
    // A clip (clip >= 0) or a 1-D blend tree over a parameter (children, sorted by threshold).
    struct Motion {
        int clip = -1;
        int parameter = -1;
        int firstChild = 0;
        int childCount = 0;
        int leafCount = 0;  // clips reachable from here: the most this motion can blend at once
    };
    struct State {
        std::string name;
        MotionId motion = kNoMotion;
        float speed = 1.0f;  // multiplies the animator's speed for this state
    };
    struct Layer {
        std::string name;
        float weight = 1.0f;
        int defaultState = -1;  // the first state added, unless set
        std::vector<State> states;
    };
    // One clip of a motion at the weight it has for the current parameters.
    struct ClipWeight {
        int clip = -1;
        float weight = 0.0f;
    };

    // A parameter declared again keeps its index and takes the new default.
    int AddParameter(std::string_view name, float defaultValue = 0.0f);
    int AddLayer(std::string name, float weight = 1.0f);
    // The same clip added twice is one motion. A null clip is an error (logged) and gives kNoMotion.
    MotionId AddClip(std::shared_ptr<const AnimationClip> clip);
    // A 1-D blend tree over a parameter (declared with default 0 if it is new). Children are motions
    // added before, so trees nest without cycles; a child that is not a motion of this graph or has
    // a threshold that is not finite is dropped with an error.
    MotionId AddBlendTree(std::string_view parameter, std::span<const BlendChild> children);
    MotionId AddBlendTree(std::string_view parameter, std::initializer_list<BlendChild> children) {
        return AddBlendTree(parameter, std::span<const BlendChild>(children.begin(), children.size()));
    }
    // Returns the state's index in its layer, or -1 with an error for a layer that does not exist or
    // a name the layer already holds.
    int AddState(int layer, std::string name, MotionId motion = kNoMotion, float speed = 1.0f);
    void SetDefaultState(int layer, int state);

    int parameterCount() const { return static_cast<int>(m_Parameters.size()); }
    const Parameter& parameter(int index) const { return m_Parameters[static_cast<size_t>(index)]; }
    int FindParameter(std::string_view name) const;

    int layerCount() const { return static_cast<int>(m_Layers.size()); }
    const Layer& layer(int index) const { return m_Layers[static_cast<size_t>(index)]; }
    // The state's index in the layer, or -1.
    int FindState(int layer, std::string_view name) const;
    // The first layer (lowest index) that holds a state of this name, or -1.
    int FindStateLayer(std::string_view name) const;

    const std::vector<std::shared_ptr<const AnimationClip>>& clips() const { return m_Clips; }
    const AnimationClip& clip(int index) const { return *m_Clips[static_cast<size_t>(index)]; }
    int motionCount() const { return static_cast<int>(m_Motions.size()); }
    const Motion& motion(MotionId id) const { return m_Motions[static_cast<size_t>(id)]; }
    // The most clips any one motion of the graph blends at once.
    int maxLeafCount() const { return m_MaxLeafCount; }

    // Appends the clips of a motion with their weights (scaled by `weight`; clips of weight 0 are
    // left out) for the given parameter values (indexed like the graph's parameters). Writes at most
    // out.size() entries and returns how many it wrote; adds the weighted clip lengths to `length`.
    int CollectClips(MotionId motion, float weight, std::span<const float> parameters,
                     std::span<ClipWeight> out, float& length) const;
    // Length in seconds of a state's motion for the given parameters: a tree's is the weighted mean
    // of its clips; an empty state's is kEmptyStateLength.
    float StateLength(int layer, int state, std::span<const float> parameters) const;

private:
    int Collect(MotionId motion, float weight, std::span<const float> parameters, std::span<ClipWeight> out,
                int count, float& length) const;
    bool ValidLayer(int layer, std::string_view what) const;

    std::vector<Parameter> m_Parameters;
    std::vector<Layer> m_Layers;
    std::vector<std::shared_ptr<const AnimationClip>> m_Clips;
    std::vector<Motion> m_Motions;
    std::vector<BlendChild> m_Children;
    int m_MaxLeafCount = 0;
};

}  // namespace engine
