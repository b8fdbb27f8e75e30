// Test: a development probe that prints statistics about a comma-separated text (the first field's
// leading characters, and the lengths of fields 2 and 3 of the "A" and "B" lines) to the debug log
// when it starts.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

class Test : public engine::Component {
public:
    std::string text0;
    std::string text1;  // the text analysed
    std::map<std::string, int> dict0;
    std::map<std::string, int> dict1;

    void Start() override;

    // The lines Start logs for `text`, in order.
    static std::vector<std::string> Analyse(std::string_view text);
};
