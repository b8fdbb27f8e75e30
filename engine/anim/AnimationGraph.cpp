// Building an AnimationGraph and weighing its blend trees; weighing allocates nothing.
#include "engine/anim/AnimationGraph.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

// Builds flat tables of parameters, layers, states, clips and motions, linked by int indices, and
// turns a motion plus parameter values into a list of weighted clips. The Add functions append and
// hand back indices, which stay valid because entries are never removed. A motion must exist
// before a tree can refer to it, so children have lower ids than their tree and the recursion in
// Collect ends. Bad input is logged and then replaced, dropped or refused. CollectClips and
// StateLength both go through Collect, which reads the tables without changing them.
int AnimationGraph::AddParameter(std::string_view name, float defaultValue) {
    if (!std::isfinite(defaultValue)) {
        Log::Error("AnimationGraph: parameter '{}' default {} is not finite, 0 used", name, defaultValue);
        defaultValue = 0.0f;
    }
    const int existing = FindParameter(name);
    if (existing >= 0) {
        m_Parameters[static_cast<size_t>(existing)].defaultValue = defaultValue;
        return existing;
    }
    m_Parameters.push_back(Parameter{std::string(name), defaultValue});
    return parameterCount() - 1;
}

int AnimationGraph::AddLayer(std::string name, float weight) {
    if (!std::isfinite(weight)) {
        Log::Error("AnimationGraph: layer '{}' weight {} is not finite, 1 used", name, weight);
        weight = 1.0f;
    }
    // The -1 means no default state yet; AddState replaces it with the first state added. The
    // weight is finite by now, so the clamp gives a value in 0 to 1, for example 1 for 1.5.
    m_Layers.push_back(Layer{std::move(name), std::clamp(weight, 0.0f, 1.0f), -1, {}});
    return layerCount() - 1;
}

AnimationGraph::MotionId AnimationGraph::AddClip(std::shared_ptr<const AnimationClip> clip) {
    if (!clip) {
        Log::Error("AnimationGraph: a null clip was added; the motion is empty");
        return kNoMotion;
    }
    // Compares clip pointers, not contents, so two separately loaded copies of one animation
    // become two motions. Blend trees have clip -1 and are passed over.
    for (size_t m = 0; m < m_Motions.size(); ++m) {
        const int c = m_Motions[m].clip;
        if (c >= 0 && m_Clips[static_cast<size_t>(c)] == clip) {
            return static_cast<MotionId>(m);
        }
    }
    m_Clips.push_back(std::move(clip));
    m_Motions.push_back(Motion{static_cast<int>(m_Clips.size()) - 1, -1, 0, 0, 1});
    m_MaxLeafCount = std::max(m_MaxLeafCount, 1);
    return motionCount() - 1;
}

AnimationGraph::MotionId AnimationGraph::AddBlendTree(std::string_view parameter,
                                                      std::span<const BlendChild> children) {
    std::vector<BlendChild> kept;
    kept.reserve(children.size());
    for (const BlendChild& child : children) {
        // A NaN threshold would break the ordering that the sort below and the search in Collect
        // depend on. A child with kNoMotion is kept: it takes its share of the weight but yields
        // no clip.
        if (!std::isfinite(child.threshold)) {
            Log::Error("AnimationGraph: blend tree over '{}' drops a child with threshold {}", parameter,
                       child.threshold);
        } else if (child.motion != kNoMotion && (child.motion < 0 || child.motion >= motionCount())) {
            Log::Error(
                "AnimationGraph: blend tree over '{}' drops child motion {}, not a motion of this graph",
                parameter, child.motion);
        } else {
            kept.push_back(child);
        }
    }
    // Insertion sort: stable (equal thresholds keep their order) and the lists are short.
    for (size_t i = 1; i < kept.size(); ++i) {
        // Thresholds 2, 0, 1 become 0, 2, 1 in the first round and 0, 1, 2 in the second.
        for (size_t k = i; k > 0 && kept[k].threshold < kept[k - 1].threshold; --k) {
            std::swap(kept[k], kept[k - 1]);
        }
    }
    Motion tree;
    const int declared = FindParameter(parameter);
    // A declared parameter is used as it is, since AddParameter would reset its default to 0.
    tree.parameter = declared >= 0 ? declared : AddParameter(parameter, 0.0f);
    // The children of a tree lie side by side in m_Children, and Collect walks them as a plain
    // array from this index on.
    tree.firstChild = static_cast<int>(m_Children.size());
    tree.childCount = static_cast<int>(kept.size());
    for (const BlendChild& child : kept) {
        // Sums the leaves of all children although fewer may blend at once, which makes it an
        // upper bound for buffer sizes. Two clips and a nested tree of three clips count 5.
        tree.leafCount +=
            child.motion == kNoMotion ? 0 : m_Motions[static_cast<size_t>(child.motion)].leafCount;
        m_Children.push_back(child);
    }
    m_Motions.push_back(tree);
    m_MaxLeafCount = std::max(m_MaxLeafCount, tree.leafCount);
    return motionCount() - 1;
}

bool AnimationGraph::ValidLayer(int layer, std::string_view what) const {
    if (layer < 0 || layer >= layerCount()) {
        Log::Error("AnimationGraph: {}: no layer {} (the graph has {})", what, layer, layerCount());
        return false;
    }
    return true;
}

