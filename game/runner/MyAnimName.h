// MyAnimName: the names of the runner model's animation states, as the animation graph declares them.
#pragma once

#include <string_view>

struct MyAnimName {
    static constexpr std::string_view UIIdle0 = "UIidle01";
    static constexpr std::string_view UIIdle1 = "UIidle02";
    static constexpr std::string_view UIIdle2 = "UIidle05";
    static constexpr std::string_view Trans = "zhuanshen";
    static constexpr std::string_view StopA = "stopA";
    static constexpr std::string_view StopC = "stopC";
    static constexpr std::string_view BlendTree = "Blend Tree";
    static constexpr std::string_view RunBlendTree = "Run Blend Tree";
    static constexpr std::string_view Jump = "jump";
    static constexpr std::string_view Jump1 = "jump01";
    static constexpr std::string_view Blank = "Blank";
    // Prefix of the hit variants "beHit01" to "beHit04".
    static constexpr std::string_view Hit = "beHit0";
    static constexpr std::string_view Fall = "beHit05";
};
