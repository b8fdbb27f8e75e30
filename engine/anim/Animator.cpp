// Animator: layer times, transitions, blend-tree weighing and pose blending into the bone transforms.
// Once bound, an evaluation only reads and writes buffers sized at bind time.
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// Plays an AnimationGraph on a hierarchy of bones: an evaluation advances the state times of each
// layer, blends the weighted clips into one pose per layer, stacks those over the rest pose and
// writes the bone transforms. Play, CrossFade and the setters change layer state and parameters,
// which show at the next evaluation. SetGraph resets that state and clears m_Bound, so Evaluate
// calls Rebind to map clip tracks to bones by name before EvaluateLayer and Compose run. Poses
// carry a weight per bone and channel, so whatever a layer does not cover shows the layers below.
float Finite(float v, float otherwise) {
    return std::isfinite(v) ? v : otherwise;
}

// Folds q into a running weighted blend by slerp, so two rotations blend uniformly in angle (a
// transition halfway is halfway in angle) and more of them come out close to their weighted mean.
void AddRotation(glm::quat& blend, float& blendWeight, const glm::quat& q, float weight) {
    const float total = blendWeight + weight;
    // The newcomer turns the blend by its share of the weight so far: weights 0.5, 0.25 and 0.25
    // slerp by 1/3 and then by 1/4. The first rotation is copied, because the zero quaternion left
    // by Clear is no rotation to slerp from.
    blend = blendWeight > 0.0f ? glm::slerp(blend, q, weight / total) : q;
    blendWeight = total;
}

// Transitions end when their time is reached within this much, so one of 1 s ends after 50 steps of
// 0.02 s although the float sum of those steps falls a hair short.
constexpr float kTransitionSlack = 1e-4f;

}  // namespace

// Weight 0 marks a channel that nothing covers; the zero values under it are placeholders, and
// readers check the weight first.
void Animator::Pose::Resize(size_t bones) {
    position.assign(bones, glm::vec3(0.0f));
    rotation.assign(bones, glm::quat(0.0f, 0.0f, 0.0f, 0.0f));
    positionWeight.assign(bones, 0.0f);
    rotationWeight.assign(bones, 0.0f);
}

// Keeps the size and storage of the buffers, so clearing at every evaluation allocates nothing.
void Animator::Pose::Clear() {
    std::fill(position.begin(), position.end(), glm::vec3(0.0f));
    std::fill(rotation.begin(), rotation.end(), glm::quat(0.0f, 0.0f, 0.0f, 0.0f));
    std::fill(positionWeight.begin(), positionWeight.end(), 0.0f);
    std::fill(rotationWeight.begin(), rotationWeight.end(), 0.0f);
}

Animator::Animator(std::shared_ptr<const AnimationGraph> graph) {
    SetGraph(std::move(graph));
}

void Animator::SetGraph(std::shared_ptr<const AnimationGraph> graph) {
    m_Graph = std::move(graph);
    // The bone tables and poses still belong to the old graph until Rebind runs. The bones and
    // their rest poses are left in place here because Rebind looks up known bones in them.
    m_Bound = false;
    m_Warned.clear();
    m_Parameters.clear();
    m_Layers.clear();
    if (!m_Graph) {
        return;
    }
    for (int p = 0; p < m_Graph->parameterCount(); ++p) {
        m_Parameters.push_back(m_Graph->parameter(p).defaultValue);
    }
    for (int l = 0; l < m_Graph->layerCount(); ++l) {
        LayerState layer;
        layer.current.state = m_Graph->layer(l).defaultState;
        layer.weight = m_Graph->layer(l).weight;
        m_Layers.push_back(layer);
    }
    // Sized for the largest motion of the graph, so weighing has room for its clips without
    // growing the lists.
    const size_t leaves = static_cast<size_t>(std::max(m_Graph->maxLeafCount(), 1));
    m_CurrentClips.assign(leaves, {});
    m_NextClips.assign(leaves, {});
}

