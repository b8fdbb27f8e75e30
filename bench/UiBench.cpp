// The UI toolkit per frame: a menu of about 60 widgets (panels, sliced and filled sprites, labels,
// a texture view) collected, sorted, clipped and batched, alone and with the submission to a renderer.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIBatcher.h"
#include "engine/ui/UIFont.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITexture.h"
#include "tests/support/alloc/AllocationCounter.h"

namespace {

// Builds the menu once and keeps pointers to the parts the benchmarks change or rebuild. Those
// objects belong to the scene held here, so the pointers must not be used after this struct is
// gone.
struct MenuScene {
    engine::Scene scene;
    engine::UIRoot* root = nullptr;
    engine::UILabel* counter = nullptr;
    engine::UISprite* gauge = nullptr;
    int widgets = 0;

    MenuScene() {
        engine::Screen::SetSize(720, 1280);
        // Mounted before any label exists, since the rebuild at the end of the constructor already
        // needs the fonts.
        engine::Resources::MountFiles("fonts/", engine::UIFont::kDesktopDirectory);  // labels in DejaVu
        engine::GameObject* rootObject = scene.CreateObject("UI Root");
        root = rootObject->AddComponent<engine::UIRoot>();
        // A header, a scrolling list of 12 rows (clipped) and a dialog on top.
        auto* header = rootObject->CreateChild("header")->AddComponent<engine::UIPanel>();
        auto* list = rootObject->CreateChild("list")->AddComponent<engine::UIPanel>();
        list->depth = 1;
        // The row centres span 1100 units and the clip rectangle is 800 high, so some rows are
        // bound to be cut and the clipping has real work.
        list->clipping = true;
        list->SetRect(0, 0, 700, 800);
        auto* dialog = rootObject->CreateChild("dialog")->AddComponent<engine::UIPanel>();
        dialog->depth = 2;
        dialog->alpha = 0.9f;

        // Places a sprite relative to its panel and counts it. The result is returned so that
        // callers can replace the sliced, rounded defaults, as the gauge and the row bars do.
        auto sprite = [&](engine::GameObject* parent, glm::vec2 at, int w, int h, int depth) {
            engine::GameObject* o = parent->CreateChild("sprite");
            o->transform().localPosition = glm::vec3(at, 0.0f);
            auto* s = o->AddComponent<engine::UISprite>();
            s->spriteName = "rounded";
            s->type = engine::UISpriteType::Sliced;
            s->SetSize(w, h);
            s->depth = depth;
            ++widgets;
            return s;
        };
        // The 400 by 60 box is a default too; the button captions below shrink it.
        auto label = [&](engine::GameObject* parent, glm::vec2 at, std::string text, int depth) {
            engine::GameObject* o = parent->CreateChild("label");
            o->transform().localPosition = glm::vec3(at, 0.0f);
            auto* l = o->AddComponent<engine::UILabel>();
            l->SetSize(400, 60);
            l->fontSize = 40;
            l->text = std::move(text);
            l->depth = depth;
            ++widgets;
            return l;
        };
        sprite(&header->gameObject(), {0, 580}, 720, 120, 0);
        counter = label(&header->gameObject(), {-150, 580}, "0", 1);
        label(&header->gameObject(), {150, 580}, "level [0bff00]12[-]", 1);
        gauge = sprite(&header->gameObject(), {0, 500}, 500, 30, 0);
        gauge->type = engine::UISpriteType::Filled;
        gauge->spriteName = "white";
        for (int i = 0; i < 12; ++i) {
            // Rows are 100 apart and 90 high, which leaves gaps of 10. The first is centred at y
            // 380 and the last at -720.
            const glm::vec2 at(0, 380 - i * 100);
            sprite(&list->gameObject(), at, 680, 90, 0);
            sprite(&list->gameObject(), at + glm::vec2(-280, 0), 60, 60, 1)->spriteName = "circle";
            label(&list->gameObject(), at + glm::vec2(20, 0), "Row " + std::to_string(i) + " [ffcc00]x2[-]",
                  2);
            // The bar shares depth 1 with the circle, between the row's background at 0 and its
            // text at 2.
            engine::UISprite* bar = sprite(&list->gameObject(), at + glm::vec2(250, 0), 100, 20, 1);
            bar->spriteName = "white";
            bar->type = engine::UISpriteType::Filled;
            // Every row has a different fill, from empty in row 0 through half in row 6 to 11/12
            // in the last.
            bar->fillAmount = static_cast<float>(i) / 12.0f;
        }
        sprite(&dialog->gameObject(), {0, 0}, 600, 400, 0);
        label(&dialog->gameObject(), {0, 120}, "A dialog title that wraps onto two lines", 1);
        for (int i = 0; i < 3; ++i) {
            sprite(&dialog->gameObject(), {-200 + i * 200.0f, -120}, 160, 80, 2);
            // The buttons are 160 wide and 200 apart, so a caption left at 400 wide would reach
            // over its neighbours; 140 fits inside its own button.
            label(&dialog->gameObject(), {-200 + i * 200.0f, -120}, "OK", 3)->SetSize(140, 60);
        }
        engine::GameObject* preview = dialog->gameObject().CreateChild("preview");
        auto* tex = preview->AddComponent<engine::UITexture>();
        tex->texture = engine::Texture::Solid(glm::vec4(0.2f, 0.4f, 0.8f, 1.0f));
        tex->SetSize(120, 120);
        tex->depth = 4;
        // Counted by hand because it bypasses the two helpers. The total is 4 in the header, 48 in
        // the rows and 9 in the dialog: 61.
        ++widgets;
        // Fonts and the atlas are baked once, outside the measured loop.
        root->Rebuild();
    }
};

// Collect, sort, clip and batch, with a number and a gauge changing every frame.
void BM_UiMenuBatch(benchmark::State& state) {
    MenuScene menu;
    int frame = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        // The text cycles through 0 to 999 and the gauge through 0 to 0.99, so a rebuild can't
        // simply repeat the previous frame's input.
        menu.counter->text = std::to_string(frame % 1000);
        menu.gauge->fillAmount = static_cast<float>(frame % 100) / 100.0f;
        ++frame;
        // Opened after the text and gauge are set, so only allocations made by the rebuild are
        // counted, not those of formatting the number.
        test::AllocationScope scope;
        benchmark::DoNotOptimize(menu.root->Rebuild());
        allocations += scope.Made();
    }
    // Read after the loop, so the batch and vertex counts describe the last frame alone, while the
    // allocations are an average over all frames.
    const auto& batcher = menu.root->batcher();
    state.counters["widgets"] = static_cast<double>(menu.widgets);
    state.counters["batches"] = static_cast<double>(batcher.batches().size());
    state.counters["vertices"] = static_cast<double>(batcher.vertices().size());
    state.counters["allocs/frame"] =
        static_cast<double>(allocations) / static_cast<double>(std::max(frame, 1));
}
BENCHMARK(BM_UiMenuBatch)->Unit(benchmark::kMicrosecond);

// A whole scene frame with a null renderer: the batching above plus the meshes handed to the renderer.
void BM_UiMenuFrame(benchmark::State& state) {
    MenuScene menu;
    engine::NullRenderer renderer(menu.scene);
    // Drawing is a static switch that other benchmarks turn off, so it is set here and not
    // assumed.
    engine::Screen::SetDrawing(true);
    int frame = 0;
    for (auto _ : state) {
        // Only the number changes in this benchmark; the gauge keeps the fill it was built with.
        menu.counter->text = std::to_string(frame++ % 1000);
        menu.scene.Tick(1.0f / 60.0f);
    }
    state.counters["drawCalls"] = static_cast<double>(renderer.LastStats().drawCalls);
}
BENCHMARK(BM_UiMenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
