// contour-level: the level inspector. Builds level N as the game would, on the same save (so a composed
// level is stored and restored), and prints the result as one JSON object; --map also draws it.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "apps/common/DataPaths.h"
#include "apps/common/GameBoot.h"
#include "apps/contour-level/TrackMap.h"
#include "engine/core/Log.h"
#include "engine/spline/SplineComputer.h"
#include "game/data/TableError.h"
#include "game/flow/GameManager.h"
#include "game/progress/LocalDataManager.h"
#include "game/track/WorldGenerator.h"

namespace {

// The braced list becomes the JSON array [x, y, z], since its elements are plain numbers and not
// key and value pairs.
nlohmann::ordered_json Vec(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}

// Coins in the built track: the active coin objects among the pooled track objects.
std::vector<glm::vec3> PlacedCoins(const WorldGenerator& world) {
    std::vector<glm::vec3> coins;
    // A missing root yields an empty list. Only direct children are looked at, and pooled coins
    // that are switched off are skipped: 30 clones with 12 active give 12 positions.
    if (const engine::GameObject* root = world.dontDestoryRoot.Get()) {
        for (size_t i = 0; i < root->childCount(); ++i) {
            const engine::GameObject* child = root->GetChild(i);
            if (child->activeSelf() && child->name() == "Coin(Clone)") {
                coins.push_back(child->transform().position());
            }
        }
    }
    return coins;
}

// Gathers what DrawTrackMap needs. The path stays empty when there is no curve, and the start
// keeps its default at the origin.
TrackPicture Picture(const WorldGenerator& world, const engine::SplineComputer* curve) {
    TrackPicture picture;
    const int samples = 400;
    // The bound is inclusive, so 400 steps give 401 points and both ends of the curve are drawn: i
    // = 0 gives 0.0, i = 100 gives 0.25 and i = 400 gives 1.0. The cast keeps the division from
    // being an integer one.
    for (int i = 0; curve != nullptr && i <= samples; ++i) {
        picture.path.push_back(curve->EvaluatePosition(static_cast<double>(i) / samples));
    }
    for (const auto& wall : world.doorList) {
        if (const engine::GameObject* w = wall.Get()) {
            // Position and active flag are pushed together, so index i means the same wall in both
            // lists even when a dead reference is skipped.
            picture.walls.push_back(w->transform().position());
            picture.wallActive.push_back(w->activeSelf());
        }
    }
    picture.coins = PlacedCoins(world);
    picture.end = world.endPoint;
    return picture;
}

// Builds the printed object; ordered_json keeps the keys in the order they are set here. Each key
// is present for both kinds of level, with null where it does not apply: a designed level has a
// row and null codes and gaps, a composed one the reverse.
nlohmann::ordered_json Describe(int level, const WorldGenerator& world, const GameManager& manager) {
    nlohmann::ordered_json out;
    out["level"] = level;
    // A row of -1 marks a level that was composed rather than taken from a designed row.
    const bool designed = world.designedRow != -1;
    out["source"] = designed ? "designed" : "composed";
    out["row"] = designed ? nlohmann::ordered_json(world.designedRow) : nlohmann::ordered_json(nullptr);
    out["codes"] = designed ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(world.randomData);
    out["gaps"] = designed ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(world.roadDisData);
    out["slope"] = world.slopeIndex;
    nlohmann::ordered_json walls = nlohmann::ordered_json::array();
    for (size_t k = 0; k < world.doorList.size(); ++k) {
        const engine::GameObject* wall = world.doorList[k].Get();
        // Skipping a dead wall makes the output shorter than doorList, but k still counts the
        // skipped entry, so the flags and ratios below stay matched to their wall.
        if (wall == nullptr) {
            continue;
        }
        nlohmann::ordered_json w;
        w["name"] = wall->name();
        w["pos"] = Vec(wall->transform().position());
        // The flag and ratio lists are read by the wall's index and may be shorter than doorList;
        // a wall beyond their end reports false, or a ratio of 0.
        w["key"] = k < world.keyDoorFlag.size() && world.keyDoorFlag[k];
        w["reduce"] = k < world.reduceDoorFlag.size() && world.reduceDoorFlag[k];
        w["ratio"] = k < world.doorRatio.size() ? world.doorRatio[k] : 0.0f;
        w["active"] = wall->activeSelf();
        walls.push_back(std::move(w));
    }
    out["walls"] = std::move(walls);
    out["coinsPlaced"] = PlacedCoins(world).size();
    const engine::SplineComputer* curve = manager.splineComputer.Get();
    out["curvePoints"] = curve ? curve->pointCount() : 0;
    out["curveLength"] = curve ? curve->CalculateLength() : 0.0;
    out["endPoint"] = Vec(world.endPoint);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Builds one level as the game would and prints it as JSON."};
    int level = 1;
    std::string dataDirOption;
    uint32_t seed = 1;
    std::string mapFile;
    cli.add_option("--level", level, "The level number to build")->required()->check(CLI::PositiveNumber);
    cli.add_option("--data-dir", dataDirOption, "Folder of the save (default: the user's data folder)");
    cli.add_option("--seed", seed, "Seed of the game's random generator");
    cli.add_option("--map", mapFile, "Also draw the track from above into this PNG file");
    CLI11_PARSE(cli, argc, argv);

    engine::Log::SetStderrEnabled(false);  // stdout carries the JSON; warnings still go to stderr below
    const int sink = engine::Log::AddSink([](engine::LogLevel lvl, std::string_view line) {
        if (lvl >= engine::LogLevel::Warning) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        }
    });
    std::string error;
    // Looked up before the save is opened, so missing content ends the run with status 2 and
    // leaves the stored level untouched.
    const auto content = FindContent({}, &error);
    if (!content) {
        std::fprintf(stderr, "contour-level: %s\n", error.c_str());
        return 2;
    }
    std::filesystem::path dataDir;
    auto store = OpenSave(dataDirOption, &dataDir, &error);
    if (!store) {
        std::fprintf(stderr, "contour-level: %s\n", error.c_str());
        return 1;
    }
    // The game builds the stored level; the player's own level is put back afterwards.
    const bool hadLevel = store->HasKey("Level");
    const int playerLevel = store->GetInt("Level", 1);
    store->SetInt("Level", level);
    int status = 0;
    {
        // Host, quality, audio and GL keep their defaults, so the level is built without a host
        // activity or audio device, and nothing is drawn.
        GameBootDef def;
        def.store = &*store;
        def.tablesDir = content->tables;
        def.layoutsDir = content->layouts;
        def.fontsDir = content->fonts;
        def.dataDir = dataDir;
        def.seed = seed;
        // Lives in its own block so that the game is torn down before the player's level is
        // restored below; nothing it does to the save can then follow the restore.
        GameBoot game(def);
        try {
            game.scene().Tick(1.0f / 60.0f);  // start-up: tables, pools, the stored level's track
            const GameManager& manager = *GameManager::Instance;
            const nlohmann::ordered_json out = Describe(level, *manager.worldGenerator, manager);
            // Printed before the map is tried, so a map that cannot be written still leaves the
            // full JSON on stdout and only changes the status to 1.
            std::printf("%s\n", out.dump().c_str());
            if (!mapFile.empty() &&
                !DrawTrackMap(Picture(*manager.worldGenerator, manager.splineComputer.Get()), mapFile,
                              &error)) {
                std::fprintf(stderr, "contour-level: %s\n", error.c_str());
                status = 1;
            }
        } catch (const TableError& e) {
            std::fprintf(stderr, "contour-level: damaged game data: %s\n", e.what());
            // Caught here rather than left to escape, so the level is still restored; the status
            // matches that of missing content.
            status = 2;
        }
    }
    if (hadLevel) {
        store->SetInt("Level", playerLevel);
    } else {
        store->DeleteKey("Level");
    }
    engine::Log::RemoveSink(sink);
    return status;
}