void Animator::Rebind() {
    // A bone bound before keeps the rest pose it had then, not the pose last written to it.
    std::vector<Ref<GameObject>> oldBones = std::move(m_Bones);
    std::vector<glm::vec3> oldPositions = std::move(m_RestPosition);
    std::vector<glm::quat> oldRotations = std::move(m_RestRotation);
    m_Bound = false;
    m_BoneNames.clear();
    m_Bones.clear();
    m_ClipTrackOffset.clear();
    m_TrackBones.clear();
    m_RestPosition.clear();
    m_RestRotation.clear();
    m_AnimatesPosition.clear();
    m_AnimatesRotation.clear();
    if (!m_Graph) {
        return;
    }
    for (const auto& clip : m_Graph->clips()) {
        // The tracks of all clips share one array, and offset plus track index gives the entry.
        // Clips with 3 and 2 tracks get offsets 0 and 3, so track 1 of the second clip is
        // m_TrackBones[4].
        m_ClipTrackOffset.push_back(static_cast<int>(m_TrackBones.size()));
        for (const AnimationClip::Track& track : clip->tracks()) {
            const auto known = std::find(m_BoneNames.begin(), m_BoneNames.end(), track.bone);
            // For a new name `known` is the end, so the difference equals the list size, which is
            // the index the push_back below gives it. `known` must not be used after that
            // push_back, which may invalidate it.
            const size_t bone = static_cast<size_t>(known - m_BoneNames.begin());
            m_TrackBones.push_back(static_cast<int>(bone));
            if (known == m_BoneNames.end()) {
                m_BoneNames.push_back(track.bone);
                m_AnimatesPosition.push_back(false);
                m_AnimatesRotation.push_back(false);
            }
            // One track with keys is enough to mark a channel. Compose writes only marked
            // channels, so a position that no clip animates stays under the control of other code.
            m_AnimatesPosition[bone] = m_AnimatesPosition[bone] || !track.positions.empty();
            m_AnimatesRotation[bone] = m_AnimatesRotation[bone] || !track.rotations.empty();
        }
    }
    GameObject& root = gameObject();
    for (const std::string& name : m_BoneNames) {
        // The animator's own object can be a bone too, and its name wins over an equal name below
        // it.
        GameObject* bone = name == root.name() ? &root : root.FindDeep(name);
        if (bone == nullptr && FirstWarning('B', 0, name)) {
            Log::Warning("Animator on '{}': no bone named '{}' below it; its tracks are skipped", root.name(),
                         name);
        }
        // A missing bone still gets an entry, which keeps m_Bones parallel to m_BoneNames and the
        // indices in m_TrackBones valid.
        m_Bones.emplace_back(bone);
        // Looks up the object rather than the name or index, since a new graph may list the same
        // bones in another order. A missing bone skips the search so that it cannot match an empty
        // old entry.
        const auto before = bone ? std::find(oldBones.begin(), oldBones.end(), bone) : oldBones.end();
        if (before != oldBones.end()) {
            const size_t b = static_cast<size_t>(before - oldBones.begin());
            m_RestPosition.push_back(oldPositions[b]);
            m_RestRotation.push_back(oldRotations[b]);
        } else {
            m_RestPosition.push_back(bone ? bone->transform().localPosition : glm::vec3(0.0f));
            m_RestRotation.push_back(bone ? bone->transform().localRotation
                                          : glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
    }
    const size_t bones = m_BoneNames.size();
    // Each pose has the same number of bones, so the copy CrossFade makes from layer pose to
    // snapshot fits the storage already there.
    m_LayerPoses.resize(m_Layers.size());
    m_Snapshots.resize(m_Layers.size());
    for (size_t l = 0; l < m_Layers.size(); ++l) {
        m_LayerPoses[l].Resize(bones);
        m_Snapshots[l].Resize(bones);
    }
    m_Final.Resize(bones);
    m_Bound = true;
}

GameObject* Animator::FindBone(std::string_view name) const {
    // The list is empty until the first Rebind, so a search before that gives null.
    for (size_t b = 0; b < m_BoneNames.size(); ++b) {
        if (m_BoneNames[b] == name) {
            return m_Bones[b].Get();
        }
    }
    return nullptr;
}

// Returns true once for each combination of kind, id and name until SetGraph clears the list, so a
// mistake repeated every frame is logged once. The kind letter keeps parameter number 1 apart from
// layer 1.
bool Animator::FirstWarning(char kind, int id, std::string_view name) const {
    for (const Warned& w : m_Warned) {
        if (w.kind == kind && w.id == id && w.name == name) {
            return false;
        }
    }
    m_Warned.push_back(Warned{kind, id, std::string(name)});
    return true;
}

int Animator::ParameterIndex(std::string_view name) const {
    return m_Graph ? m_Graph->FindParameter(name) : -1;
}

void Animator::SetFloat(std::string_view name, float value) {
    const int index = ParameterIndex(name);
    if (index < 0) {
        if (FirstWarning('P', 0, name)) {
            Log::Warning("Animator on '{}': no parameter '{}'; SetFloat ignored", gameObject().name(), name);
        }
        return;
    }
    SetFloat(index, value);
}

void Animator::SetFloat(int parameter, float value) {
    // Checks the values copied in SetGraph, not the graph itself: a parameter added to the graph
    // later has no slot here until SetGraph runs again.
    if (parameter < 0 || parameter >= static_cast<int>(m_Parameters.size())) {
        if (FirstWarning('I', parameter, {})) {
            Log::Warning("Animator on '{}': no parameter number {}; SetFloat ignored", gameObject().name(),
                         parameter);
        }
        return;
    }
    // The previous value stays in place, so blend trees are weighed with finite parameters only.
    if (!std::isfinite(value)) {
        if (FirstWarning('V', parameter, {})) {
            Log::Warning("Animator on '{}': parameter '{}' set to {}, ignored", gameObject().name(),
                         m_Graph->parameter(parameter).name, value);
        }
        return;
    }
    m_Parameters[static_cast<size_t>(parameter)] = value;
}

float Animator::GetFloat(std::string_view name) const {
    const int index = ParameterIndex(name);
    if (index < 0) {
        if (FirstWarning('P', 0, name)) {
            Log::Warning("Animator on '{}': no parameter '{}'; GetFloat reads 0", gameObject().name(), name);
        }
        return 0.0f;
    }
    return GetFloat(index);
}

float Animator::GetFloat(int parameter) const {
    if (parameter < 0 || parameter >= static_cast<int>(m_Parameters.size())) {
        return 0.0f;
    }
    return m_Parameters[static_cast<size_t>(parameter)];
}

bool Animator::HasState(std::string_view name) const {
    return m_Graph && m_Graph->FindStateLayer(name) >= 0;
}

bool Animator::HasState(std::string_view name, int layer) const {
    return m_Graph && m_Graph->FindState(layer, name) >= 0;
}

// Turns a state name and a layer, or -1 for the first layer that holds the state, into two
// indices. They may be used as indices only when the result is true; after a failure either can be
// -1.
bool Animator::ResolveState(std::string_view state, int layer, int& outLayer, int& outState,
                            const char* call) {
    outLayer = layer;
    if (m_Graph && layer == -1) {
        outLayer = m_Graph->FindStateLayer(state);
    }
    // FindState gives -1 for a layer out of range too, so the one check below covers a bad layer
    // as well as a missing state.
    outState = m_Graph ? m_Graph->FindState(outLayer, state) : -1;
    if (outState >= 0) {
        return true;
    }
    // The key leaves out `call`, so a state missing in Play is not logged again when CrossFade
    // asks for it on the same layer argument.
    if (FirstWarning('S', layer, state)) {
        if (layer == -1) {
            Log::Warning("Animator on '{}': {}: no state '{}'", gameObject().name(), call, state);
        } else {
            Log::Warning("Animator on '{}': {}: no state '{}' on layer {}", gameObject().name(), call, state,
                         layer);
        }
    }
    return false;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    int l = 0;
    int s = 0;
    if (!ResolveState(state, layer, l, s, "Play")) {
        return;
    }
    LayerState& ls = m_Layers[static_cast<size_t>(l)];
    // Time counts in plays of the motion, so 0.5 starts halfway through. Resetting the next slot
    // and both flags drops a running transition along with its snapshot.
    ls.current = Slot{s, Finite(normalizedTime, 0.0f)};
    ls.next = Slot{};
    ls.inTransition = false;
    ls.fromSnapshot = false;
}

void Animator::CrossFade(std::string_view state, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
    int l = 0;
    int s = 0;
    if (!ResolveState(state, layer, l, s, "CrossFade")) {
        return;
    }
    LayerState& ls = m_Layers[static_cast<size_t>(l)];
    // Asking again for the state already being faded in changes nothing, so a caller may repeat
    // the request every frame without restarting the fade.
    if (ls.inTransition && ls.next.state == s) {
        return;
    }
    const float fraction = Finite(normalizedTransitionDuration, 0.0f);
    // The length is taken at the current parameters and fixed for the whole fade: 0.25 of a 2 s
    // state is 0.5 s. The speed of the state does not enter.
    const float duration = fraction > 0.0f ? fraction * m_Graph->StateLength(l, s, m_Parameters) : 0.0f;
    // Without a positive duration the change is a cut. This also keeps a duration of 0 away from
    // the division in EvaluateLayer. The resolved `l` is passed on, so Play searches the same
    // layer.
    if (!(duration > 0.0f)) {
        Play(state, l, normalizedTimeOffset);
        return;
    }
    if (ls.inTransition) {
        // Fade from what the layer showed last; before any evaluation there is no such pose, and the
        // state it was heading for is the best stand-in.
        ls.fromSnapshot = m_Bound;
        if (m_Bound) {
            // Must be a copy, because EvaluateLayer clears and refills the layer pose at each
            // evaluation while the snapshot has to hold still for the whole fade.
            m_Snapshots[static_cast<size_t>(l)] = m_LayerPoses[static_cast<size_t>(l)];
        }
        // With a snapshot this slot only tells GetCurrentState which state is being left; its time
        // stands still and its clips are not weighed. Without one it is the source of the fade.
        ls.current = ls.next;
    }
    ls.next = Slot{s, Finite(normalizedTimeOffset, 0.0f)};
    ls.inTransition = true;
    ls.duration = duration;
    ls.elapsed = 0.0f;
}

Animator::StateInfo Animator::GetCurrentState(int layer) const {
    StateInfo info;
    if (!m_Graph || layer < 0 || layer >= layerCount()) {
        return info;
    }
    const Slot& slot = m_Layers[static_cast<size_t>(layer)].current;
    info.layer = layer;
    // A layer without states keeps its slot at -1, and the info then carries only the layer.
    if (slot.state >= 0) {
        info.state = slot.state;
        info.name = m_Graph->layer(layer).states[static_cast<size_t>(slot.state)].name;
        info.normalizedTime = static_cast<float>(slot.time);
        info.length = m_Graph->StateLength(layer, slot.state, m_Parameters);
    }
    return info;
}

Animator::StateInfo Animator::GetNextState(int layer) const {
    StateInfo info;
    // This covers the layer range as well. During a transition the next slot holds a state that
    // CrossFade has resolved, so the lookup below needs no further check.
    if (!IsInTransition(layer)) {
        return info;
    }
    const Slot& slot = m_Layers[static_cast<size_t>(layer)].next;
    info.layer = layer;
    info.state = slot.state;
    info.name = m_Graph->layer(layer).states[static_cast<size_t>(slot.state)].name;
    info.normalizedTime = static_cast<float>(slot.time);
    info.length = m_Graph->StateLength(layer, slot.state, m_Parameters);
    return info;
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && m_Layers[static_cast<size_t>(layer)].inTransition;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= layerCount()) {
        if (FirstWarning('L', layer, {})) {
            Log::Warning("Animator on '{}': no layer {}; SetLayerWeight ignored", gameObject().name(), layer);
        }
        return;
    }
    // Finite comes first because clamp would let a NaN through. An infinite weight becomes 0, not
    // 1.
    m_Layers[static_cast<size_t>(layer)].weight = std::clamp(Finite(weight, 0.0f), 0.0f, 1.0f);
}

float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < layerCount() ? m_Layers[static_cast<size_t>(layer)].weight : 0.0f;
}

