// ParagraphTemplates: the hand-made track sections "NewPara/Para01".."NewPara/Para24", each built from
// its layout file into a root with ParagraphData and one marker object per road part and per wall.
#pragma once

#include <string_view>

namespace engine {
class GameObject;
}

namespace content {

class ParagraphTemplates {
public:
    static constexpr int kCount = 24;

    ParagraphTemplates() = delete;
    static void Register();
    // Builds the section `resourceName` ("Para07") under root from its layout.
    static void Build(engine::GameObject& root, std::string_view resourceName);
};

}  // namespace content