int AnimationGraph::AddState(int layer, std::string name, MotionId motion, float speed) {
    if (!ValidLayer(layer, "state '" + name + "'")) {
        return -1;
    }
    Layer& l = m_Layers[static_cast<size_t>(layer)];
    // Names must be unique within a layer because FindState returns the first match. Another layer
    // may use the same name.
    if (FindState(layer, name) >= 0) {
        Log::Error("AnimationGraph: layer '{}' already holds a state '{}'", l.name, name);
        return -1;
    }
    if (motion != kNoMotion && (motion < 0 || motion >= motionCount())) {
        Log::Error("AnimationGraph: state '{}' names motion {}, not a motion of this graph; it is empty",
                   name, motion);
        motion = kNoMotion;
    }
    if (!std::isfinite(speed)) {
        Log::Error("AnimationGraph: state '{}' speed {} is not finite, 1 used", name, speed);
        speed = 1.0f;
    }
    l.states.push_back(State{std::move(name), motion, speed});
    const int index = static_cast<int>(l.states.size()) - 1;
    if (l.defaultState < 0) {
        l.defaultState = index;
    }
    return index;
}

void AnimationGraph::SetDefaultState(int layer, int state) {
    if (!ValidLayer(layer, "default state")) {
        return;
    }
    Layer& l = m_Layers[static_cast<size_t>(layer)];
    if (state < 0 || state >= static_cast<int>(l.states.size())) {
        Log::Error("AnimationGraph: layer '{}' has no state {} to start in", l.name, state);
        return;
    }
    l.defaultState = state;
}

int AnimationGraph::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < m_Parameters.size(); ++i) {
        if (m_Parameters[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int AnimationGraph::FindState(int layer, std::string_view name) const {
    // Fails without a log, so a caller can pass on a layer it could not resolve and check only the
    // result.
    if (layer < 0 || layer >= layerCount()) {
        return -1;
    }
    const std::vector<State>& states = m_Layers[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int AnimationGraph::FindStateLayer(std::string_view name) const {
    for (int l = 0; l < layerCount(); ++l) {
        if (FindState(l, name) >= 0) {
            return l;
        }
    }
    return -1;
}

int AnimationGraph::CollectClips(MotionId motion, float weight, std::span<const float> parameters,
                                 std::span<ClipWeight> out, float& length) const {
    return Collect(motion, weight, parameters, out, 0, length);
}

// Splits the weight at each tree between the two children around the parameter value and passes
// the running count along, so clips land one after another in `out`. The weights written add up to
// the weight passed in, up to rounding, unless a branch is empty or `out` is full. A clip reached
// through two branches gets two entries.
int AnimationGraph::Collect(MotionId motion, float weight, std::span<const float> parameters,
                            std::span<ClipWeight> out, int count, float& length) const {
    // The negated comparison also turns away a NaN weight.
    if (motion < 0 || motion >= motionCount() || !(weight > 0.0f)) {
        return count;
    }
    const Motion& m = m_Motions[static_cast<size_t>(motion)];
    if (m.clip >= 0) {
        if (count < static_cast<int>(out.size())) {
            out[static_cast<size_t>(count++)] = ClipWeight{m.clip, weight};
            // Added only for a clip that got a slot, so `length` divided by the summed weights is
            // still a mean of the listed clips when `out` is full.
            length += weight * m_Clips[static_cast<size_t>(m.clip)]->length();
        }
        return count;
    }
    // Reading children[0] and end[-1] below needs at least one child; a tree whose children were
    // all dropped has none.
    if (m.childCount == 0) {
        return count;
    }
    const BlendChild* children = m_Children.data() + m.firstChild;
    const size_t p = static_cast<size_t>(m.parameter);
    // A parameter added after the caller copied its values has no entry in the span, so its
    // default is used.
    const float value = p < parameters.size() ? parameters[p] : m_Parameters[p].defaultValue;
    const BlendChild* end = children + m.childCount;
    if (!(value > children[0].threshold)) {  // also a NaN
        return Collect(children[0].motion, weight, parameters, out, count, length);
    }
    if (value >= end[-1].threshold) {
        return Collect(end[-1].motion, weight, parameters, out, count, length);
    }
    // children[0].threshold < value < last threshold: a child after value exists and is not the first.
    const BlendChild* above =
        std::upper_bound(children, end, value, [](float v, const BlendChild& c) { return v < c.threshold; });
    // The threshold above is strictly greater than the value and the one below is not, so the
    // divisor cannot be 0 even with equal thresholds. For 0, 1, 1, 2 and a value of 1, `below` is
    // the second 1 and s is 0.
    const BlendChild* below = above - 1;
    // Thresholds 0 and 2 with a value of 0.5 give s = 0.25: the lower child gets 0.75 of the
    // weight and the upper one 0.25.
    const float s = (value - below->threshold) / (above->threshold - below->threshold);
    count = Collect(below->motion, weight * (1.0f - s), parameters, out, count, length);
    return Collect(above->motion, weight * s, parameters, out, count, length);
}

float AnimationGraph::StateLength(int layer, int state, std::span<const float> parameters) const {
    if (layer < 0 || layer >= layerCount()) {
        return 0.0f;
    }
    const std::vector<State>& states = m_Layers[static_cast<size_t>(layer)].states;
    if (state < 0 || state >= static_cast<int>(states.size())) {
        return 0.0f;
    }
    const MotionId motion = states[static_cast<size_t>(state)].motion;
    if (motion == kNoMotion) {
        return kEmptyStateLength;
    }
    // Weighs without keeping the clips: a few slots on the stack suffice for the blend of one state,
    // since a 1-D tree blends at most two children at each level.
    ClipWeight scratch[64];
    float length = 0.0f;
    float total = 0.0f;
    const int n = Collect(motion, 1.0f, parameters, scratch, 0, length);
    for (int i = 0; i < n; ++i) {
        total += scratch[i].weight;
    }
    // Clips of 1 s at 0.75 and 2 s at 0.25 give 1.25 s. A tree that yields no clip has a total of
    // 0 and counts like an empty state.
    return total > 0.0f ? length / total : kEmptyStateLength;
}

}  // namespace engine
