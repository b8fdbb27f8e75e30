// RoleLook: what makes each of the twelve runners its own at a glance: build, colours, hair, headwear
// and what it carries on its back (the camera sees the runner mostly from behind). The shirt takes the
// role colour from the role's material; everything else is in vertex colours.
#pragma once

#include <glm/glm.hpp>

namespace content {

struct RoleLook {
    enum class E_Hair { Spiky, Short, Swept, Long, Ponytail, Bun, Pigtails, Bob, None };
    enum class E_Hat {
        None,
        Headband,
        CatEars,
        FoxEars,
        BunnyEars,
        Beanie,
        CapBackwards,
        Crown,
        Helmet,
        HornedHelmet,
        Headphones,
        Goggles,
        Halo,
    };
    enum class E_Back { None, Number, Backpack, Cape, Scarf, Jetpack, Skateboard, Tail, Shield, Wings };
    enum class E_Legs { Trousers, Shorts, Skirt };

    int id = 1;
    bool female = false;

    // Build, around 1: girth of the trunk, head size, arm and leg thickness (each within +-15%, so the
    // silhouette stays inside the pose box). The height never changes.
    float girth = 1.0f;
    float head = 1.0f;
    float arms = 1.0f;
    float legs = 1.0f;

    glm::vec4 skin{1.0f};
    glm::vec4 hairColour{1.0f};
    glm::vec4 legColour{1.0f};   // trousers, shorts or skirt
    glm::vec4 sockColour{1.0f};  // below shorts and skirts
    glm::vec4 shoeColour{1.0f};
    glm::vec4 soleColour{1.0f};
    glm::vec4 eyeColour{0.1f, 0.1f, 0.16f, 1.0f};

    E_Hair hair = E_Hair::Short;
    E_Hat hat = E_Hat::None;
    E_Back back = E_Back::None;
    E_Legs legwear = E_Legs::Trousers;
    bool longSleeves = false;
    bool beard = false;
    bool sideStripes = false;  // white stripes down the outside of the trousers
    // Colours of the headwear and of the back piece: main and second.
    glm::vec4 hatColour{1.0f};
    glm::vec4 hatColour2{1.0f};
    glm::vec4 backColour{1.0f};
    glm::vec4 backColour2{1.0f};
    // The number on the back (E_Back::Number), 0 to 99.
    int number = 0;

    // The look of role `id` (1 to 12; other ids give role 1's look).
    static const RoleLook& Of(int id);
    static constexpr int kCount = 12;
};

}  // namespace content
