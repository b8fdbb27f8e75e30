// The twelve looks. Each role differs from the others in its back view first (hair, headwear, what it
// carries), then in build and colours; the even ids are the female roles, mostly with longer hair.
#include "content/actors/RoleLook.h"

#include <array>
#include <cstdint>

namespace content {
namespace {

using Hair = RoleLook::E_Hair;
using Hat = RoleLook::E_Hat;
using Back = RoleLook::E_Back;
using Legs = RoleLook::E_Legs;

constexpr glm::vec4 Hex(uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
}

constexpr glm::vec4 kSkinLight = Hex(0xFFDCC4);
constexpr glm::vec4 kSkinPeach = Hex(0xF6C29A);
constexpr glm::vec4 kSkinTan = Hex(0xD99A6C);
constexpr glm::vec4 kSkinBrown = Hex(0xA8693F);
constexpr glm::vec4 kSkinDark = Hex(0x7A4A2C);

constexpr glm::vec4 kLookWhite = Hex(0xF6F6F8);
constexpr glm::vec4 kRed = Hex(0xE8283A);
constexpr glm::vec4 kLookGold = Hex(0xFFC428);
constexpr glm::vec4 kNavy = Hex(0x26305C);
constexpr glm::vec4 kJeans = Hex(0x3A63B8);
constexpr glm::vec4 kCharcoal = Hex(0x2C2C36);
constexpr glm::vec4 kBrown = Hex(0x6B3F22);
constexpr glm::vec4 kDarkBrown = Hex(0x2E2018);
constexpr glm::vec4 kBlack = Hex(0x1E1C24);
constexpr glm::vec4 kLookPink = Hex(0xFF86B4);

RoleLook Make(int id, bool female) {
    RoleLook look;
    look.id = id;
    look.female = female;
    return look;
}

std::array<RoleLook, RoleLook::kCount> MakeLooks() {
    std::array<RoleLook, RoleLook::kCount> looks;

    // 1: the first runner a player meets: a sprinter in a blue tee with a big white 1 on the back, a red
    // sweatband in spiky brown hair, navy trousers, white trainers with red soles.
    RoleLook& a = looks[0] = Make(1, false);
    a.skin = kSkinPeach;
    a.hairColour = Hex(0x5A3420);
    a.hair = Hair::Spiky;
    a.hat = Hat::Headband;
    a.hatColour = kRed;
    a.hatColour2 = kLookWhite;
    a.back = Back::Number;
    a.number = 1;
    a.backColour = kLookWhite;
    a.legColour = kNavy;
    a.sideStripes = true;
    a.shoeColour = kLookWhite;
    a.soleColour = kRed;

    // 2: long blonde hair with white cat ears, pink top, white skirt.
    RoleLook& b = looks[1] = Make(2, true);
    b.girth = 0.9f;
    b.head = 1.06f;
    b.arms = 0.9f;
    b.legs = 0.9f;
    b.skin = kSkinLight;
    b.hairColour = Hex(0xF6CC5A);
    b.hair = Hair::Long;
    b.hat = Hat::CatEars;
    b.hatColour = kLookWhite;
    b.hatColour2 = kLookPink;
    b.legwear = Legs::Skirt;
    b.legColour = kLookWhite;
    b.sockColour = kLookWhite;
    b.shoeColour = Hex(0xFF4F8E);
    b.soleColour = kLookWhite;

    // 3: the sturdy hiker: orange beanie with a white pompom, navy backpack, jeans and boots.
    RoleLook& c = looks[2] = Make(3, false);
    c.girth = 1.14f;
    c.head = 0.96f;
    c.arms = 1.1f;
    c.legs = 1.1f;
    c.skin = kSkinBrown;
    c.hairColour = kBlack;
    c.hair = Hair::Short;
    c.hat = Hat::Beanie;
    c.hatColour = Hex(0xFF7A1C);
    c.hatColour2 = kLookWhite;
    c.back = Back::Backpack;
    c.backColour = Hex(0x2B3A70);
    c.backColour2 = Hex(0xFF7A1C);
    c.longSleeves = true;
    c.legColour = kJeans;
    c.shoeColour = kBrown;
    c.soleColour = kDarkBrown;

    // 4: black hair in a bun, teal headphones, teal trousers.
    RoleLook& d = looks[3] = Make(4, true);
    d.girth = 0.95f;
    d.head = 1.04f;
    d.arms = 0.92f;
    d.legs = 0.95f;
    d.skin = kSkinTan;
    d.hairColour = kBlack;
    d.hair = Hair::Bun;
    d.hat = Hat::Headphones;
    d.hatColour = Hex(0x14C4B4);
    d.hatColour2 = kLookWhite;
    d.legColour = Hex(0x0E7E7C);
    d.shoeColour = kLookWhite;
    d.soleColour = Hex(0x14C4B4);

    // 5: the king: gold crown on swept blonde hair, a red cape, white trousers.
    RoleLook& e = looks[4] = Make(5, false);
    e.girth = 1.05f;
    e.arms = 1.02f;
    e.skin = kSkinLight;
    e.hairColour = Hex(0xF4C850);
    e.hair = Hair::Swept;
    e.hat = Hat::Crown;
    e.hatColour = kLookGold;
    e.hatColour2 = kRed;
    e.back = Back::Cape;
    e.backColour = Hex(0xD41E36);
    e.backColour2 = kLookGold;
    e.longSleeves = true;
    e.legColour = Hex(0xEEEAF2);
    e.shoeColour = Hex(0x5A3420);
    e.soleColour = kDarkBrown;

    // 6: a ginger ponytail, orange snow goggles, a striped red scarf with flying ends.
    RoleLook& f = looks[5] = Make(6, true);
    f.girth = 0.9f;
    f.head = 1.02f;
    f.arms = 0.9f;
    f.legs = 0.9f;
    f.skin = kSkinLight;
    f.hairColour = Hex(0xE0672A);
    f.hair = Hair::Ponytail;
    f.hat = Hat::Goggles;
    f.hatColour = kCharcoal;
    f.hatColour2 = Hex(0xFF9A1C);
    f.back = Back::Scarf;
    f.backColour = kRed;
    f.backColour2 = kLookWhite;
    f.longSleeves = true;
    f.legColour = Hex(0x2B2F5A);
    f.shoeColour = kLookWhite;
    f.soleColour = Hex(0x2B2F5A);

    // 7: the rocket racer: white helmet with a dark visor, a jetpack, charcoal trousers.
    RoleLook& g = looks[6] = Make(7, false);
    g.girth = 1.12f;
    g.arms = 1.12f;
    g.legs = 1.1f;
    g.skin = kSkinDark;
    g.hair = Hair::None;
    g.hat = Hat::Helmet;
    g.hatColour = kLookWhite;
    g.hatColour2 = Hex(0x1A2450);
    g.back = Back::Jetpack;
    g.backColour = Hex(0xB8BCC8);
    g.backColour2 = Hex(0xFF8A1C);
    g.longSleeves = true;
    g.legColour = kCharcoal;
    g.sideStripes = true;
    g.shoeColour = kLookWhite;
    g.soleColour = kRed;

    // 8: brown pigtails, white bunny ears, denim skirt, red shoes.
    RoleLook& h = looks[7] = Make(8, true);
    h.girth = 0.88f;
    h.head = 1.08f;
    h.arms = 0.88f;
    h.legs = 0.88f;
    h.skin = Hex(0x8A5532);
    h.hairColour = kBrown;
    h.hair = Hair::Pigtails;
    h.hat = Hat::BunnyEars;
    h.hatColour = kLookWhite;
    h.hatColour2 = kLookPink;
    h.legwear = Legs::Skirt;
    h.legColour = kJeans;
    h.sockColour = kLookWhite;
    h.shoeColour = kRed;
    h.soleColour = kLookWhite;

    // 9: the skater: a white cap worn backwards, an orange board on the back, khaki shorts.
    RoleLook& i = looks[8] = Make(9, false);
    i.girth = 0.98f;
    i.head = 0.98f;
    i.arms = 0.98f;
    i.skin = Hex(0xE0A878);
    i.hairColour = Hex(0x3D2618);
    i.hair = Hair::Short;
    i.hat = Hat::CapBackwards;
    i.hatColour = kLookWhite;
    i.hatColour2 = kRed;
    i.back = Back::Skateboard;
    i.backColour = Hex(0xFF6A1C);
    i.backColour2 = Hex(0xFFE040);
    i.legwear = Legs::Shorts;
    i.legColour = Hex(0xC8A46A);
    i.sockColour = kLookWhite;
    i.shoeColour = kCharcoal;
    i.soleColour = kLookWhite;

    // 10: the fox: long orange hair, pointed ears and a bushy tail with a white tip.
    RoleLook& j = looks[9] = Make(10, true);
    j.girth = 0.92f;
    j.head = 1.04f;
    j.arms = 0.9f;
    j.legs = 0.92f;
    j.skin = kSkinLight;
    j.hairColour = Hex(0xF07A24);
    j.hair = Hair::Long;
    j.hat = Hat::FoxEars;
    j.hatColour = Hex(0xF07A24);
    j.hatColour2 = kCharcoal;
    j.back = Back::Tail;
    j.backColour = Hex(0xF07A24);
    j.backColour2 = kLookWhite;
    j.longSleeves = true;
    j.legColour = Hex(0x3A2A48);
    j.shoeColour = kBlack;
    j.soleColour = kLookWhite;

    // 11: the viking: horned helmet, ginger beard, a round shield on the back, boots.
    RoleLook& k = looks[10] = Make(11, false);
    k.girth = 1.15f;
    k.head = 0.98f;
    k.arms = 1.15f;
    k.legs = 1.12f;
    k.skin = kSkinPeach;
    k.hairColour = Hex(0xD0602A);
    k.hair = Hair::Short;
    k.beard = true;
    k.hat = Hat::HornedHelmet;
    k.hatColour = Hex(0xA8ADB8);
    k.hatColour2 = Hex(0xF4EEDC);
    k.back = Back::Shield;
    k.backColour = Hex(0x9A5E2C);
    k.backColour2 = Hex(0xC8CCD4);
    k.longSleeves = true;
    k.legColour = Hex(0x6B4A30);
    k.shoeColour = kDarkBrown;
    k.soleColour = kBlack;

    // 12: the angel: a pink bob under a gold halo, small white wings, a sky-blue skirt.
    RoleLook& l = looks[11] = Make(12, true);
    l.girth = 0.9f;
    l.head = 1.04f;
    l.arms = 0.9f;
    l.legs = 0.9f;
    l.skin = kSkinPeach;
    l.hairColour = kLookPink;
    l.hair = Hair::Bob;
    l.hat = Hat::Halo;
    l.hatColour = kLookGold;
    l.hatColour2 = kLookGold;
    l.back = Back::Wings;
    l.backColour = Hex(0xFFFFFF);
    l.backColour2 = Hex(0xBFE0FF);
    l.legwear = Legs::Skirt;
    l.legColour = Hex(0x8CC8FF);
    l.sockColour = kLookWhite;
    l.shoeColour = kLookGold;
    l.soleColour = kLookWhite;

    return looks;
}

}  // namespace

const RoleLook& RoleLook::Of(int id) {
    static const std::array<RoleLook, kCount> looks = MakeLooks();
    return looks[static_cast<size_t>(id >= 1 && id <= kCount ? id - 1 : 0)];
}

}  // namespace content