void Animator::Update() {
    Evaluate(Time::deltaTime());
}

void Animator::Evaluate(float deltaTime) {
    if (!m_Graph || !isActiveAndEnabled()) {
        return;
    }
    // Binding waits for the first evaluation, so the bones have to exist by then; a bone added
    // later is picked up only by another Rebind.
    if (!m_Bound) {
        Rebind();
    }
    const float step = Finite(deltaTime, 0.0f) * Finite(speed, 0.0f);
    for (int l = 0; l < layerCount(); ++l) {
        EvaluateLayer(l, step);
    }
    Compose();
}

void Animator::EvaluateLayer(int layer, float step) {
    LayerState& ls = m_Layers[static_cast<size_t>(layer)];
    const AnimationGraph::Layer& def = m_Graph->layer(layer);
    // Weigh the clips first: the parameters of this frame decide how fast a blend tree runs.
    auto gather = [&](const Slot& slot, std::vector<AnimationGraph::ClipWeight>& out, double& rate) {
        // gather returns how many entries of `out` are valid; those behind them are left over from
        // earlier evaluations and must not be read. `rate` is in plays per second.
        rate = 0.0;
        if (slot.state < 0) {
            return 0;
        }
        const AnimationGraph::State& state = def.states[static_cast<size_t>(slot.state)];
        float length = 0.0f;
        const int n = m_Graph->CollectClips(state.motion, 1.0f, m_Parameters, out, length);
        float total = 0.0f;
        for (int i = 0; i < n; ++i) {
            total += out[static_cast<size_t>(i)].weight;
        }
        const float meanLength = total > 0.0f ? length / total : AnimationGraph::kEmptyStateLength;
        // Clips of 1 s and 2 s at equal weight have a mean of 1.5 s, so speed 1 gives about 0.667
        // plays per second. All clips of the state share that one normalized time, which keeps
        // loops of different length in step. A motion of almost no length stands still instead of
        // dividing by nearly 0.
        rate = meanLength > 1e-6f ? static_cast<double>(state.speed) / meanLength : 0.0;
        return n;
    };
    double currentRate = 0.0;
    double nextRate = 0.0;
    int currentCount = ls.fromSnapshot ? 0 : gather(ls.current, m_CurrentClips, currentRate);
    const int nextCount = ls.inTransition ? gather(ls.next, m_NextClips, nextRate) : 0;

    if (!ls.fromSnapshot) {
        ls.current.time += step * currentRate;
    }
    if (ls.inTransition) {
        ls.next.time += step * nextRate;
        // Takes the absolute step, so a fade also finishes when the animation runs backwards. At a
        // step of 0 it stands still.
        ls.elapsed += std::fabs(step);
        if (ls.elapsed >= ls.duration - kTransitionSlack) {
            ls.current = ls.next;
            ls.next = Slot{};
            ls.inTransition = false;
            ls.fromSnapshot = false;
            // The weights of the new current state were gathered into m_NextClips, and swapping
            // puts them where `current` looks without weighing again. The span over m_CurrentClips
            // must therefore be made after this point.
            std::swap(m_CurrentClips, m_NextClips);
            currentCount = nextCount;
        }
    }

    Pose& pose = m_LayerPoses[static_cast<size_t>(layer)];
    pose.Clear();
    const std::span<const AnimationGraph::ClipWeight> current(m_CurrentClips.data(),
                                                              static_cast<size_t>(currentCount));
    if (ls.inTransition) {
        // CrossFade starts a transition only with a duration above 0, so the division holds. After
        // 0.1 s of a 0.4 s fade the target has weight 0.25 and the source 0.75.
        const float w = std::clamp(ls.elapsed / ls.duration, 0.0f, 1.0f);
        if (ls.fromSnapshot) {
            AddPose(m_Snapshots[static_cast<size_t>(layer)], 1.0f - w, pose);
        } else {
            AddClips(current, ls.current.time, 1.0f - w, pose);
        }
        AddClips(
            std::span<const AnimationGraph::ClipWeight>(m_NextClips.data(), static_cast<size_t>(nextCount)),
            ls.next.time, w, pose);
    } else {
        AddClips(current, ls.current.time, 1.0f, pose);
    }
    // Positions were summed times their weight and need dividing; rotations were blended by slerp
    // and only need unit length. The weights stay as they are because Compose reads them as
    // coverage: a bone that only the target animates, at w = 0.25, has its full position here and
    // coverage 0.25.
    for (size_t b = 0; b < pose.position.size(); ++b) {
        if (pose.positionWeight[b] > 0.0f) {
            pose.position[b] /= pose.positionWeight[b];
        }
        if (pose.rotationWeight[b] > 0.0f) {
            const float len = glm::length(pose.rotation[b]);
            pose.rotation[b] = len > 1e-8f ? pose.rotation[b] / len : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        }
    }
}

