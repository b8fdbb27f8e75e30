// Paragraph: a hand-made track section, built from the template "NewPara/" + resourceName.
#pragma once

#include <string>

struct Paragraph {
    int id = 0;
    std::string resourceName;
};
