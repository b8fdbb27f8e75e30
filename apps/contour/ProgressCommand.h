// ProgressCommand: `contour progress`, the saved progress as one JSON object, with tester edits.
#pragma once

#include <string>
#include <vector>

struct ProgressOptions {
    std::string dataDir;
    std::vector<std::string> assignments;  // KEY=VALUE
};

// Whether `key` is one the game stores an int under (and so one a tester may set).
bool IsSettableProgressKey(const std::string& key);
int RunProgressCommand(const ProgressOptions& options);