void Animator::AddClips(std::span<const AnimationGraph::ClipWeight> clips, double normalizedTime,
                        float factor, Pose& into) const {
    for (const AnimationGraph::ClipWeight& cw : clips) {
        const float weight = cw.weight * factor;
        if (!(weight > 0.0f)) {
            continue;
        }
        if (static_cast<size_t>(cw.clip) >= m_ClipTrackOffset.size()) {
            continue;  // added to the graph after binding
        }
        const AnimationClip& clip = m_Graph->clip(cw.clip);
        const float t = clip.TimeAt(normalizedTime);
        // bones[k] belongs to tracks[k], which holds only while the clip keeps the tracks and the
        // order it had at Rebind.
        const int* bones = m_TrackBones.data() + m_ClipTrackOffset[static_cast<size_t>(cw.clip)];
        const std::vector<AnimationClip::Track>& tracks = clip.tracks();
        for (size_t k = 0; k < tracks.size(); ++k) {
            const size_t b = static_cast<size_t>(bones[k]);
            glm::vec3 p;
            // A failed sample adds neither value nor weight, so it lowers the coverage of the bone
            // instead of pulling it towards zero.
            if (clip.SamplePosition(tracks[k], t, p)) {
                into.position[b] += p * weight;
                into.positionWeight[b] += weight;
            }
            glm::quat q;
            if (clip.SampleRotation(tracks[k], t, q)) {
                AddRotation(into.rotation[b], into.rotationWeight[b], q, weight);
            }
        }
    }
}

