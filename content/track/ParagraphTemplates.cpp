/*
 * Turns section layouts into trees of empty marker objects. Each registered builder calls Build,
 * which loads the layout, puts ParagraphData on the root and fills its road and door lists with
 * the markers it creates, in layout order. The markers only hold a name and a pose; no geometry is
 * made here.
 */
#include "content/track/ParagraphTemplates.h"

#include <string>

#include <fmt/format.h>

#include "content/track/ParagraphLayout.h"
#include "content/track/PartBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "game/track/ParagraphData.h"
#include "game/track/RandomPart.h"

namespace content {
namespace {

engine::GameObject* MakeMarker(engine::GameObject& root, const ParagraphLayout::Marker& m) {
    engine::GameObject* marker = PartBuilder::Marker(root, m.name, m.pos, m.rot);
    // RandomGroup answers -1 for ordinary names, so group 0 is valid and the test has to be >= 0.
    if (const int group = ParagraphLayout::RandomGroup(m.name); group >= 0) {
        marker->AddComponent<RandomPart>()->id = group;
    }
    return marker;
}

}  // namespace

void ParagraphTemplates::Build(engine::GameObject& root, std::string_view resourceName) {
    const ParagraphLayout layout = ParagraphLayout::Load(resourceName);
    auto* data = root.AddComponent<ParagraphData>();
    for (const ParagraphLayout::Marker& m : layout.road) {
        data->road.emplace_back(MakeMarker(root, m));
    }
    for (const ParagraphLayout::Marker& m : layout.door) {
        data->door.emplace_back(MakeMarker(root, m));
    }
}

void ParagraphTemplates::Register() {
    for (int id = 1; id <= kCount; ++id) {
        const std::string name = fmt::format("Para{:02}", id);
        // The name is captured by value because this string dies at the end of each loop pass.
        engine::Resources::Register("NewPara/" + name,
                                    [name](engine::GameObject& root) { Build(root, name); });
    }
}

}  // namespace content