void Animator::AddPose(const Pose& source, float factor, Pose& into) const {
    if (!(factor > 0.0f)) {
        return;
    }
    for (size_t b = 0; b < source.position.size(); ++b) {
        // The source is already averaged, so it is multiplied by its weight again to join the
        // running sum. A position of 2 at weight 0.5, faded by 0.5, adds 0.5 to the sum and 0.25
        // to the weight.
        const float wp = source.positionWeight[b] * factor;
        if (wp > 0.0f) {
            into.position[b] += source.position[b] * wp;
            into.positionWeight[b] += wp;
        }
        const float wr = source.rotationWeight[b] * factor;
        if (wr > 0.0f) {
            AddRotation(into.rotation[b], into.rotationWeight[b], source.rotation[b], wr);
        }
    }
}

void Animator::Compose() {
    const size_t bones = m_Bones.size();
    for (size_t b = 0; b < bones; ++b) {
        // Starting from rest rather than from the last result keeps partly covered bones from
        // drifting further at each evaluation.
        m_Final.position[b] = m_RestPosition[b];
        m_Final.rotation[b] = m_RestRotation[b];
    }
    // Layers apply in index order, so a later one lies over the earlier ones. A layer of weight
    // 0.5 whose pose covers a bone by 0.5 moves it a quarter of the way from the result below.
    for (size_t l = 0; l < m_Layers.size(); ++l) {
        const float weight = m_Layers[l].weight;
        if (!(weight > 0.0f)) {
            continue;
        }
        const Pose& pose = m_LayerPoses[l];
        for (size_t b = 0; b < bones; ++b) {
            // Coverage below 1 (a clip fading in or out of a bone) lets the lower pose show through.
            const float ap = std::min(weight * pose.positionWeight[b], 1.0f);
            if (ap > 0.0f) {
                // The cap on `ap` keeps mix from going past the pose when summed weights end a
                // hair above 1. At full coverage the pose is copied, so nothing of the lower
                // layers remains through rounding.
                m_Final.position[b] =
                    ap >= 1.0f ? pose.position[b] : glm::mix(m_Final.position[b], pose.position[b], ap);
            }
            const float ar = std::min(weight * pose.rotationWeight[b], 1.0f);
            if (ar > 0.0f) {
                m_Final.rotation[b] =
                    ar >= 1.0f ? pose.rotation[b] : glm::slerp(m_Final.rotation[b], pose.rotation[b], ar);
            }
        }
    }
    // Every channel some clip of the graph animates is written, at rest when no state covers it, so
    // a bone a finished transition let go of ends exactly at rest rather than near it.
    for (size_t b = 0; b < bones; ++b) {
        GameObject* bone = m_Bones[b].Get();
        if (bone == nullptr) {
            continue;
        }
        Transform& t = bone->transform();
        // Writes local position and rotation only; scale is left alone.
        if (m_AnimatesPosition[b]) {
            t.localPosition = m_Final.position[b];
        }
        if (m_AnimatesRotation[b]) {
            t.localRotation = m_Final.rotation[b];
        }
    }
}

}  // namespace engine
